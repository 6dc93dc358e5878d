#pragma once

#include "TextTable.h"

#include <QList>
#include <QString>

// Three-way merge of one data file's texts by entry number, for a team whose
// translators changed the same tables: `base` is the file both started from,
// `ours` and `theirs` what each made of it. Per entry:
// - the same text on both sides (changed alike, or not at all) is kept;
// - a text changed on one side only takes that side's text;
// - texts changed differently on both sides are a conflict: the merged table
//   keeps ours, and the conflict lists all three texts.
// Texts are compared unit for unit (CR LF and LF differ), so an entry changed
// and then changed back to its base text counts as unchanged.

// One entry whose texts both sides changed differently.
struct EntryConflict {
    int position = 0;  // 0-based; files and messages number entries from 1
    QString base;
    QString ours;
    QString theirs;

    bool operator==(const EntryConflict&) const = default;
};

// Whether two tables are the same table of the game: same layout, leading
// value, entry count and key bytes entry by entry. Only such tables merge;
// anything else means a game update on one side, which carry-over handles.
bool SameTableShape(const TextTable& a, const TextTable& b);

struct TableMerge {
    bool ok = false;                 // false: the sides are not one table; nothing merged
    TextTable merged;                // ours, with theirs' one-sided changes taken
    int takenFromTheirs = 0;         // entries that took their text
    QList<EntryConflict> conflicts;  // in entry order
};

// Merges the three. Refused (ok false) unless all three have SameTableShape.
TableMerge MergeTables(const TextTable& base, const TextTable& ours, const TextTable& theirs);
