#pragma once

#include "EntryStates.h"

#include <QString>

// Three-way merge of state records, for a state file that another program
// (lwtext, a git pull, a synced copy of the work folder) changed while the
// editor held it: `base` is what the editor last read or wrote, `ours` what it
// holds now, `theirs` what the file holds now. Each entry is merged on its own,
// and within an entry its judgement (mark with the original it was given for)
// apart from its note:
// - a part changed on one side only takes that side's value;
// - a judgement changed on both sides takes ours (the editor's, just made);
// - a note changed on both sides keeps both words: ours, a line break, theirs
//   (a note cleared on one side and rewritten on the other keeps the rewrite).

// The note of both sides, as a merge keeps it.
QString JoinedNotes(const QString& ours, const QString& theirs);

// One entry. An empty record stands for no record.
StateRecord MergeRecord(const StateRecord& base, const StateRecord& ours,
                        const StateRecord& theirs);

// Every entry of the three.
EntryStates MergeStates(const EntryStates& base, const EntryStates& ours,
                        const EntryStates& theirs);
