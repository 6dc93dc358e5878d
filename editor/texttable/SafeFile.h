#pragma once

#include <QByteArray>
#include <QString>

class QFileInfo;

// Writes `bytes` to `path` in one piece: the content goes to a file beside it
// and replaces `path` only once all of it was written and flushed to the disk.
// Returns false, and leaves the old file as it was, on any failure. Every file
// the editor keeps (data files, state files, journals, manifests) is written
// this way. A `path` that is a symbolic link (or a junction) is refused with
// nothing written: the writer would otherwise replace the file it points to,
// which may lie outside the work folder.
bool SaveFileSafely(const QString& path, const QByteArray& bytes);

// A symbolic link, a junction or a shortcut: an entry the editor never reads,
// writes or removes through.
bool IsFileSystemLink(const QFileInfo& info);

// Copies `from` into the new file `to` (which must not exist yet), its bytes
// flushed to the disk before it returns. Refuses a link at either end.
bool CopyFileSynced(const QString& from, const QString& to);

// Flushes a folder's entries (files made, renamed or removed in it) to the
// disk. Nothing to do on Windows, where the file system journals them.
bool SyncFolder(const QString& folder);
