#include "LineBreakForms.h"

#include <gtest/gtest.h>

namespace {

TEST(LineBreakForms, CountsEachFormAndFindsTheFirst) {
    const struct {
        QString text;
        int crLf, lf, cr;
        QString first;
    } cases[] = {
        {"", 0, 0, 0, ""},
        {"ab", 0, 0, 0, ""},
        {"a\r\nb\nc\rd", 1, 1, 1, "\r\n"},
        {"a\n\rb", 0, 1, 1, "\n"},  // LF CR is two breaks
        {"\r\r\n", 1, 0, 1, "\r"},
        {"x\r", 0, 0, 1, "\r"},
        {QStringLiteral("a\u2029b\u2028c"), 0, 0, 0, ""},  // no line breaks to the game
    };
    for (const auto& c : cases) {
        const BreakCounts counts = CountBreakForms(c.text);
        EXPECT_EQ(counts.crLf, c.crLf) << c.text.toStdString();
        EXPECT_EQ(counts.lf, c.lf) << c.text.toStdString();
        EXPECT_EQ(counts.cr, c.cr) << c.text.toStdString();
        EXPECT_EQ(FirstBreak(c.text), c.first) << c.text.toStdString();
    }
}

TEST(LineBreakForms, MostCommonBreakOfATable) {
    const struct {
        QStringList texts;
        QString expected;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, ""},
        {{"a\nb", "c\r\nd", "e\nf"}, "\n"},
        {{"a\r\nb\r\n", "c\nd\n", "e\rf"}, "\r\n"},  // a tie: CR LF first
        {{"a\nb", "c\rd"}, "\n"},                    // a tie: LF before CR
        {{"a\rb\r", "c\nd"}, "\r"},
    };
    for (const auto& c : cases) {
        TextTable table;
        for (const QString& text : c.texts) {
            table.Append(TextEntry{0, {}, text});
        }
        EXPECT_EQ(MostCommonBreak(table), c.expected) << c.texts.join('|').toStdString();
    }
}

// A typed break follows the original, then the current text, then the file,
// and is CR LF when none of them has a break.
TEST(LineBreakForms, TypedBreakTakesTheFirstFormFoundInOrder) {
    const struct {
        QString original;
        QString current;
        QString fileBreak;
        QString expected;
    } cases[] = {
        {"a\r\nb\nc", "x\ny", "\n", "\r\n"},
        {"a\rb", "x\r\ny", "\n", "\r"},
        {"ab", "x\ny\r\nz", "\r\n", "\n"},
        {"", "x\ry", "\n", "\r"},
        {"ab", "xy", "\n", "\n"},
        {"ab", "xy", "\r", "\r"},
        {"ab", "xy", "", "\r\n"},
        {"", "", "", "\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypedBreak(c.original, c.current, c.fileBreak), c.expected)
            << c.original.toStdString() << " / " << c.current.toStdString();
    }
}

}  // namespace
