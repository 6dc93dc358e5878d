#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` in one piece: the content goes to a file beside it
// and replaces `path` only once all of it was written. Returns false, and
// leaves the old file as it was, on any failure. Every file the editor keeps
// (data files, state files, journals, manifests) is written this way.
bool SaveFileSafely(const QString& path, const QByteArray& bytes);
