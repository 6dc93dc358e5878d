// The three-way merge of state records: the editor's records against what
// another program wrote to the state file since the editor last read or wrote it.
#include "StateMerge.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kOld = OriginalTextHash(QStringLiteral("Potion"));
const QByteArray kNew = OriginalTextHash(QStringLiteral("Potions"));

// The original defaults to kOld, so a row names an original just where a side has moved on to
// kNew.
StateRecord Record(EntryMark mark, const char* note, const QByteArray& original = kOld) {
    return StateRecord{original, mark, QString::fromUtf8(note)};
}

// Stands for "no record" in the table below, where a null result of Find is also compared as this
// value.
const StateRecord kNone;
constexpr EntryMark N = EntryMark::None;
constexpr EntryMark T = EntryMark::Translated;
constexpr EntryMark R = EntryMark::Review;

// The mark, together with its original, and the note are merged apart. A part that one side left
// as in base comes from the other side. Where both changed it, our mark wins and the notes are
// joined. So with base (R, ""), ours (T, "", kNew) and theirs (R, "why"), the mark and kNew come
// from ours and the note from theirs: (T, "why", kNew).
TEST(StateMergeTest, EachPartTakesTheSideThatChangedIt) {
    // When both sides rewrote the note, the base text is not kept: "x" is gone from "mine\nyours".
    // Clearing a note counts as changing it to empty, and joining empty with "y" gives "y", which
    // is why a rewrite survives a removal on the other side.
    const struct {
        const char* name;
        StateRecord base, ours, theirs, merged;
    } cases[] = {
        {"nobody changed it", Record(T, "a"), Record(T, "a"), Record(T, "a"), Record(T, "a")},
        {"only theirs: a note added", Record(T, ""), Record(T, ""), Record(T, "lwtext"),
         Record(T, "lwtext")},
        {"only ours: a mark", Record(N, "n"), Record(R, "n"), Record(N, "n"), Record(R, "n")},
        {"ours the mark, theirs the note", Record(N, "old"), Record(T, "old"), Record(N, "new"),
         Record(T, "new")},
        {"both marked, differently: ours", Record(N, "n"), Record(T, "n"), Record(R, "n"),
         Record(T, "n")},
        {"both wrote notes: both kept, ours first", Record(N, "x"), Record(N, "mine"),
         Record(N, "yours"), Record(N, "mine\nyours")},
        {"both wrote the same note", Record(N, "x"), Record(N, "same"), Record(N, "same"),
         Record(N, "same")},
        {"a record made on disk only", kNone, kNone, Record(R, "git"), Record(R, "git")},
        {"a record removed on disk only", Record(T, "n"), Record(T, "n"), kNone, kNone},
        {"a record removed here only", Record(T, "n"), kNone, Record(T, "n"), kNone},
        {"cleared here, rewritten there: the rewrite stays", Record(N, "x"), kNone, Record(N, "y"),
         Record(N, "y")},
        // The disk's record went; the note made here needs its original to be stored.
        {"a note here, the record gone there", Record(T, ""), Record(T, "note"), kNone,
         Record(N, "note")},
        // A renewed judgement travels with its original.
        {"renewed on disk for a new original", Record(R, "n"), Record(R, "n"), Record(T, "n", kNew),
         Record(T, "n", kNew)},
        {"renewed here, noted there", Record(R, ""), Record(T, "", kNew), Record(R, "why"),
         Record(T, "why", kNew)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeRecord(c.base, c.ours, c.theirs), c.merged);
        // Told apart from the single-record rule: a record of the three states.
        EntryStates base, ours, theirs;
        // Index 5 has no meaning of its own; it only has to be the same in the three states and in
        // Find.
        base.Put(5, c.base);
        ours.Put(5, c.ours);
        theirs.Put(5, c.theirs);
        const EntryStates merged = MergeStates(base, ours, theirs);
        const StateRecord* found = merged.Find(5);
        EXPECT_EQ(found != nullptr ? *found : kNone, c.merged);
        // The comparison above cannot tell a missing record from a stored empty one, since both
        // equal kNone. This line can: a record that is kept must have an original.
        EXPECT_TRUE(found == nullptr || !found->original.isEmpty());
    }
}

TEST(StateMergeTest, EntriesMergeEachOnTheirOwn) {
    EntryStates base;
    base.Put(0, Record(T, ""));
    base.Put(1, Record(N, "keep"));
    base.Put(2, Record(R, "gone on disk"));
    // Both sides start as copies of base, so an entry not touched below counts as unchanged on
    // that side.
    EntryStates ours = base;
    ours.Put(0, Record(R, ""));      // marked here
    ours.Put(3, Record(T, "mine"));  // new here
    EntryStates theirs = base;
    theirs.Put(1, Record(N, "edited by lwtext"));
    theirs.Remove(2);
    theirs.Put(4, Record(N, "from a pull"));

    // Entries 0 and 3 come from ours, 1 and 4 from theirs. Entry 2 is absent because theirs
    // removed it and ours left it alone.
    EntryStates expected;
    expected.Put(0, Record(R, ""));
    expected.Put(1, Record(N, "edited by lwtext"));
    expected.Put(3, Record(T, "mine"));
    expected.Put(4, Record(N, "from a pull"));
    EXPECT_EQ(MergeStates(base, ours, theirs), expected);
    // One side unchanged: the other side whole.
    EXPECT_EQ(MergeStates(base, base, theirs), theirs);
    // Here the disk is the unchanged side, so the entry added and the mark set in ours must both
    // survive.
    EXPECT_EQ(MergeStates(base, ours, base), ours);
}

// The line break goes in just between two notes that have text, so an empty side adds no blank
// line.
TEST(StateMergeTest, JoinedNotesKeepEveryWord) {
    EXPECT_EQ(JoinedNotes("a", "b"), QStringLiteral("a\nb"));
    EXPECT_EQ(JoinedNotes("", "b"), QStringLiteral("b"));
    EXPECT_EQ(JoinedNotes("a", ""), QStringLiteral("a"));
}

}  // namespace
