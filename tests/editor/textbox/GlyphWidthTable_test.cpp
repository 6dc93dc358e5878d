/*
 * Checks parsing a glyph width table and measuring text with it. Table() parses the sample that
 * the measuring test hands to a BoxMeasurer together with fixed widths for some codes; the refusal
 * test gives Parse bad tables and checks the line it names.
 */
#include "GlyphWidthTable.h"
#include "BoxMeasurer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Mixes CRLF and LF ends, a comment, a blank line, a lower-case prefix and spaces around a comma;
// Parse has to accept them all.
const QByteArray kTable =
    "# half-width ASCII\r\n"
    "U+0020-U+007E,6\r\n"
    "\r\n"
    "U+3001,4\n"
    "u+20BB7 , 14\n";

std::shared_ptr<const GlyphWidthTable> Table() {
    QString error;
    int line = 0;
    std::optional<GlyphWidthTable> table = GlyphWidthTable::Parse(kTable, 12, error, line);
    // ASSERT cannot be used in a function that returns a value, so a failed parse is recorded here
    // and an empty table returned instead of reading an empty optional.
    EXPECT_TRUE(table) << error.toStdString();
    return std::make_shared<const GlyphWidthTable>(table.value_or(GlyphWidthTable()));
}

TEST(GlyphWidthTable, MeasuresRunsWithFixedCodes) {
    QMap<QString, int> fixed;
    fixed.insert(u"%s"_qs, 96);
    fixed.insert(u"%%"_qs, 6);
    fixed.insert(QString(QChar(0x1B)), 0);
    const BoxMeasurer measurer(Table(), fixed);
    struct Case {
        QString text;
        int width;
    };
    const Case cases[] = {
        {u""_qs, 0},
        {u"Ab ~"_qs, 24},
        {u"あ、"_qs, 16},                  // default 12, listed 4
        {u"\U00020BB7\U00020BB7"_qs, 28},  // a pair is one character
        {u"\U00020BB6"_qs, 12},            // its neighbour is not listed
        {u"名%sだ"_qs, 12 + 96 + 12},
        {u"%5s"_qs, 18},    // not listed: its characters
        {u"100%%"_qs, 24},  // a literal percent as listed
        {u"%"_qs, 6},
        {QString(QChar(0x1B)) + u"[1m"_qs, 18},  // the control code weighs 0
        {QString(QChar(0x07)), 12},              // an unlisted one: its glyph
    };
    for (const Case& c : cases) {
        EXPECT_EQ(measurer.LineWidth(c.text), c.width) << c.text.toStdString();
    }
}

TEST(GlyphWidthTable, RefusesABadLineNamingIt) {
    struct Case {
        QByteArray bytes;
        int line;
    };
    const Case cases[] = {
        {"U+0041,6\nU+0042\n", 2},
        {"U+0041,6\n\nX+0042,6\n", 3},
        {"U+0041-U+0040,6\n", 1},
        {"U+110000,6\n", 1},
        {"U+0041,-1\n", 1},
        {"U+0041,six\n", 1},
        {"U+,6\n", 1},
        {"U+0041-U+0050,6\nU+0045,2\n", 0},
    };
    for (const Case& c : cases) {
        QString error;
        int line = -1;
        EXPECT_FALSE(GlyphWidthTable::Parse(c.bytes, 1, error, line)) << c.bytes.toStdString();
        EXPECT_EQ(line, c.line) << c.bytes.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
