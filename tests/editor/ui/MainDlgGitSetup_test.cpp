// "git 設定..." from the main dialog: the edition's work folder set up for git
// and told in a message and the status line, or a clear refusal.
#include "DialogTestSupport.h"
#include "EditorState.h"
#include "GitSetup.h"
#include "MainDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Clicks the git set-up button with a controlled PATH and checks what it leaves in the edition's
// folder, in the repository's settings, in the messages and in the status line. The fixture finds
// git before a test narrows PATH, so its own git calls go on working when the dialog can no longer
// find the program. PATH and the editor state belong to the whole process, so both are put back
// after each test. A test sets PATH first and clicks afterwards.
const QString kEdition = QStringLiteral("Ashen Crown");
const QString kData = kEdition + QStringLiteral("/0001-0002_3_4.dat");

struct GitRun {
    int exitCode = -1;
    QString out;
};

class MainDlgGitSetupTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
        // The editor state is one global object, so it is reset here and again in TearDown;
        // otherwise an earlier test's folders or archives would show up in this one.
        TheEditorState() = EditorState();
        git_ = FindGit();
        ASSERT_FALSE(git_.isEmpty()) << "git is needed (scripts/setup.sh installs it)";
        path_ = qgetenv("PATH");
        // One data file of one empty text: enough for the buttons.
        WriteFile(kData,
                  QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00", 14));
    }
    void TearDown() override {
        qputenv("PATH", path_);
        main_.reset();
        TheEditorState() = EditorState();
        ProgramFolderTest::TearDown();
    }
    // PATH with only `folders`, so what the dialog finds is what the test put.
    void SetPath(const QStringList& folders) {
        qputenv("PATH", folders.join(QDir::listSeparator()).toLocal8Bit());
    }
    // Runs git by the path found in SetUp, with -C so that the program folder is used whatever the
    // current folder is. The output is trimmed because git ends it with a newline, which would
    // spoil an exact comparison.
    GitRun Git(const QStringList& args) {
        QProcess git;
        git.start(git_, QStringList{"-C", Root()} + args);
        EXPECT_TRUE(git.waitForFinished());
        return {git.exitCode(), QString::fromUtf8(git.readAllStandardOutput()).trimmed()};
    }
    // The dialog is made at the first click and kept, so a second click in the same test acts on
    // the same window. Old messages are dropped at each click, so a test counts from zero.
    void ClickGitSetup() {
        if (!main_) {
            main_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
            main_->show();
        }
        // Only what the set-up says (opening may notice a missing packer).
        reporter_.messages.clear();
        auto* button = main_->findChild<QPushButton*>("buttonGitSetup");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString LastText() const {
        return reporter_.messages.isEmpty() ? QString() : reporter_.messages.last().text;
    }
    QString git_;
    QByteArray path_;
    std::unique_ptr<CMainDlg> main_;
};

TEST_F(MainDlgGitSetupTest, SetsUpTheEditionInARepositoryAndSaysWhatItDid) {
    // The repository is made in the program folder, one level above the edition, so the set-up has
    // to recognise a repository that starts in a parent folder.
    ASSERT_EQ(Git({"init", "-q"}).exitCode, 0);
    const QString lwtext = QFileInfo(QStringLiteral(LWTEXT_PATH)).absoluteFilePath();
    SetPath({QFileInfo(git_).absolutePath(), QFileInfo(lwtext).absolutePath()});
    ClickGitSetup();
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::None) << LastText().toStdString();
    const QString written = QStringLiteral(
        "git 設定: .gitattributes 書き込みました、.gitignore 書き込みました、リポジトリの設定 "
        "書き込みました");
    EXPECT_TRUE(LastText().startsWith(written)) << LastText().toStdString();
    EXPECT_TRUE(main_->StatusText().contains(written)) << main_->StatusText().toStdString();
    EXPECT_TRUE(Exists(kEdition + "/.gitattributes"));
    EXPECT_TRUE(Exists(kEdition + "/.gitignore"));
    // With --local, git reads the repository's own settings, so a value in the user's global
    // settings cannot make this pass. The path is expected absolute and in single quotes, followed
    // by the textconv command.
    EXPECT_EQ(Git({"config", "--local", "diff.lorewright.textconv"}).out,
              QStringLiteral("'%1' textconv").arg(lwtext));

    // A second run finds everything in place and must say so instead of reporting the files as
    // written again.
    ClickGitSetup();
    EXPECT_TRUE(
        main_->StatusText().contains(QStringLiteral("git 設定: 設定済みで、変更はありません")))
        << main_->StatusText().toStdString();
    EXPECT_EQ(Current(), Root());
}

// One refusal: whether a repository is made first, whether git can be found through PATH, and the
// phrases the error must contain.
struct RefusalCase {
    const char* name;
    bool repository;
    bool gitOnPath;
    QStringList said;  // parts of the error message
};

TEST_F(MainDlgGitSetupTest, OutsideARepositoryOrWithoutGitItSaysWhatToDo) {
    const RefusalCase cases[] = {
        {"no repository",
         false,
         true,
         {QStringLiteral("gitのリポジトリの中にありません"), QStringLiteral("git init"),
          QStringLiteral("git clone")}},
        {"no git", true, false, {QStringLiteral("gitが見つかりません")}},
    };
    const QString lwtextFolder = QFileInfo(QStringLiteral(LWTEXT_PATH)).absolutePath();
    // The order of the cases matters: they share one folder, and the repository made for the
    // second case stays there. The case without a repository therefore has to run first.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.repository) {
            ASSERT_EQ(Git({"init", "-q"}).exitCode, 0);
        }
        // The lwtext folder is on PATH in both cases, so a missing lwtext cannot be the reason for
        // the refusal.
        SetPath(c.gitOnPath ? QStringList{QFileInfo(git_).absolutePath(), lwtextFolder}
                            : QStringList{lwtextFolder});
        ClickGitSetup();
        ASSERT_EQ(reporter_.messages.size(), 1);
        EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Error);
        for (const QString& part : c.said) {
            EXPECT_TRUE(LastText().contains(part)) << LastText().toStdString();
        }
        // A refusal must come before the first write, so neither file may be left behind.
        EXPECT_FALSE(Exists(kEdition + "/.gitattributes"));
        EXPECT_FALSE(Exists(kEdition + "/.gitignore"));
    }
}

}  // namespace
