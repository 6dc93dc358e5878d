/*
 * Runs WrapEdition on a folder with one data file and checks the messages it reports, the file
 * bytes and the bulk history. The reporter takes its replies from `answers`, and a question
 * without a reply counts as No. Later runs in a test see what earlier ones wrote.
 */
#include "WrapActions.h"
#include "BulkHistory.h"
#include "RecordingReporter.h"
#include "WorkFolderFixture.h"

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");

// Every character 10px; a box of five characters and two lines.
constexpr char kBoxes[] = R"({"version": 1, "boxes": [{"files": "*.dat",
    "widths": "widths.csv", "default-width": 10, "width": 50, "lines": 2, "wraps": true}]})";

class WrapActionsTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        // Left empty, so the default width of 10 from the boxes file applies to each character.
        WriteFile("widths.csv", "");
        WriteFile("lorewright-boxes.json", kBoxes);
        // Seven texts that still do not fit after one that does.
        QStringList texts{u"あいうえおか"_qs};
        for (int i = 0; i < 7; ++i) {
            // Eleven characters take 110 px, more than the two lines of 50 px can hold. The
            // six-character text above takes 60 px and fits once broken.
            texts.append(QString(11, u'あ'));
        }
        WriteFile(kA, SixByteKeyFile(texts));
    }
    RecordingReporter reporter_;
};

TEST_F(WrapActionsTest, AsksFirstAndAnsweredNoWritesNothing) {
    const QByteArray old = ReadFile(kA);
    EXPECT_FALSE(WrapEdition(&reporter_, QStringLiteral(".")));
    ASSERT_EQ(reporter_.messages.size(), 1);
    // The count covers all eight texts, including the seven that will be too long even after
    // wrapping.
    EXPECT_EQ(reporter_.messages[0].text,
              u"8件のテキスト（1ファイル）の改行を整えます。よろしいですか？"_qs);
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_EQ(ReadFile(kA), old);
    EXPECT_TRUE(ListBulkOperations(QStringLiteral(".")).isEmpty());
}

TEST_F(WrapActionsTest, AnsweredYesWrapsAndNamesAFewTextsThatStillDoNotFit) {
    // One reply is enough, since the second message only reports the result.
    reporter_.answers = {true};
    EXPECT_TRUE(WrapEdition(&reporter_, QStringLiteral(".")));
    ASSERT_EQ(reporter_.messages.size(), 2);
    // Five of the seven texts are named, No.2 to No.6, and the last line counts the other two.
    EXPECT_EQ(reporter_.messages[1].text,
              u"8件のテキスト（1ファイル）の改行を整えました。\n"
              u"ボックスに収まらないテキスト（7件）:\n"
              u"0001-0001_0_0.dat No.2\n0001-0001_0_0.dat No.3\n0001-0001_0_0.dat No.4\n"
              u"0001-0001_0_0.dat No.5\n0001-0001_0_0.dat No.6\nほか2件"_qs);
    const QList<BulkOperation> history = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QStringLiteral("wrap"));

    // Run again, nothing is asked: it only says what still does not fit.
    reporter_.messages.clear();
    // The texts are already wrapped, so there is nothing to write and the result is false.
    EXPECT_FALSE(WrapEdition(&reporter_, QStringLiteral(".")));
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(
        reporter_.messages[0].text.startsWith(u"改行を整えるテキストはありません。\n"
                                              u"ボックスに収まらないテキスト（7件）:"_qs));
}

TEST_F(WrapActionsTest, ABoxesFileThatDoesNotReadIsSaidWithItsLine) {
    // The stray bracket is on the third line of this text, and that is the line the message must
    // name.
    WriteFile("lorewright-boxes.json", "{\"version\": 1,\n \"boxes\": [\n{]}");
    const QByteArray old = ReadFile(kA);
    EXPECT_FALSE(WrapEdition(&reporter_, QStringLiteral(".")));
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Error);
    // Only the start is compared, leaving the wording after the line number free.
    EXPECT_TRUE(
        reporter_.messages[0].text.startsWith(u"lorewright-boxes.json 3行目を読めません"_qs))
        << reporter_.messages[0].text.toStdString();
    EXPECT_EQ(ReadFile(kA), old);
}

}  // namespace
