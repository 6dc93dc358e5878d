// git 設定... below the dialog: the names the editor really gives its own files
// are the ones the set-up tells git to ignore.
#include "GitSetupActions.h"
#include "AutosaveJournal.h"
#include "BulkHistory.h"
#include "ConflictFile.h"
#include "RecordingReporter.h"
#include "ScopedCurrentDirectory.h"
#include "TextSelection.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs git as if started in the given folder and returns its exit code, which is what the tests
// judge by. A run that does not finish is recorded as a failure here.
int Git(const QString& in, const QStringList& args) {
    QProcess git;
    git.start(FindGit(), QStringList{"-C", in} + args);
    EXPECT_TRUE(git.waitForFinished());
    return git.exitCode();
}

TEST(GitSetupActions, GitIgnoresEveryFileTheEditorKeepsForItself) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(FindGit().isEmpty());
    ASSERT_EQ(Git(dir.path(), {"init", "-q"}), 0);
    RecordingReporter reporter;
    const QString line =
        SetUpGitForEdition(&reporter, dir.path(), {FindGit(), QStringLiteral("/opt/lwtext")});
    ASSERT_FALSE(line.isEmpty()) << reporter.Texts().join('\n').toStdString();

    const QString data = QStringLiteral("0001-0002_3_4.dat");
    TextSelection selection;
    {
        // The data file is opened by its bare name, so the folder must be the current one
        // meanwhile. The block ends that before git runs.
        ScopedCurrentDirectory in(dir.path());
        selection.OpenSelection(data, nullptr);
    }
    const QDateTime noon(QDate(2025, 1, 2), QTime(12, 0));
    // All names are relative to the edition folder, which is where Git runs.
    const QString own[] = {
        JournalPathOf(data),
        AsideNameOf(JournalPathOf(data), noon),
        selection.CanceledFileName(),
        AsideNameOf(selection.CanceledFileName(), noon),
        selection.BackupFileName(),
        ConflictFilePathOf(data),
        QLatin1String(kHistoryFolderName) + QStringLiteral("/20250102-120000/") + data,
    };
    for (const QString& name : own) {
        // check-ignore exits with 0 for an ignored path and judges by the name, so none of these
        // files has to exist. --no-index keeps the index out of the decision.
        EXPECT_EQ(Git(dir.path(), {"check-ignore", "-q", "--no-index", "--", name}), 0)
            << name.toStdString();
    }
    // The counterpart: patterns so wide that they also ignored the translated data would pass the
    // loop above but fail here.
    EXPECT_NE(Git(dir.path(), {"check-ignore", "-q", "--no-index", "--", data}), 0);
}

}  // namespace
