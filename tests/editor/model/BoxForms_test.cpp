/*
 * Checks the way from the typed fields of a BoxForm to the BoxProfile that is saved, and back.
 * BoxesOfForms takes a whole list and returns either all boxes or none, with a problem text;
 * FormOf turns a box into a form again. UnreadableBoxesText is checked apart, for the message
 * about a file that could not be read.
 */
#include "BoxForms.h"

#include <gtest/gtest.h>

namespace {

// A form that is accepted as it stands, with a width table and no font. The tests change single
// fields of it, so a refusal can only come from that change.
BoxForm TableForm() {
    BoxForm form;
    form.box.files = QStringLiteral("*.dat");
    form.box.widths = QStringLiteral("widths.csv");
    form.box.defaultWidth = 12;
    form.box.width = 320;
    form.box.lines = 2;
    return form;
}

// An empty range gives 0 and 0, a single number stands for both ends, and blanks around a range or
// an "=" are ignored. Splitting at the last "=" lets a code contain one: "%==10" is the code "%="
// with width 10.
TEST(BoxFormsTest, TheTypedRangeAndFixedWidthsBecomeTheBoxesFields) {
    const struct {
        QString entries;
        QString fixed;
        int first;
        int last;
        QMap<QString, int> widths;
    } cases[] = {
        {"", "", 0, 0, {}},
        {" 1-40 ", "%s=96\n\n%d = 24\n", 1, 40, {{"%s", 96}, {"%d", 24}}},
        {"7", "", 7, 7, {}},
        // The code is what stands before the last "=".
        {"", "%==10", 0, 0, {{"%=", 10}}},
    };
    for (const auto& c : cases) {
        BoxForm form = TableForm();
        form.entries = c.entries;
        form.fixed = c.fixed;
        QString problem;
        const std::optional<QList<BoxProfile>> boxes = BoxesOfForms({form}, problem);
        ASSERT_TRUE(boxes.has_value()) << problem.toStdString();
        EXPECT_EQ((*boxes)[0].firstEntry, c.first) << c.entries.toStdString();
        EXPECT_EQ((*boxes)[0].lastEntry, c.last) << c.entries.toStdString();
        EXPECT_EQ((*boxes)[0].fixed, c.widths) << c.fixed.toStdString();
        // The form of what is saved shows the same again.
        const BoxForm again = FormOf((*boxes)[0]);
        // Compares boxes and not forms, since the text may be laid out differently, for instance
        // without the blank line between two codes.
        EXPECT_EQ(BoxesOfForms({again}, problem), boxes);
    }
}

TEST(BoxFormsTest, AFormTheFileWouldNotReadBackIsRefusedNamingItsBoxAndField) {
    const struct {
        const char* what;
        void (*change)(BoxForm&);
        // The problem quotes either the typed text or the field's name. A backwards range such as
        // 5-3 can be parsed, so it is the field that is named.
        const char* named;
    } cases[] = {
        {"range text", [](BoxForm& f) { f.entries = "1-x"; }, "\"1-x\""},
        {"range from 0", [](BoxForm& f) { f.entries = "0-4"; }, "\"0-4\""},
        {"range backwards", [](BoxForm& f) { f.entries = "5-3"; }, "\"entries\""},
        {"fixed without width", [](BoxForm& f) { f.fixed = "%s"; }, "\"%s\""},
        {"fixed without code", [](BoxForm& f) { f.fixed = "=5"; }, "\"=5\""},
        {"no files", [](BoxForm& f) { f.box.files.clear(); }, "\"files\""},
        {"no width", [](BoxForm& f) { f.box.width = 0; }, "\"width\""},
        {"no lines", [](BoxForm& f) { f.box.lines = 0; }, "\"lines\""},
        {"no table", [](BoxForm& f) { f.box.widths.clear(); }, "\"widths\""},
        {"font without size",
         [](BoxForm& f) {
             f.box.font = "game.ttf";
             f.box.size = 0;
         },
         "\"size\""},
    };
    // The first form is good and only the second is broken. The whole list is still refused, and
    // the problem must name box 2, so boxes are counted from 1.
    for (const auto& c : cases) {
        BoxForm second = TableForm();
        c.change(second);
        QString problem;
        EXPECT_EQ(BoxesOfForms({TableForm(), second}, problem), std::nullopt) << c.what;
        EXPECT_TRUE(problem.contains("2")) << c.what << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.named)))
            << c.what << ": " << problem.toStdString();
    }
}

// The font decides which kind a box is. With a font, the table name and the default width of 12
// are cleared; without one, the typed size of 24 becomes 0. Such leftovers are dropped silently
// and are no reason to refuse the form.
TEST(BoxFormsTest, AFontBoxKeepsNoTableAndATableBoxNoSize) {
    BoxForm font = TableForm();
    font.box.font = "game.ttf";
    font.box.size = 24;
    BoxForm table = TableForm();
    table.box.size = 24;
    QString problem;
    const std::optional<QList<BoxProfile>> boxes = BoxesOfForms({font, table}, problem);
    ASSERT_TRUE(boxes.has_value()) << problem.toStdString();
    EXPECT_TRUE((*boxes)[0].widths.isEmpty());
    EXPECT_EQ((*boxes)[0].defaultWidth, 0);
    EXPECT_EQ((*boxes)[1].size, 0);
}

TEST(BoxFormsTest, AnUnreadableFileIsNamedWithItsLine) {
    BoxProfileRead read;
    // Set by hand, so the message is tested without a broken file on disk; the folder is only a
    // name here.
    read.status = BoxProfileRead::Status::Unreadable;
    read.error = "garbage at the end of the document";
    read.line = 3;
    const QString text = UnreadableBoxesText("/work", read);
    EXPECT_TRUE(text.contains("lorewright-boxes.json")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3行目"))) << text.toStdString();
    EXPECT_TRUE(text.contains(read.error)) << text.toStdString();
}

}  // namespace
