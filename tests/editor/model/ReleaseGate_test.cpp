/*
 * Tests the check made before an edition is saved: CheckEdition collects problem texts and texts
 * to review from the listed files, SaveGateQuestion turns them into the question, and
 * SaveGateStoppedText words the refusal. The fixture's tests write data files with their .org
 * originals, and state or box files where needed, before anything is counted, because the results
 * are read from the folder. Some tests also compare with FolderProgress, so that the gate and the
 * main list agree. The last test needs no folder and fills EditionProblems by hand to check how
 * long lists are cut.
 */
#include "ReleaseGate.h"
#include "OverflowBoxes.h"
#include "Progress.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

namespace {

using fixture::SixByteKeyFile;
using fixture::WriteFile;

// Taken from CheckKindText, so the expected questions follow the wording of the kinds.
const QString kEmpty = CheckKindText(CheckKind::Empty);
const QString kPlaceholders = CheckKindText(CheckKind::Placeholders);

class ReleaseGateTest : public fixture::WorkFolderTest {
  protected:
    // Two files with problems, one changed cleanly, one without an original
    // whose texts would fail every check.
    void WriteEdition() {
        // Three of four texts differ from their originals, but only the empty one is a problem:
        // "B" is a plain change, and "%d 個" keeps its placeholder.
        WriteFile("0001-0001_0_0.dat", SixByteKeyFile({"", "B", "%d 個", "d"}));
        WriteFile("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b", "%d items", "d"}));
        WriteFile("0002-0001_0_0.dat", SixByteKeyFile({"x", "Y"}));
        WriteFile("0002-0001_0_0.dat.org", SixByteKeyFile({"x", "y"}));
        WriteFile("0003-0001_0_0.dat", SixByteKeyFile({""}));
        WriteFile("0004-0001_0_0.dat", SixByteKeyFile({"p", "q"}));
        // "q" has lost the %s of its original, which makes entry 2 the second problem.
        WriteFile("0004-0001_0_0.dat.org", SixByteKeyFile({"p", "q %s"}));
    }
    // CheckEdition looks only at the names it is given, so the file without an original is listed
    // here to show that it is skipped.
    static QStringList Names() {
        return {"0001-0001_0_0.dat", "0002-0001_0_0.dat", "0003-0001_0_0.dat", "0004-0001_0_0.dat"};
    }
};

TEST_F(ReleaseGateTest, CountsTheProblemsOfChangedTextsPerFile) {
    WriteEdition();
    const EditionProblems found = CheckEdition(QStringLiteral("."), Names());
    ASSERT_EQ(found.entries.size(), 2);
    EXPECT_EQ(found.files, 2);
    EXPECT_EQ(found.entries[0].file, "0001-0001_0_0.dat");
    // Entry numbers count from 1, unlike the indexes passed to SetMark.
    EXPECT_EQ(found.entries[0].number, 1);
    // Compared with a single bit, so a second kind reported for the same text would fail as well.
    EXPECT_EQ(found.entries[0].kinds, KindBit(CheckKind::Empty));
    EXPECT_EQ(found.entries[1].file, "0004-0001_0_0.dat");
    EXPECT_EQ(found.entries[1].number, 2);
    EXPECT_EQ(found.entries[1].kinds, KindBit(CheckKind::Placeholders));
    EXPECT_EQ(SaveGateQuestion(found),
              "問題のあるテキストが2件あります（2ファイル）。このまま保存しますか？\n\n"
              "0001-0001_0_0.dat:1 " +
                  kEmpty + "\n0004-0001_0_0.dat:2 " + kPlaceholders);
    // Only the listed files count.
    EXPECT_EQ(CheckEdition(QStringLiteral("."), {"0002-0001_0_0.dat"}).entries.size(), 0);
}

// Texts marked 要確認, or whose original changed since they were marked, are
// named as the main list counts them, with or without problems of their own.
TEST_F(ReleaseGateTest, NamesTheTextsToReviewWithTheirCount) {
    WriteEdition();
    EntryStates first;
    first.SetMark(0, EntryMark::Review, "a");        // also empty: a problem too
    first.SetMark(3, EntryMark::Translated, "old");  // the original is "d" now
    // Marked for its current original "b", so it counts as translated and must not appear among
    // the texts to review.
    first.SetMark(1, EntryMark::Translated, "b");
    ASSERT_TRUE(WriteStateFile(StateFilePathOf("0001-0001_0_0.dat"), first));
    EntryStates second;
    second.SetMark(1, EntryMark::Review, "y");
    ASSERT_TRUE(WriteStateFile(StateFilePathOf("0002-0001_0_0.dat"), second));
    EntryStates noOriginal;  // a file without an original is not counted
    noOriginal.SetMark(0, EntryMark::Review, "");
    ASSERT_TRUE(WriteStateFile(StateFilePathOf("0003-0001_0_0.dat"), noOriginal));

    EditionProblems found = CheckEdition(QStringLiteral("."), Names());
    EXPECT_EQ(found.entries.size(), 2);
    EXPECT_EQ(found.reviewFiles, 2);
    // Three texts: entries 1 and 4 of the first file and entry 2 of the second. Comparing with the
    // sum over the folder keeps the gate's count and the main list's from drifting apart.
    const qint64 review = SumProgress(FolderProgress(QStringLiteral("."))).review;
    EXPECT_EQ(found.review.size(), review);
    // Problems come first, then the texts to review. Entry 1 of the first file is both, so it is
    // named twice and counted in both numbers.
    EXPECT_EQ(SaveGateQuestion(found),
              "問題のあるテキストが2件あります（2ファイル）。要確認のテキストが3件あります"
              "（2ファイル）。このまま保存しますか？\n\n"
              "0001-0001_0_0.dat:1 " +
                  kEmpty + "\n0004-0001_0_0.dat:2 " + kPlaceholders +
                  "\n0001-0001_0_0.dat:1 要確認\n0001-0001_0_0.dat:4 要確認"
                  "\n0002-0001_0_0.dat:2 要確認");
    EXPECT_EQ(SaveGateStoppedText(found),
              "問題のあるテキストと要確認のテキストがあるため、cffを保存しませんでした");

    // Review alone asks too.
    EditionProblems onlyReview = found;
    onlyReview.entries.clear();
    // The file count is a field of its own and does not follow from clearing the entries.
    onlyReview.files = 0;
    EXPECT_TRUE(SaveGateQuestion(onlyReview)
                    .startsWith("要確認のテキストが3件あります（2ファイル）。このまま保存しますか？"
                                "\n\n0001-0001_0_0.dat:1 要確認\n"));
    EXPECT_EQ(SaveGateStoppedText(onlyReview),
              "要確認のテキストがあるため、cffを保存しませんでした");
    // reviewFiles stays at 2 here, so the text has to go by the list of entries and not by the
    // file count.
    found.review.clear();
    EXPECT_EQ(SaveGateStoppedText(found), "問題のあるテキストがあるため、cffを保存しませんでした");
}

TEST_F(ReleaseGateTest, TheMainListsCountsCarryTheProblems) {
    WriteEdition();
    const QList<FileProgress> files = FolderProgress(QStringLiteral("."));
    ASSERT_EQ(files.size(), 4);
    // An empty text still counts as changed, hence 3 of 4 in the first file. The sums are 3 + 1 +
    // 1 = 5 changed of 4 + 2 + 2 = 8; the file without an original adds to neither.
    const char* const cells[] = {"3 / 4 ⚠1", "1 / 2", "-", "1 / 2 ⚠1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ProgressCellText(files[i]), QString::fromUtf8(cells[i])) << i;
    }
    EXPECT_EQ(ProgressLineText(SumProgress(files)),
              QString::fromUtf8("翻訳済み: 5 / 8 (62.5%)  要確認: 0　⚠問題: 2件"));
}

// A text that runs out of its box is named with how far over it is, beside
// its other problems; texts the boxes do not hold are not measured.
TEST_F(ReleaseGateTest, NamesATextThatRunsOutOfItsBox) {
    // Has to be written before CheckEdition, which measures texts against the boxes in the folder.
    fixture::WriteTestBoxes();
    WriteFile("0001-0001_0_0.dat", SixByteKeyFile({"", "abcdefgh", "%d abcdefgh", "abcd"}));
    WriteFile("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b", "%s c", "d"}));
    // Longer than the texts that overflow, yet no problem, because no box holds this file.
    WriteFile("0002-0001_0_0.dat", SixByteKeyFile({"abcdefghijklmnop"}));
    WriteFile("0002-0001_0_0.dat.org", SixByteKeyFile({"a"}));
    const EditionProblems found =
        CheckEdition(QStringLiteral("."), {"0001-0001_0_0.dat", "0002-0001_0_0.dat"});
    ASSERT_EQ(found.entries.size(), 3);
    EXPECT_EQ(found.files, 1);
    // Entry 2 has only the overflow, while entry 3 has also lost its %s. Its kinds share one line,
    // joined by "、", and the excess follows the overflow's name.
    EXPECT_EQ(found.entries[1].kinds, KindBit(CheckKind::Overflow));
    EXPECT_EQ(found.entries[1].overflow, QStringLiteral("30px 超過"));
    const QString overflow = CheckKindText(CheckKind::Overflow);
    EXPECT_EQ(SaveGateQuestion(found),
              "問題のあるテキストが3件あります（1ファイル）。このまま保存しますか？\n\n"
              "0001-0001_0_0.dat:1 " +
                  kEmpty + "\n0001-0001_0_0.dat:2 " + overflow + " (30px 超過)" +
                  "\n0001-0001_0_0.dat:3 " + kPlaceholders + "、" + overflow + " (30px 超過)");
}

TEST(SaveGateQuestionTest, ListsTenThenCountsTheRest) {
    EditionProblems problems;
    for (int i = 1; i <= 12; ++i) {
        // Two kinds in one mask, to see both named on one line; twelve entries are two more than
        // the list shows.
        problems.entries.append(
            {QStringLiteral("f.dat"), i, KindBit(CheckKind::Empty) | KindBit(CheckKind::TooLong)});
    }
    problems.files = 1;
    const QStringList lines = SaveGateQuestion(problems).split(u'\n');
    // The question, an empty line, ten entries and the line for the rest: 13 lines, with entry 1
    // at index 2 and entry 10 at index 11.
    ASSERT_EQ(lines.size(), 2 + kListedProblems + 1);
    EXPECT_EQ(lines[0], "問題のあるテキストが12件あります（1ファイル）。このまま保存しますか？");
    EXPECT_EQ(lines[2], "f.dat:1 " + kEmpty + "、" + CheckKindText(CheckKind::TooLong));
    EXPECT_TRUE(lines[11].startsWith("f.dat:10 "));
    EXPECT_EQ(lines[12], "…ほか2件");
    // With nothing found the text is empty, so there is nothing to ask.
    EXPECT_EQ(SaveGateQuestion(EditionProblems{}), QString());
    // The entries to review are listed the same way after the problems.
    problems.review = problems.entries;
    problems.reviewFiles = 1;
    const QStringList both = SaveGateQuestion(problems).split(u'\n');
    // Each list is cut at ten on its own, which gives 2 + 2 * 11 = 24 lines. The second list
    // starts at index 13, right after the first one's rest line, and shows 要確認 in place of the
    // kinds the copied entries still carry.
    ASSERT_EQ(both.size(), 2 + 2 * (kListedProblems + 1));
    EXPECT_EQ(both[13], "f.dat:1 要確認");
    EXPECT_EQ(both.back(), "…ほか2件");
}

}  // namespace
