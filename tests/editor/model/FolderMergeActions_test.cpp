/*
 * Drives MergeOtherWorkFolder with scripted folder choices and recorded messages, against three
 * small work folders on disk. SetUp writes base, ours and theirs with one data file each and keeps
 * the bytes of ours. A test then scripts paths and answers, calls Run, and checks which dialogs
 * opened, which messages came and whether ours changed. The scripts have to be in place before
 * Run, since the merge asks for both folders and for consent within that one call.
 */
#include "FolderMergeActions.h"

#include "BulkHistory.h"
#include "CarryOverFixture.h"
#include "ConflictFile.h"
#include "RecordingReporter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using carryfixture::WriteFolder;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QStringList kOriginals{"one", "two", "three"};

// Takes the list by value, so kOriginals stays as it is and calls can nest to change two texts.
// The position counts from 0 and must lie inside the list.
QStringList With(QStringList texts, int position, const QString& text) {
    texts[position] = text;
    return texts;
}

// Ours changed the first text and the third, theirs the second and the third
// otherwise: one text to take, one conflict.
class FolderMergeActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteFolder(Base(), {{kA, kOriginals, {}, {}}});
        WriteFolder(Ours(), {{kA, kOriginals, With(With(kOriginals, 0, "1"), 2, "3"), {}}});
        WriteFolder(Theirs(), {{kA, kOriginals, With(With(kOriginals, 1, "2"), 2, "III"), {}}});
        // Read back after writing, so OursUnchanged compares against the bytes really on disk.
        ours_ = fixture::ReadFile(QDir(Ours()).filePath(kA));
    }
    // Base and theirs share the parent "copies" while ours lies directly in the temporary folder.
    // That lets a test tell the start path of the second dialog from that of the first.
    QString Base() const { return dir_.filePath("copies/base"); }
    QString Ours() const { return dir_.filePath("ours"); }
    QString Theirs() const { return dir_.filePath("copies/theirs"); }

    QString Run() { return MergeOtherWorkFolder(&reporter_, &chooser_, Ours(), dir_.path()); }
    // Both halves are needed: the bytes show that the data file was not rewritten, the empty
    // operation list that no merge was recorded in the history.
    bool OursUnchanged() const {
        return fixture::ReadFile(QDir(Ours()).filePath(kA)) == ours_ &&
               ListBulkOperations(Ours()).isEmpty();
    }

    QTemporaryDir dir_;
    QByteArray ours_;
    RecordingReporter reporter_;
    ScriptedFileChooser chooser_;
};

TEST_F(FolderMergeActionsTest, AsksForTheirFolderThenTheBaseBesideItThenAsksBeforeWriting) {
    chooser_.paths = {Theirs(), Base()};
    // No answer is scripted for this run, and the reporter then answers No.
    EXPECT_TRUE(Run().isEmpty());  // answered No
    EXPECT_EQ(chooser_.askedTitles, QStringList({TheirFolderTitle(), BaseFolderTitle()}));
    // The second dialog starts in the parent of the folder chosen first: choosing copies/theirs
    // makes it open in copies.
    EXPECT_EQ(chooser_.askedStartPaths, QStringList({dir_.path(), dir_.filePath("copies")}));
    ASSERT_EQ(reporter_.messages.size(), 1);
    // One text to take is the second, which only theirs changed, to "2". The conflict is the
    // third, "3" against "III". The first was changed by ours alone and is not counted.
    EXPECT_EQ(reporter_.messages[0].text,
              u"統合すると、1件のテキストを相手から取り込みます（競合 1件、1ファイル）。"
              u"よろしいですか？"_qs);
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_TRUE(OursUnchanged());

    // The first run asked for both paths, so they are scripted again. Clearing the messages makes
    // the indexes below count from this run.
    chooser_.paths = {Theirs(), Base()};
    reporter_.answers = {true};
    reporter_.messages.clear();
    EXPECT_EQ(Run(), u"別の作業フォルダと統合しました（1件、競合 1件）"_qs);
    // The question first, then the summary.
    ASSERT_EQ(reporter_.messages.size(), 2);
    const QString summary = reporter_.messages[1].text;
    EXPECT_TRUE(summary.startsWith(
        u"統合しました: 1件のテキストを相手から取り込みました（1ファイル）。"_qs))
        << summary.toStdString();
    // Where the conflicts are, and how the selection dialog shows them.
    EXPECT_TRUE(summary.contains(u"0001-0001_0_0.dat: 競合 1件"_qs)) << summary.toStdString();
    EXPECT_TRUE(summary.contains(u"「競合あり」"_qs)) << summary.toStdString();
    QList<EntryConflict> conflicts;
    ASSERT_EQ(ReadConflictFile(ConflictFilePathOf(QDir(Ours()).filePath(kA)), conflicts),
              ConflictFileRead::Read);
    EXPECT_EQ(conflicts.size(), 1);
    ASSERT_EQ(ListBulkOperations(Ours()).size(), 1);
    EXPECT_EQ(ListBulkOperations(Ours())[0].operation, QString::fromLatin1(bulkop::kMerge));
}

// Each way the choice stops before anything is planned or written.
TEST_F(FolderMergeActionsTest, ACancelledOrWrongChoiceWritesNothing) {
    struct Case {
        const char* what;
        std::deque<QString> paths;
        int dialogs;
        // True where the choice is refused with an error message, false where the user cancelled
        // and is told nothing.
        bool error;
    };
    // Running out of scripted paths stands for cancelling: with one path the first dialog is
    // answered and the second is cancelled.
    const QList<Case> cases = {
        {"their folder cancelled", {}, 1, false},
        {"the base cancelled", {Theirs()}, 2, false},
        {"this edition as theirs", {Ours()}, 1, true},
        {"this edition as the base", {Theirs(), Ours()}, 2, true},
        {"theirs as the base", {Theirs(), Theirs()}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through the whole loop, so chooser and reporter are replaced.
        // Otherwise titles and messages of earlier cases would be counted too.
        chooser_ = ScriptedFileChooser();
        chooser_.paths = c.paths;
        reporter_ = RecordingReporter();
        // A Yes is ready in each case, so an unchanged folder cannot be put down to a question
        // answered No.
        reporter_.answers = {true};
        EXPECT_TRUE(Run().isEmpty());
        EXPECT_EQ(chooser_.askedTitles.size(), c.dialogs);
        ASSERT_EQ(reporter_.messages.size(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Error);
        }
        EXPECT_TRUE(OursUnchanged());
    }
}

TEST_F(FolderMergeActionsTest, ARefusalIsShownAsAnErrorAndNothingIsAsked) {
    // Theirs now has "uno" where the base has "one" as the original text, so the two folders no
    // longer share their originals.
    fixture::WriteFile(QDir(Theirs()).filePath(kA + ".org"),
                       fixture::SixByteKeyFile(With(kOriginals, 0, "uno")));
    chooser_.paths = {Theirs(), Base()};
    reporter_.answers = {true};
    EXPECT_TRUE(Run().isEmpty());
    // The single message is the error. A Yes was ready, yet the question never came.
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(reporter_.messages[0].text.contains(u"「前バージョンから引き継ぐ...」"_qs));
    EXPECT_TRUE(OursUnchanged());
}

}  // namespace
