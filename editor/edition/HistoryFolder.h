#pragma once

// The folders of the history of bulk operations as the file system holds them,
// handled without ever following a link: the records listed, a record removed,
// and whether a record without a manifest still has a writer at work.

#include <QDateTime>
#include <QFileInfoList>
#include <QString>

class Reporter;

// <work folder>/.history
QString HistoryFolderOf(const QString& workFolder);

// Whether `path` is a symbolic link, a junction or a shortcut (which exists or not).
bool IsLinkPath(const QString& path);

// Tells `reporter` (when given) that the link `path` was left alone.
void ReportLinkLeftAlone(Reporter* reporter, const QString& path);

// The record folders of .history, in name order; links (and .history itself
// being one) are passed over and reported.
QFileInfoList HistoryRecordFolders(const QString& workFolder, Reporter* reporter);

// Removes a record's folder without following a link: the manifest first, so
// a half-removed record is never listed; a link or a folder met inside is left
// (a link is reported), and the record's folder then stays too.
void RemoveHistoryRecord(const QString& path, Reporter* reporter);

// Whether a record folder without a manifest may still be written by someone:
// its writer's lock is held, or it has none yet and was changed within the
// last hour before `now`.
bool RecordWriterAtWork(const QFileInfo& folder, const QDateTime& now);
