#pragma once

#include "TextTable.h"

#include <QString>

class QIODevice;
class Reporter;

// Recognises the layout from the first 12 bytes; leaves the device at its start.
DataFileKind DetectDataFileKind(QIODevice& file);

// Reads a whole data file into a fresh table. Returns 1 when a reader ran and 0
// when the file is unreadable, too short, empty or beyond the readers' limits;
// with an owner each failure is also reported to it (null = silent).
int ReadTextTable(Reporter* owner, QIODevice& file, TextTable& table);

// Writes the table at the device's current position. Returns 1 when every byte
// was written, 0 when a write failed or the table cannot be stored in its layout
// (a TaggedRun text holding a unit above 0x00FF); then nothing is written.
int WriteTextTable(QIODevice& file, const TextTable& table);

// The position of the first unit of `text` that a file of layout `kind` cannot
// store (TaggedRun keeps only 0x0000 to 0x00FF), or -1 when it can store all.
qsizetype FirstUnstorableUnit(DataFileKind kind, const QString& text);

// False when the table cannot be stored in its layout: a TaggedRun text holding
// a unit above 0x00FF. The writers refuse such a table.
bool CanWriteTextTable(const TextTable& table);

// Writes the table to `path` in one piece: the content goes to a file beside it
// and replaces `path` only once all of it was written. Returns false, and leaves
// the old file as it was, on any failure.
bool SaveTextTableFile(const QString& path, const TextTable& table);

// True when the bytes the writers make of the table read back as the same
// table. Nothing in a file names its layout: it is recognised again from the
// first 12 bytes, and each reader finds its own entry ends and limits, so
// edited texts can make a file that no longer opens as what was saved (a
// one-unit first text after no key word reads as NameKeyed). A data file is
// not replaced by such bytes. A table made in memory (Kind Empty) has no layout
// to keep; a table the writers refuse does not read back.
bool TableReadsBack(const TextTable& table);
