// The three-way merge of one data file's texts by entry number.
#include "TableMerge.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

constexpr uint32_t kLead = 7;
// TableWith lists its texts by hand, so this number must equal the length of that list.
constexpr int kEntries = 3;  // first, middle and last entry each get every case

// The index makes each key distinct: entry 0 gets 10 A0, entry 2 gets 12 A0. MakeTable numbers
// from 0, so tables with equally many texts get equal keys and differ in their texts alone.
TextEntry MakeEntry(int index, const QString& text) {
    TextEntry entry;
    entry.KeyLength = 2;
    entry.Key[0] = static_cast<uint8_t>(0x10 + index);
    entry.Key[1] = 0xA0;
    entry.Text = text;
    return entry;
}

// A word-keyed table of `texts`, each entry with its own key.
TextTable MakeTable(std::initializer_list<QString> texts) {
    TextTable table;
    table.Kind = WordKeyed;
    table.LeadValue = kLead;
    int index = 0;
    for (const QString& text : texts) {
        table.Append(MakeEntry(index++, text));
    }
    return table;
}

// A table of kEntries "same" texts with `text` at `position`.
TextTable TableWith(int position, const QString& text) {
    TextTable table =
        MakeTable({QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("same")});
    // The position must be below kEntries, as the entry is replaced in place and none is added.
    table.At(position).Text = text;
    return table;
}

// Puts each case at each position in turn, with unchanged entries around it, so a merge that mixes
// up its indexes fails even where the rule itself is right.
TEST(TableMergeTest, EachEntryFollowsTheThreeWayRules) {
    const QString none;
    const struct {
        const char* name;
        // On a conflict the merged text stays ours: base "a", ours "mine" and theirs "yours" give
        // "mine". Line ends count as a change, so "x\ny" against "x\r\ny" is an edit like any
        // other.
        QString base, ours, theirs, merged;
        bool conflict;
        // True only where their text alone moved away from the base. An equal change on both sides
        // does not count, since ours already holds that text.
        bool fromTheirs;
    } cases[] = {
        {"nobody changed it", "a", "a", "a", "a", false, false},
        {"changed on our side only", "a", "ours", "a", "ours", false, false},
        {"changed on their side only", "a", "a", "theirs", "theirs", false, true},
        {"changed alike on both sides", "a", "same text", "same text", "same text", false, false},
        {"changed differently on both sides", "a", "mine", "yours", "mine", true, false},
        {"ours changed back to its base text", "a", "a", "theirs", "theirs", false, true},
        {"theirs changed back to its base text", "a", "ours", "a", "ours", false, false},
        {"CR LF on our side against LF", "x\ny", "x\r\ny", "x\ny", "x\r\ny", false, false},
        {"CR LF on their side against LF", "x\ny", "x\ny", "x\r\ny", "x\r\ny", false, true},
        {"CR LF and LF of the same words differ", "old", "x\r\ny", "x\ny", "x\r\ny", true, false},
        {"CR LF on both sides alike", "x\ny", "x\r\ny", "x\r\ny", "x\r\ny", false, false},
        {"an empty base filled on their side", none, none, "filled", "filled", false, true},
        {"cleared on their side", "gone", "gone", none, none, false, true},
        {"cleared on our side", "gone", none, "gone", none, false, false},
        {"cleared here, rewritten there", "old", none, "new", none, true, false},
        {"an empty base filled differently", none, "mine", "yours", "mine", true, false},
        {"all empty", none, none, none, none, false, false},
    };
    for (const auto& c : cases) {
        for (int position = 0; position < kEntries; ++position) {
            SCOPED_TRACE(testing::Message() << c.name << ", entry " << position + 1);
            const TextTable base = TableWith(position, c.base);
            const TextTable ours = TableWith(position, c.ours);
            const TextTable theirs = TableWith(position, c.theirs);
            const TableMerge merge = MergeTables(base, ours, theirs);
            // Stops here on a refused merge, and below on a wrong count, because the loop indexes
            // the merged entries.
            ASSERT_TRUE(merge.ok);
            ASSERT_EQ(merge.merged.Count(), kEntries);
            for (int i = 0; i < kEntries; ++i) {
                EXPECT_EQ(merge.merged.At(i).Text,
                          i == position ? c.merged : QStringLiteral("same"));
            }
            // One entry at most differs between the sides, so the count can only be 0 or 1.
            EXPECT_EQ(merge.takenFromTheirs, c.fromTheirs ? 1 : 0);
            // A conflict carries the zero-based entry number and all three texts, so it can be
            // shown without going back to the tables.
            const QList<EntryConflict> expected =
                c.conflict ? QList<EntryConflict>{{position, c.base, c.ours, c.theirs}}
                           : QList<EntryConflict>{};
            EXPECT_EQ(merge.conflicts, expected);
        }
    }
}

// Covers the rules side by side in one table. Entry 1 changed on our side only, entry 2 on theirs
// only, entry 3 differently on both, entry 4 on neither and entry 5 alike on both.
TEST(TableMergeTest, EntriesMergeEachOnTheirOwnAndTheShapeIsOurs) {
    const TextTable base = MakeTable({"one", "two", "three", "four", "five"});
    const TextTable ours = MakeTable({"一", "two", "三", "four", "五"});
    const TextTable theirs = MakeTable({"one", "二", "3", "four", "五"});
    const TableMerge merge = MergeTables(base, ours, theirs);
    ASSERT_TRUE(merge.ok);
    const TextTable expected = MakeTable({"一", "二", "三", "four", "五"});
    ASSERT_EQ(merge.merged.Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) {
        EXPECT_EQ(merge.merged.At(i).Text, expected.At(i).Text) << i;
        EXPECT_EQ(merge.merged.At(i).Key, expected.At(i).Key) << i;
        EXPECT_EQ(merge.merged.At(i).KeyLength, expected.At(i).KeyLength) << i;
    }
    EXPECT_EQ(merge.merged.Kind, WordKeyed);
    EXPECT_EQ(merge.merged.LeadValue, kLead);
    // Only "二" counts: "五" is on both sides already, and for the third entry ours was kept.
    EXPECT_EQ(merge.takenFromTheirs, 1);
    // Index 2 is the third entry. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(merge.conflicts, (QList<EntryConflict>{{2, "three", "三", "3"}}));
}

// Each change alters one part of the shape: the entry count, a key byte, a key length, the layout
// or the lead value. A merge by entry number makes sense only when all of these agree.
TEST(TableMergeTest, TablesOfAnotherShapeAreRefused) {
    const TextTable table = MakeTable({"a", "b", "c"});
    const struct {
        const char* name;
        // The two KeyLength changes leave the key bytes alone, so a comparison of the bytes
        // without the length would miss them.
        std::function<void(TextTable&)> change;
    } cases[] = {
        {"an entry more", [](TextTable& t) { t.Append(MakeEntry(9, "d")); }},
        {"an entry less", [](TextTable& t) { t.Entries.removeLast(); }},
        {"a key byte of the first entry", [](TextTable& t) { t.At(0).Key[1] = 0xA1; }},
        {"a key byte of the last entry", [](TextTable& t) { t.At(2).Key[0] = 0x7F; }},
        {"a longer key, the added byte zero", [](TextTable& t) { t.At(1).KeyLength = 3; }},
        {"a shorter key", [](TextTable& t) { t.At(1).KeyLength = 1; }},
        {"another layout", [](TextTable& t) { t.Kind = NameKeyed; }},
        {"another lead value", [](TextTable& t) { t.LeadValue = kLead + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the changes from adding up.
        TextTable other = table;
        c.change(other);
        EXPECT_FALSE(SameTableShape(table, other));
        // Asked in both directions, since a comparison that walks only the first table's entries
        // would miss an extra one in the second.
        EXPECT_FALSE(SameTableShape(other, table));
        // Whichever side differs, nothing merges.
        for (int side = 0; side < 3; ++side) {
            SCOPED_TRACE(testing::Message() << "side " << side);
            TextTable sides[] = {table, table, table};
            // The other two sides still agree with each other, so the base, ours and theirs each
            // get a turn as the odd one out.
            sides[side] = other;
            const TableMerge merge = MergeTables(sides[0], sides[1], sides[2]);
            EXPECT_FALSE(merge.ok);
            // A refused merge lists no conflicts, so an empty list alone does not mean success; ok
            // has to be looked at first.
            EXPECT_TRUE(merge.conflicts.isEmpty());
        }
    }
    // Texts are no part of the shape.
    TextTable retranslated = table;
    retranslated.At(0).Text = QStringLiteral("A");
    EXPECT_TRUE(SameTableShape(table, retranslated));
    // Two tables without entries have the same shape, and merging three of them succeeds rather
    // than counting as a refusal.
    EXPECT_TRUE(SameTableShape(TextTable(), TextTable()));
    EXPECT_TRUE(MergeTables(TextTable(), TextTable(), TextTable()).ok);
}

}  // namespace
