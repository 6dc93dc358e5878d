/*
 * Tests how texts are collected for a review page, how the page is written, and how the dialog
 * exports it and imports a reviewer's result. Each test starts from the same data, original and
 * state files in the work folder. CollectReviewItems reads them into a ReviewExport, which
 * WriteReviewPage turns into HTML, while RunReviewExport does the job in one call once a path is
 * chosen. In the other direction, RunReviewImport holds a result's hashes against the files on
 * disk before it takes an entry.
 */
#include "ReviewExport.h"

#include "RecordingReporter.h"
#include "ReviewActions.h"

#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
const QString kNoOriginal = QStringLiteral("0003-0001_0_0.dat");

// A: a changed text with a line break lost, a translated one, one marked for
// review and one untranslated. B: one translated text. The third file has no
// original and never goes on a page.
class ReviewExportTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kA + ".org", SixByteKeyFile({"Hello\nWorld", "Two", "Three", "Four"}));
        WriteFile(kA, SixByteKeyFile({u"こんにちは世界"_qs, u"二"_qs, u"三"_qs, "Four"}));
        EntryStates states;
        // Positions count from 0 here, so 2 is the text numbered 3 on the page. The last argument
        // is the original the record belongs to and has to match the text in the .org file, or the
        // record would count as stale.
        states.SetMark(2, EntryMark::Review, QStringLiteral("Three"));
        states.SetNote(1, QStringLiteral("メモ"), QStringLiteral("Two"));
        ASSERT_TRUE(WriteStateFile(kA + ".state", states));
        WriteFile(kB + ".org", SixByteKeyFile({"Bee"}));
        WriteFile(kB, SixByteKeyFile({u"ビー"_qs}));
        WriteFile(kNoOriginal, SixByteKeyFile({"alone"}));
    }
    // Shortens an item to the first four characters of its file name and its number from 1, so the
    // third text of kA becomes "0001:3". The order is kept, so a comparison also checks the order
    // of files and texts.
    static QStringList Places(const ReviewExport& exported) {
        QStringList places;
        for (const ReviewItem& item : exported.items) {
            places.append(QStringLiteral("%1:%2").arg(item.file.left(4)).arg(item.number));
        }
        return places;
    }
};

TEST_F(ReviewExportTest, ChoosesTheTextsOfTheScopeAndTheFiles) {
    struct Case {
        ReviewScope scope;
        QString glob;
        QStringList places;
        int files;
    };
    // The glob has to match the whole file name: "0001" finds nothing, while "0002*" finds kB. An
    // empty glob leaves the files unrestricted. The last number counts only files that gave a
    // text, so the Review scope expects 1 although kB has an original too.
    const Case cases[] = {
        {ReviewScope::All, {}, {"0001:1", "0001:2", "0001:3", "0001:4", "0002:1"}, 2},
        {ReviewScope::Review, {}, {"0001:3"}, 1},
        {ReviewScope::Problems, {}, {"0001:1"}, 1},
        {ReviewScope::All, "0002*", {"0002:1"}, 1},
        {ReviewScope::All, "*-0001_0_0.dat", {"0001:1", "0001:2", "0001:3", "0001:4", "0002:1"}, 2},
        {ReviewScope::All, "0001", {}, 0},
        {ReviewScope::Review, "0002*", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glob.toStdString() + " " + std::to_string(static_cast<int>(c.scope)));
        const ReviewExport exported = CollectReviewItems(".", c.scope, c.glob);
        EXPECT_EQ(Places(exported), c.places);
        EXPECT_EQ(exported.files, c.files);
    }
    // kNoOriginal is reported by name, yet it adds nothing to the file counts above, even where
    // "*-0001_0_0.dat" matches it.
    EXPECT_EQ(CollectReviewItems(".", ReviewScope::All).skipped, QStringList({kNoOriginal}));
}

TEST_F(ReviewExportTest, GivesEachTextItsStateNoteAndProblems) {
    const ReviewExport exported = CollectReviewItems(".", ReviewScope::All);
    // Fatal, because the indexes below would run past a shorter list. Items 0 to 3 are the texts
    // of kA in table order, item 4 is the one of kB.
    ASSERT_EQ(exported.items.size(), 5);
    const ReviewItem& broken = exported.items[0];
    EXPECT_EQ(broken.original, QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(broken.translation, u"こんにちは世界"_qs);
    EXPECT_EQ(broken.status, EntryStatus::Translated);
    // The original has one line break and the translation none, which gives exactly one problem.
    // The check is fatal because problems[0] is read next.
    ASSERT_EQ(broken.problems.size(), 1);
    EXPECT_EQ(broken.problems[0].kind, QStringLiteral("line-breaks"));
    EXPECT_FALSE(broken.problems[0].message.isEmpty());
    EXPECT_EQ(exported.items[1].note, QStringLiteral("メモ"));
    EXPECT_EQ(exported.items[2].status, EntryStatus::Review);
    EXPECT_EQ(exported.items[3].status, EntryStatus::Untranslated);
    EXPECT_TRUE(exported.items[3].problems.isEmpty());
}

TEST_F(ReviewExportTest, WritesThePageOrLeavesNothing) {
    const ReviewExport exported = CollectReviewItems(".", ReviewScope::All);
    ASSERT_TRUE(WriteReviewPage(".", exported, "page.html"));
    const QByteArray page = ReadFile("page.html");
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    // The translation stands in the page as readable UTF-8, not as character references.
    EXPECT_TRUE(page.contains("こんにちは世界"));
    // The writer does not create a missing target folder; it returns false.
    EXPECT_FALSE(WriteReviewPage(".", exported, "missing-folder/page.html"));
    EXPECT_FALSE(QFile::exists("missing-folder/page.html"));
}

// The dialog's export: nothing without a file chosen, else the page and its
// summary.
TEST_F(ReviewExportTest, ExportActionWritesWhereTheUserChose) {
    RecordingReporter reporter;
    ScriptedFileChooser chooser;
    // With no path scripted the chooser acts like a canceled dialog. The dialog was still opened,
    // which is why askedDialogs ends with two "save" entries.
    EXPECT_EQ(RunReviewExport(&reporter, &chooser, ".", ReviewScope::Review), QString());
    EXPECT_TRUE(reporter.messages.isEmpty());
    chooser.paths.push_back("page.html");
    const QString line = RunReviewExport(&reporter, &chooser, ".", ReviewScope::Review);
    // Only the third text of kA is marked for review, hence one text in one file. The caller gets
    // the same line that the reporter shows.
    EXPECT_EQ(line, u"1件のテキスト（1ファイル）をレビュー用に書き出しました。"_qs);
    EXPECT_EQ(reporter.Texts(), QStringList({line}));
    EXPECT_EQ(chooser.askedDialogs, QStringList({"save", "save"}));
    EXPECT_TRUE(ReadFile("page.html").contains("\"review\""));
}

// The dialog's import asks first, takes nothing on No, and names the entries
// changed since the page in its summary; a result it cannot read is an error
// with nothing written.
TEST_F(ReviewExportTest, ImportActionAsksAndNamesTheStaleEntries) {
    // The two hashes stand for the original and the translation as the reviewer saw them; a
    // mismatch with the files marks the entry as changed since the export.
    auto entry = [](int no, const QString& original, const QString& current) {
        return QJsonObject{{"file", kA},
                           {"no", no},
                           {"original-sha256", QString::fromLatin1(OriginalTextHash(original))},
                           {"current-sha256", QString::fromLatin1(OriginalTextHash(current))},
                           {"verdict", "ok"},
                           {"comment", ""},
                           {"text", ""}};
    };
    // Entry 2 carries the hash of the text kA holds now. Entry 3 carries the hash of "old" while
    // kA holds "三", so it is the stale one.
    WriteFile("result.json",
              QJsonDocument(QJsonObject{{"version", 1},
                                        {"reviewer", "r"},
                                        {"page", "p"},
                                        {"entries", QJsonArray({entry(2, "Two", u"二"_qs),
                                                                entry(3, "Three", "old")})}})
                  .toJson());
    WriteFile("bad.json", "{\"version\": 7}");
    const QByteArray state = ReadFile(kA + ".state");
    RecordingReporter reporter;
    ScriptedFileChooser chooser;
    // Three runs take one path each but share two answers: bad.json fails before the question, so
    // the No goes to the second run and the Yes to the third.
    chooser.paths = {"bad.json", "result.json", "result.json"};
    reporter.answers = {false, true};

    EXPECT_FALSE(RunReviewImport(&reporter, &chooser, ".").isEmpty());
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_EQ(reporter.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(RunReviewImport(&reporter, &chooser, "."), QString());
    EXPECT_EQ(ReadFile(kA + ".state"), state);
    const QString line = RunReviewImport(&reporter, &chooser, ".");
    EXPECT_EQ(line, u"OK 1件、コメント 0件、修正案 0件を取り込みました。"_qs);
    // The messages are the error, the question answered No, the question answered Yes and the
    // summary. The question already counts just one OK, so the stale entry is sorted out before
    // the user is asked.
    ASSERT_EQ(reporter.messages.size(), 4);
    EXPECT_EQ(
        reporter.messages[1].text,
        u"レビュー結果を取り込みます（OK 1件、コメント 0件、修正案 0件）。よろしいですか？"_qs);
    EXPECT_TRUE(reporter.messages[3].text.endsWith(
        u"0001-0001_0_0.dat No.3: 書き出し後に変更されたため取り込みませんでした"_qs));
    EntryStates states;
    ASSERT_EQ(ReadStateFile(kA + ".state", states), StateFileRead::Read);
    EXPECT_EQ(states.Status(1, u"二"_qs, "Two"), EntryStatus::Translated);
}

}  // namespace
