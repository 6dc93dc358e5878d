/*
 * Measures changed texts against the boxes of a work folder and checks the wording of the result.
 * Each test writes the boxes file where it needs one, loads it into EntryBoxes and then asks for
 * one text or a whole table. An empty detail means there is nothing to report, whether the text
 * fits, is unchanged or has no box. The last test covers a boxes file that cannot be parsed.
 */
#include "OverflowCheck.h"
#include "OverflowBoxes.h"

namespace {

using fixture::WriteFile;
using fixture::WriteTestBoxes;

class OverflowCheckTest : public fixture::WorkFolderTest {};

// Fills in nothing but the text of each entry, which is what these tests vary.
TextTable TableOf(const QStringList& texts) {
    TextTable table;
    for (const QString& text : texts) {
        TextEntry entry;
        entry.Text = text;
        table.Append(entry);
    }
    return table;
}

TEST_F(OverflowCheckTest, SaysHowFarAChangedTextRunsOutOfItsBox) {
    // Has to come before Load, which reads the file from the current folder.
    WriteTestBoxes();
    const EntryBoxes boxes = EntryBoxes::Load(QStringLiteral("."));
    struct Case {
        const char* file;
        int position;  // 0-based; the box holds 0-3
        const char16_t* original;
        const char16_t* current;
        const char16_t* detail;
    };
    // The box is 50 px wide and two lines high, and a lower-case letter takes 10 px. "abcdefgh" is
    // 80 px and so 30 px too wide. "Wabcdefg" exceeds by 50 px, which makes it 100 px with W
    // taking 30, and its two breaks give three lines, one too many: both parts appear in the
    // detail.
    const Case cases[] = {
        {"0001-a.dat", 0, u"x", u"abcde fghij", u""},                // two lines of 50 px
        {"0001-a.dat", 1, u"x", u"abcdefgh", u"30px 超過"},          // a word wider than the box
        {"0001-a.dat", 2, u"x", u"abcde fghij klmno", u"1行 超過"},  // wrapped to three lines
        {"0001-a.dat", 3, u"x", u"Wabcdefg\nab\ncd", u"50px / 1行 超過"},
        {"0001-a.dat", 0, u"x", u"ab\r\ncd\r\nef", u"1行 超過"},  // typed breaks count
        {"0001-a.dat", 4, u"x", u"abcdefghijklmnop", u""},        // past the box's entries
        {"0002-a.dat", 0, u"x", u"abcdefghijklmnop", u""},        // another file: no box
        {"0001-a.dat", 1, u"abcdefghijk", u"abcdefghijk", u""},   // unchanged: not checked
    };
    for (const Case& c : cases) {
        const QString file = QString::fromLatin1(c.file);
        const QString original = QString::fromUtf16(c.original);
        const QString current = QString::fromUtf16(c.current);
        const QString detail = QString::fromUtf16(c.detail);
        EXPECT_EQ(OverflowOf(boxes, file, c.position, original, current), detail)
            << c.file << " " << c.position << " " << current.toStdString();

        // The pass over a whole table finds the same, at the same place.
        QStringList originals(c.position + 1, QStringLiteral("o"));
        QStringList currents = originals;
        originals[c.position] = original;
        currents[c.position] = current;
        const QList<EntryOverflow> found =
            CheckOverflow(boxes, file, TableOf(originals), TableOf(currents));
        if (detail.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << c.file << " " << c.position;
        } else {
            ASSERT_EQ(found.size(), 1) << current.toStdString();
            EXPECT_EQ(found[0].position, c.position);
            EXPECT_EQ(found[0].detail, detail);
        }
    }
}

TEST_F(OverflowCheckTest, TablesOfOtherCountsAndFoldersWithoutBoxesAreNotMeasured) {
    const QStringList longText{QStringLiteral("abcdefghijklmnop")};
    // Without a boxes file the long text is not reported. The same call after WriteTestBoxes gives
    // one finding, which shows that the text itself is too long.
    EXPECT_TRUE(CheckOverflow(EntryBoxes::Load(QStringLiteral(".")), "0001-a.dat", TableOf({"x"}),
                              TableOf(longText))
                    .isEmpty());
    WriteTestBoxes();
    const EntryBoxes boxes = EntryBoxes::Load(QStringLiteral("."));
    EXPECT_EQ(CheckOverflow(boxes, "0001-a.dat", TableOf({"x"}), TableOf(longText)).size(), 1);
    // Two originals against one text: the tables cannot be paired entry by entry, so nothing is
    // measured.
    EXPECT_TRUE(
        CheckOverflow(boxes, "0001-a.dat", TableOf({"x", "y"}), TableOf(longText)).isEmpty());
}

TEST_F(OverflowCheckTest, AnUnreadableBoxesFileIsNamedWithItsLine) {
    // The break after "[" puts the faulty "{]" on the second line, which is the line the message
    // must name.
    WriteFile(QStringLiteral("lorewright-boxes.json"), "{\"version\": 1, \"boxes\": [\n{]}");
    const EntryBoxes boxes = EntryBoxes::Load(QStringLiteral("work"));
    // No boxes file lies under "work", and that is Missing, a different status from one that
    // cannot be parsed.
    ASSERT_EQ(boxes.Read().status, BoxProfileRead::Status::Missing);
    const EntryBoxes here = EntryBoxes::Load(QStringLiteral("."));
    ASSERT_EQ(here.Read().status, BoxProfileRead::Status::Unreadable);
    // The folder given here serves only as the prefix of the name shown: the read came from ".",
    // yet the text says "work/".
    EXPECT_TRUE(BoxesUnreadableText(QStringLiteral("work"), here.Read())
                    .startsWith(QStringLiteral("work/lorewright-boxes.json:2: ")))
        << BoxesUnreadableText(QStringLiteral("work"), here.Read()).toStdString();
}

}  // namespace
