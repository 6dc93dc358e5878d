#include "StateMerge.h"

#include <QSet>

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
    QSet<int> positions;
    for (const EntryStates* side : {&base, &ours, &theirs}) {
        for (auto it = side->Records().cbegin(); it != side->Records().cend(); ++it) {
            positions.insert(it.key());
        }
    }
    EntryStates merged = ours;
    const StateRecord none;
    for (const int position : positions) {
        const StateRecord* b = base.Find(position);
        const StateRecord* o = ours.Find(position);
        const StateRecord* t = theirs.Find(position);
        merged.Put(position, MergeRecord(b != nullptr ? *b : none, o != nullptr ? *o : none,
                                         t != nullptr ? *t : none));
    }
    return merged;
}
