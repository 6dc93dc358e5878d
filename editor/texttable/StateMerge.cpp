#include "StateMerge.h"

namespace {

// The part of a record that says what the entry is, judged against one original.
bool SameJudgement(const StateRecord& a, const StateRecord& b) {
    return a.mark == b.mark && a.original == b.original;
}

QString MergedNote(const QString& base, const QString& ours, const QString& theirs) {
    if (ours == base) {
        return theirs;
    }
    if (theirs == base || theirs == ours) {
        return ours;
    }
    return JoinedNotes(ours, theirs);
}

}  // namespace

QString JoinedNotes(const QString& ours, const QString& theirs) {
    if (ours.isEmpty()) {
        return theirs;
    }
    if (theirs.isEmpty()) {
        return ours;
    }
    return ours + u'\n' + theirs;
}

StateRecord MergeRecord(const StateRecord& base, const StateRecord& ours,
                        const StateRecord& theirs) {
    const StateRecord& judged = SameJudgement(ours, base) ? theirs : ours;
    StateRecord merged;
    merged.mark = judged.mark;
    merged.original = judged.original;
    merged.note = MergedNote(base.note, ours.note, theirs.note);
    // A note kept from a side whose judgement went still needs the original it
    // was written for, or the record could not be stored.
    if (merged.original.isEmpty() && !merged.IsEmpty()) {
        for (const StateRecord* side : {&ours, &theirs, &base}) {
            if (!side->original.isEmpty()) {
                merged.original = side->original;
                break;
            }
        }
    }
    return merged;
}

EntryStates MergeStates(const EntryStates& base, const EntryStates& ours,
                        const EntryStates& theirs) {
    // The usual cases, one side unchanged, cost one comparison.
    if (theirs == base) {
        return ours;
    }
    if (ours == base) {
        return theirs;
    }
    // The three maps are walked in step, in entry order, so the result is
    // built at its end: no lookups, no search for the place of an insert.
    using Iterator = QMap<int, StateRecord>::const_iterator;
    const QMap<int, StateRecord>* maps[] = {&base.Records(), &ours.Records(), &theirs.Records()};
    Iterator at[] = {maps[0]->cbegin(), maps[1]->cbegin(), maps[2]->cbegin()};
    const StateRecord none;
    EntryStates merged;
    for (;;) {
        int position = -1;
        for (int side = 0; side < 3; ++side) {
            if (at[side] != maps[side]->cend() && (position < 0 || at[side].key() < position)) {
                position = at[side].key();
            }
        }
        if (position < 0) {
            break;
        }
        const StateRecord* records[3];
        for (int side = 0; side < 3; ++side) {
            const bool here = at[side] != maps[side]->cend() && at[side].key() == position;
            records[side] = here ? &at[side].value() : &none;
            if (here) {
                ++at[side];
            }
        }
        merged.PutLast(position, MergeRecord(*records[0], *records[1], *records[2]));
    }
    return merged;
}
