#pragma once

#include "EntryStates.h"
#include "TableMerge.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class Reporter;

// Merging whole work folders, for a team that passes copies of an edition
// around instead of sharing a repository: `base` is the copy both translators
// started from, `ours` the folder that takes the result, `theirs` the other
// translator's copy. Each data file of ours is merged with the same file of
// the other two as git's driver merges it: texts with MergeTables, state files
// with MergeStates, and texts both changed differently listed in
// X.dat.conflicts beside the data file (joined with those still unresolved
// there) while the data file keeps ours.
//
// Only copies of the same game version merge: every data file met in all
// three folders must have the same original texts (X.dat.org) and the same
// table shape on all three sides. Anything else, and any side that cannot be
// read, refuses the whole merge before a byte is written.
//
// A data file of ours that base or theirs lacks is left as ours and named in
// the plan; a data file only theirs has is not taken (ours is a whole edition:
// a file it lacks is not one the translators share) and is named too.

// One data file of ours that the merge changes.
struct MergedFile {
    QString name;
    TextTable table;                 // ours with theirs' one-sided changes
    EntryStates states;              // the merged state records
    QList<EntryConflict> conflicts;  // what X.dat.conflicts will hold (old and new)
    bool tableChanged = false;
    bool statesChanged = false;
    bool conflictsChanged = false;
};

struct FolderMergePlan {
    // Why nothing may be merged, naming the file and the folder; empty when
    // the merge can go ahead.
    QString refusal;
    QList<MergedFile> files;   // in name order
    QStringList notInBase;     // data files of ours that base lacks: left as ours
    QStringList notInTheirs;   // data files of ours that theirs lacks: left as ours
    QStringList onlyInTheirs;  // data files ours lacks: not taken
    // Data files whose conflict file in theirs still lists conflicts: the other
    // translator's undecided entries, which the merge does not take over.
    QStringList unresolvedInTheirs;
    int merged = 0;     // entries that took their text
    int conflicts = 0;  // entries both sides changed differently, in this merge

    bool Refused() const { return !refusal.isEmpty(); }
};

// Reads the three folders and works out the merge; writes nothing.
FolderMergePlan PlanFolderMerge(const QString& base, const QString& ours, const QString& theirs);

enum class FolderMergeStatus {
    Merged,
    NothingToMerge,  // the plan changes no file; nothing was written or recorded
    Refused,         // the plan was refused; nothing was written
    HistoryFailed,   // the files could not be kept in the history: none was written
    WriteFailed,     // some files could not be written (failedFiles); the others were
};

struct FolderMergeOutcome {
    FolderMergeStatus status = FolderMergeStatus::NothingToMerge;
    QString historyId;  // the "merge" operation in the history of bulk operations
    QStringList failedFiles;
};

// Records the changed data files and their state files in the history as one
// "merge" operation, writes each table (its old bytes to X.dat.bak) and state
// file, then the conflict files. Links met by the history go to `reporter`.
FolderMergeOutcome ApplyFolderMerge(const QString& ours, const FolderMergePlan& plan,
                                    Reporter* reporter = nullptr);

// "統合すると、N件のテキストを相手から取り込みます（競合 C件、Mファイル）。よろしいですか？"
QString FolderMergeQuestion(const FolderMergePlan& plan);
// The lines that name the data files the merge leaves as they are because a
// folder lacks them; empty when there are none.
QStringList FolderMergeNotes(const FolderMergePlan& plan);
