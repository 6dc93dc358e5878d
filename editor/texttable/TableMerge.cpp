/*
 * Merges two changed versions of a table against their common base, entry by entry, once both are
 * known to hold the same keys at the same positions. The result starts as a copy of ours, so only
 * texts that theirs alone changed are written into it, and conflicts are just listed.
 */
#include "TableMerge.h"

#include <algorithm>

namespace {

bool SameKey(const TextEntry& a, const TextEntry& b) {
    // The length limit keeps the comparison inside the Key arrays; as the lengths are equal,
    // testing one covers both.
    if (a.KeyLength != b.KeyLength || a.KeyLength > TextEntry::kMaxKeyLength) {
        return false;
    }
    return std::equal(a.Key.begin(), a.Key.begin() + a.KeyLength, b.Key.begin());
}

}  // namespace

bool SameTableShape(const TextTable& a, const TextTable& b) {
    if (a.Kind != b.Kind || a.LeadValue != b.LeadValue || a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (!SameKey(a.At(i), b.At(i))) {
            return false;
        }
    }
    return true;
}

TableMerge MergeTables(const TextTable& base, const TextTable& ours, const TextTable& theirs) {
    TableMerge result;
    // Both sides match the base, so one index is valid in all three tables.
    if (!SameTableShape(base, ours) || !SameTableShape(base, theirs)) {
        return result;
    }
    result.ok = true;
    result.merged = ours;
    for (int i = 0; i < base.Count(); ++i) {
        const QString& baseText = base.At(i).Text;
        const QString& ourText = ours.At(i).Text;
        const QString& theirText = theirs.At(i).Text;
        if (theirText == ourText || theirText == baseText) {
            continue;  // nothing to take: alike, or changed on our side only
        }
        if (ourText == baseText) {
            result.merged.At(i).Text = theirText;
            ++result.takenFromTheirs;
            continue;
        }
        result.conflicts.append(EntryConflict{i, baseText, ourText, theirText});
    }
    return result;
}
