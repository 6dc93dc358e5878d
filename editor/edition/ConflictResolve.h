#pragma once

#include "ConflictFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// The conflicts a merge left in a work folder (X.dat.conflicts beside data
// file X.dat, which holds our text meanwhile) and resolving them one by one.
// Shared by lwtext and the editor's dialogs; never reports, never asks.

// One unresolved entry of one data file.
struct FolderConflict {
    QString file;  // the data file's name in the folder
    EntryConflict conflict;

    bool operator==(const FolderConflict&) const = default;
};

struct FolderConflicts {
    QList<FolderConflict> conflicts;  // in data file order, then entry order
    QStringList unreadable;           // data files whose conflict file did not read
};

// The conflicts of every listed data file of `folder`.
FolderConflicts ListFolderConflicts(const QString& folder);

// What a resolved entry takes: the text recorded as ours or as theirs, or one
// the translator wrote.
enum class ConflictChoice { Ours, Theirs, Text };

enum class ResolveResult {
    Resolved,
    NoSuchFile,      // not a listed data file of the folder
    NoSuchConflict,  // the file has no unresolved conflict at that entry
    ConflictFileUnreadable,
    DataFileUnreadable,
    OtherShape,   // the data file has fewer entries than the conflict names
    Unstorable,   // the data file could not store the text (or would not read back)
    WriteFailed,  // the data file or the conflict file could not be written
};

struct ConflictResolution {
    ResolveResult result = ResolveResult::NoSuchFile;
    int left = 0;  // the file's conflicts still unresolved after this one
};

// Puts the chosen text into entry `position` (0-based) of data file `name` of
// `folder` and removes the entry from its conflict file, which goes with its
// last entry. The data file is rewritten only when its text changes. Nothing
// is written unless the result is Resolved (a failed conflict file write
// after the data file was written leaves the entry listed, to be resolved
// again).
ConflictResolution ResolveConflict(const QString& folder, const QString& name, int position,
                                   ConflictChoice choice, const QString& text = QString());

// Removes entry `position` from the conflict file of the data file at
// `dataFilePath` without touching the data file, for an editor that saves the
// resolved text itself. Resolved, NoSuchConflict, ConflictFileUnreadable or
// WriteFailed.
ConflictResolution DropConflict(const QString& dataFilePath, int position);
