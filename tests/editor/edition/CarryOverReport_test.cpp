/*
 * Checks the HTML of the report in two steps: first the marking of what differs between two texts,
 * then a whole page made from a plan filled in by hand. The page is searched for exact runs of
 * cells, so both the wording and the order of the columns are fixed here.
 */
#include "CarryOverReport.h"

#include <gtest/gtest.h>

namespace {

TEST(CarryOverReportTest, MarksTheMiddleThatDiffers) {
    struct Case {
        QString oldText, newText, oldMarked, newMarked;
    };
    // The common start and end stay bare and only the middle is wrapped, after escaping. For "aaa"
    // and "aa" the common start already uses up the shorter text, so no common end may be counted
    // again: one "a" is left over in the old text and nothing in the new.
    const Case cases[] = {
        {"Potion of healing", "Potion of healing!", "Potion of healing",
         "Potion of healing<ins>!</ins>"},
        {"Open <the> gate", "Open a gate", "Open <del>&lt;the&gt;</del> gate",
         "Open <ins>a</ins> gate"},
        {"same", "same", "same", "same"},
        {"aaa", "aa", "aa<del>a</del>", "aa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkedDifference(c.oldText, c.newText, false), c.oldMarked);
        EXPECT_EQ(MarkedDifference(c.oldText, c.newText, true), c.newMarked);
    }
}

// The report speaks as the dialog does, and names where each moved text
// came from and why a text was left out.
TEST(CarryOverReportTest, ListsEverySectionEscaped) {
    CarryOverPlan plan;
    // Set apart from the entries below: three are counted as same though none is listed, so the
    // summary has to print these numbers and not count the list.
    plan.counts = {.same = 3,
                   .moved = 1,
                   .fuzzy = 1,
                   .newEntries = 1,
                   .unstorable = 1,
                   .ambiguous = 1,
                   .unused = 1};
    // Positions are 0-based here and shown from 1, so position 4 appears as "#5" in the page.
    plan.entries = {
        {"0001-0001_0_0.dat",
         0,
         CarryRule::Fuzzy,
         "Potion!",
         {"0001-0001_0_0.dat", 2, "Potion", "Trank"},
         {}},
        {"0001-0001_0_0.dat", 1, CarryRule::New, "<b>Brand new</b>", {}, {}},
        {"0002-0001_0_0.dat",
         4,
         CarryRule::Moved,
         "Dragon",
         {"0003-0001_0_0.dat", 0, "Dragon", "Lindwurm"},
         {"Drache"}},
        {"0004-0001_0_0.dat",
         1,
         CarryRule::Unstorable,
         "Bye",
         {"0004-0001_0_0.dat", 1, "Bye", ""},
         {},
         UnstorableReason::DoesNotReadBack},
    };
    plan.unused = {{"0009-0001_0_0.dat", 6, "Gone", "Weg & fort"}};
    const QString html = QString::fromUtf8(CarryOverReportHtml(plan, "old", "new"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    // Neighbouring cells are matched as one string, which ties each text to its own place, source
    // and reason; separate searches would also pass with the rows mixed up.
    for (const char* part :
         {"<td>同じ位置</td><td>3</td>", "<td>移動</td><td>1</td>",
          "<td>うち訳が複数</td><td>1</td>", "<td>保存できない</td><td>1</td>",
          "<td>使われない前の訳</td><td>1</td>", "Potion<ins>!</ins>", "<td>Trank</td>",
          "<td>0001-0001_0_0.dat #2</td><td>&lt;b&gt;Brand new&lt;/b&gt;</td>",
          "<h2>移動したテキスト</h2>",
          "<td>0002-0001_0_0.dat #5</td><td>Dragon</td><td>Lindwurm</td>"
          "<td>0003-0001_0_0.dat #1</td>",
          "<td>Lindwurm</td><td><div>Drache</div></td>",
          "<td>0004-0001_0_0.dat #2</td><td>Bye</td><td></td><td>0004-0001_0_0.dat #2</td>"
          "<td>書き込むと同じテキストとして読み戻せません（前後とつながるなど）</td>",
          "<td>Weg &amp; fort</td>"}) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;
    }
    EXPECT_FALSE(html.contains("<b>Brand"));
    // With the brackets these match only a whole cell or heading, so the words may still occur
    // inside a longer text or an attribute.
    for (const char* english : {">same<", ">moved<", ">unused<", ">unstorable<"}) {
        EXPECT_FALSE(html.contains(QLatin1String(english))) << english;
    }
}

}  // namespace
