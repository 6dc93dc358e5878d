/*
 * Checks how a folder's box profile is turned into text boxes, which box an entry of a file gets,
 * and what is reported when the profile or a width table cannot be used. The fixture writes a
 * width table and a profile into a temporary folder before each of its tests; a test may replace
 * or delete either, and has to do so before the Load whose result it checks. The last test needs
 * no folder and checks the overflow message alone.
 */
#include "EntryBoxes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ASSERT macros return from this function only, which is why it has to be void; after a failed
// write the caller carries on. The file is closed, and so flushed, when the function returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every character 10 px wide, "W" 30; a box of 50 px and two lines that the
// game wraps, for the first five entries of 0003-*.dat only.
class EntryBoxesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteFile(dir_.filePath("widths.csv"), "U+0057,30\n");
        WriteFile(dir_.filePath("lorewright-boxes.json"),
                  R"({"version": 1, "boxes": [{"files": "0003-*.dat", "entries": "1-5",
                      "widths": "widths.csv", "default-width": 10, "width": 50,
                      "lines": 2, "wraps": true}]})");
    }
    QTemporaryDir dir_;
};

TEST_F(EntryBoxesTest, LaysOutOnlyTheEntriesItsBoxesHold) {
    const EntryBoxes boxes = EntryBoxes::Load(dir_.path());
    ASSERT_EQ(boxes.Read().status, BoxProfileRead::Status::Read);
    // The first call fails on the file name, the second on the entry, which is one past the range
    // 1-5.
    EXPECT_EQ(boxes.LayOut("0004-a.dat", 1, u"abc"), std::nullopt);
    EXPECT_EQ(boxes.LayOut("0003-a.dat", 6, u"abc"), std::nullopt);

    // A path's folder does not hide the file's name from the glob.
    const std::optional<BoxLayout> layout =
        boxes.LayOut(dir_.filePath("0003-a.dat"), 5, u"abcde fghij klmno");
    // Each word is 5 x 10 = 50 px and just fits, so there are three lines in a box of two: one
    // line over, no pixels over. The space at a break is not part of the line's text.
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->lines.size(), 3);
    EXPECT_EQ(layout->lines[0].text, "abcde");
    EXPECT_EQ(layout->linesOver, 1);
    EXPECT_EQ(layout->pixelsOver, 0);
}

TEST_F(EntryBoxesTest, AFilesBoxesGiveEachEntryTheBoxBoxOfGives) {
    // A second box after the first, for every entry of every file.
    WriteFile(dir_.filePath("lorewright-boxes.json"),
              R"({"version": 1, "boxes": [
                  {"files": "0003-*.dat", "entries": "2-5", "widths": "widths.csv",
                   "default-width": 10, "width": 50, "lines": 2, "wraps": true},
                  {"files": "*.dat", "widths": "widths.csv", "default-width": 10,
                   "width": 90, "lines": 1, "wraps": false}]})");
    const EntryBoxes boxes = EntryBoxes::Load(dir_.path());
    ASSERT_EQ(boxes.Boxes().size(), 2);
    for (const QString& file :
         {u"0003-a.dat"_qs, dir_.filePath("0003-B.DAT"), u"0004-a.dat"_qs, u"0003-a.txt"_qs}) {
        const FileBoxes ofFile = boxes.OfFile(file);
        // Entries 1, 6 and 7 lie outside the first box's range 2-5, so both edges of the range are
        // compared.
        for (int entry = 1; entry <= 7; ++entry) {
            EXPECT_EQ(ofFile.BoxOf(entry), boxes.BoxOf(file, entry))
                << file.toStdString() << " " << entry;
        }
    }
    // Entry 3 fits both boxes and the earlier one in the profile wins; entry 6 falls through to
    // the second.
    EXPECT_EQ(boxes.OfFile("0003-a.dat").BoxOf(3), &boxes.Boxes()[0]);
    EXPECT_EQ(boxes.OfFile("0003-a.dat").BoxOf(6), &boxes.Boxes()[1]);
    EXPECT_EQ(boxes.OfFile("0003-a.txt").BoxOf(1), nullptr);
}

TEST_F(EntryBoxesTest, AMissingTableIsSaidAndAnUnreadableFileGivesNoBoxes) {
    QFile::remove(dir_.filePath("widths.csv"));
    QString error;
    const EntryBoxes boxes = EntryBoxes::Load(dir_.path());
    EXPECT_EQ(boxes.LayOut("0003-a.dat", 1, u"abc", &error), std::nullopt);
    EXPECT_TRUE(error.contains("widths.csv")) << error.toStdString();

    WriteFile(dir_.filePath("lorewright-boxes.json"), "{\"version\": 1, \"boxes\": [\n{]}");
    const EntryBoxes unreadable = EntryBoxes::Load(dir_.path());
    EXPECT_EQ(unreadable.Read().status, BoxProfileRead::Status::Unreadable);
    EXPECT_TRUE(unreadable.IsEmpty());
    EXPECT_EQ(unreadable.Read().line, 2);
}

TEST(OverflowTextTest, SaysHowFarOverInPixelsAndLines) {
    struct Case {
        int pixels;
        int lines;
        const char16_t* text;
    };
    // A zero part is left out together with its separator, and two zeros give an empty text.
    const Case cases[] = {
        {12, 1, u"12px / 1行 超過"},
        {12, 0, u"12px 超過"},
        {0, 2, u"2行 超過"},
        {0, 0, u""},
    };
    for (const Case& c : cases) {
        BoxLayout layout;
        layout.pixelsOver = c.pixels;
        layout.linesOver = c.lines;
        EXPECT_EQ(OverflowText(layout), QString::fromUtf16(c.text)) << c.pixels << " " << c.lines;
    }
}

}  // namespace
