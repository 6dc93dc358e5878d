#pragma once

#include "TableMerge.h"

#include <QByteArray>
#include <QList>
#include <QString>

// X.dat.conflicts: the entries of data file X.dat that a merge could not
// decide, kept beside it until the translator resolves them, as UTF-8 JSON
//   {"version": 1, "entries": [{"no": N, "base": "...", "ours": "...",
//                               "theirs": "..."}]}
// in entry order, each number once. The data file meanwhile holds ours. The
// file is never shared (git ignores it, the packer lists only data files) and
// goes when its last entry is resolved.

inline constexpr char kConflictFileSuffix[] = ".conflicts";
inline constexpr int kConflictFileVersion = 1;

// The conflict file of the data file at `dataFilePath`.
QString ConflictFilePathOf(const QString& dataFilePath);

enum class ConflictFileRead {
    Absent,      // no conflict file: nothing to resolve
    Read,        // conflicts read
    Unreadable,  // there, but not a conflict file this program understands
};

// Parses the bytes of a conflict file. Refuses (Unreadable) bad JSON, another
// version, an entry without a number of 1 or more or without its three texts,
// an unknown field, or a number given twice. `conflicts` is filled only on
// success, in entry order.
ConflictFileRead ParseConflictFile(const QByteArray& bytes, QList<EntryConflict>& conflicts);
// Reads `path`; Absent when there is no such file.
ConflictFileRead ReadConflictFile(const QString& path, QList<EntryConflict>& conflicts);

// The bytes of the conflict file of `conflicts` (not empty), in entry order.
QByteArray SerializeConflictFile(const QList<EntryConflict>& conflicts);
// Writes `conflicts` to `path` through the safe writer, or removes the file
// when the list is empty. False when the write or the removal failed.
bool WriteConflictFile(const QString& path, const QList<EntryConflict>& conflicts);

// The conflicts of a later merge joined with those still unresolved: a
// position in `later` replaces the old one, the others stay.
QList<EntryConflict> JoinConflicts(const QList<EntryConflict>& unresolved,
                                   const QList<EntryConflict>& later);
