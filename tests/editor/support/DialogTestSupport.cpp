/*
 * Gives the dialog tests a scratch program folder and a way to act on a dialog that blocks its
 * caller. SetUp fills the folder, makes it current and resets the shared editor state; TearDown
 * goes back to the previous directory. WhenModalDialogShows queues a zero-delay timer before the
 * caller opens its dialog, so the dialog's own event loop runs the poll, which re-arms itself
 * until it finds a visible modal dialog, is stopped or runs out of tries.
 */
#include "DialogTestSupport.h"

#include "DemoArchive.h"
#include "PackerBridge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
constexpr int kModalPollMs = 10;
// 1000 waits of 10 ms give a dialog about 10 seconds to come up before the test fails.
constexpr int kModalGiveUpPolls = 1000;

void PollForModal(std::function<void(QDialog*)> action, std::shared_ptr<ModalPoll> poll,
                  int pollsLeft) {
    if (poll->stopped) {
        return;
    }
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->isVisible()) {
        // Set before the action runs, so it says that a dialog was found, not that the action
        // succeeded.
        poll->answered = true;
        action(dialog);
        return;
    }
    if (pollsLeft == 0) {
        ADD_FAILURE() << "no modal dialog came up";
        return;
    }
    QTimer::singleShot(kModalPollMs,
                       [action, poll, pollsLeft] { PollForModal(action, poll, pollsLeft - 1); });
}
}  // namespace

QString BuiltPackerPath() {
    return QStringLiteral(LW_TARNBOX_PATH);
}

bool WriteDemoArchiveFile(const QString& path, std::size_t padTo) {
    return lwdemo::WriteDemoArchive(QFile::encodeName(path).toStdString(), padTo);
}

void ProgramFolderTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // The current directory can be reported with symbolic links resolved, so root_ takes that form
    // too and the two compare equal.
    root_ = QDir(dir_.path()).canonicalPath();
    for (const char* folder : {"Ashen Crown", "Frost Gate", "Oath of Embers", "temp"}) {
        ASSERT_TRUE(QDir(root_).mkdir(QLatin1String(folder)));
    }
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root_));
    StartDirectory() = root_;
    TheEditorState() = EditorState();
}

void ProgramFolderTest::TearDown() {
    QDir::setCurrent(previous_);
}

QString ProgramFolderTest::PathOf(const QString& relative) const {
    return QDir(root_).filePath(relative);
}

void ProgramFolderTest::InstallPacker() {
    const QString target = PathOf(QLatin1String(kPackerFileName));
    // QFile::copy does not overwrite, so a second install in the same test fails here.
    ASSERT_TRUE(QFile::copy(BuiltPackerPath(), target)) << BuiltPackerPath().toStdString();
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

void ProgramFolderTest::WriteSettingsFile() {
    WriteFile(QStringLiteral("Lorewright.ini"), "[Lorewright]\r\n");
}

void ProgramFolderTest::WriteFile(const QString& relative, const QByteArray& bytes) {
    QFile file(PathOf(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ProgramFolderTest::ReadFile(const QString& relative) const {
    QFile file(PathOf(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened reads like an empty one; Exists tells a missing file apart.
        return QByteArray();
    }
    return file.readAll();
}

bool ProgramFolderTest::Exists(const QString& relative) const {
    return QFileInfo::exists(PathOf(relative));
}

QString ProgramFolderTest::Current() {
    return QDir::currentPath();
}

std::shared_ptr<ModalPoll> WhenModalDialogShows(std::function<void(QDialog*)> action) {
    auto poll = std::make_shared<ModalPoll>();
    QTimer::singleShot(0, [action, poll] { PollForModal(action, poll, kModalGiveUpPolls); });
    return poll;
}
