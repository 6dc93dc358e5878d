#pragma once

#include <QString>
#include <QStringList>

// The doors git and a team use to share an edition: a data file shown as text
// for diffs, the merge drivers of data and state files, and the conflicts a
// merge left beside the data files.

// merge-file and merge-state: a side that is not a readable file of its kind,
// or data files of another shape; nothing was written.
inline constexpr int kExitMergeRefused = 2;

// lwtext textconv FILE: one line per entry, "<number>\t<text>", the text's
// backslashes, line breaks and tabs escaped, UTF-8 with LF line ends.
int TextconvCommand(const QString& command, QStringList args);
// lwtext merge-file BASE OURS THEIRS PATH: the merged table into OURS, the
// conflicts into PATH.conflicts; exit 1 when there are conflicts.
int MergeFileCommand(const QString& command, QStringList args);
// lwtext merge-state BASE OURS THEIRS: the merged records into OURS.
int MergeStateCommand(const QString& command, QStringList args);
// lwtext conflicts DIR: the unresolved conflicts of every data file as JSON.
int ConflictsCommand(const QString& command, QStringList args);
// lwtext resolve DIR FILE NO ours|theirs|--text TEXT: resolves one conflict.
int ResolveCommand(const QString& command, QStringList args);
