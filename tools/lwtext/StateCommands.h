#pragma once

#include <QString>
#include <QStringList>

// lwtext mark DIR FILE NO translated|review|clear, lwtext note DIR FILE NO
// TEXT and lwtext notes DIR: the states and notes kept beside the data files.
// The first two exit 0 when done, 1 when the folder, the file or the entry is
// missing (or the state file cannot be read or written), 2 on bad usage.
int MarkCommand(const QString& command, QStringList args);
int NoteCommand(const QString& command, QStringList args);
// Prints {"notes": [{"file", "no", "note", "stale"}]} for every listed data
// file of DIR, in list and entry order.
int NotesCommand(const QString& command, QStringList args);
