#pragma once

#include "EntryStates.h"

#include <QByteArray>
#include <QString>

// X.dat.state: the records of EntryStates as UTF-8 JSON,
//   {"version": 1, "entries": [{"no": N, "original": "<sha-256 hex>",
//                               "state": "translated" | "review", "note": "..."}]}
// listing only entries with a state or a note, in entry order. Teams keep work
// folders in git, so the file is written the same way every time (entry
// order, keys sorted, indented) and a merge that breaks it is refused, never
// overwritten.

inline constexpr char kStateFileSuffix[] = ".state";
inline constexpr int kStateFileVersion = 1;

// The state file of the data file at `dataFilePath`.
QString StateFilePathOf(const QString& dataFilePath);

enum class StateFileRead {
    Absent,      // no state file: no records
    Read,        // records read
    Unreadable,  // there, but not a state file this program understands
};

// Parses the bytes of a state file. Refuses (Unreadable) bad JSON, a version
// other than 1, an entry without a number of 1 or more, without a 64-digit
// hash, with an unknown state or field, with neither state nor note, or a
// number given twice. `states` is filled only on success.
StateFileRead ParseStateFile(const QByteArray& bytes, EntryStates& states);
// Reads `path`; Absent when there is no such file.
StateFileRead ReadStateFile(const QString& path, EntryStates& states);
// The same, keeping the bytes read in `bytes` (empty when Absent), so that a
// later look at the file can tell whether it changed without parsing it.
StateFileRead ReadStateFile(const QString& path, EntryStates& states, QByteArray& bytes);
// Only the bytes: Absent (none), Read (the file's bytes, not parsed) or
// Unreadable (the file is there but could not be read).
StateFileRead ReadStateFileBytes(const QString& path, QByteArray& bytes);

// The bytes of the state file of `states` (not empty).
QByteArray SerializeStateFile(const EntryStates& states);
// Writes `states` to `path` through the safe writer, or removes the file when
// there is no record left. False when the write or the removal failed.
bool WriteStateFile(const QString& path, const EntryStates& states);
// The same for bytes made by SerializeStateFile; empty bytes remove the file.
bool WriteStateFileBytes(const QString& path, const QByteArray& bytes);
