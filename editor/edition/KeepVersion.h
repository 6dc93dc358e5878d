#pragma once

#include <QDateTime>
#include <QString>

// Keeping the previous version of an edition: before its originals or data
// files are replaced by a new game version, the work folder's data files,
// originals and state files are copied into
// <program folder>/versions/<edition> <yyyyMMdd-HHmmss>/, the old version
// that a carry-over reads.

inline constexpr char kVersionsFolderName[] = "versions";

// How much of an edition's work a replacement would reach: entries whose
// text differs from their original or that have a state record, and the
// data files holding them.
struct EditionWork {
    int texts = 0;
    int files = 0;

    bool Any() const { return texts > 0; }
};
EditionWork CountEditionWork(const QString& workFolder);

// The versions folder beside the work folder (its sibling in the program folder).
QString VersionsFolderOf(const QString& workFolder);

// Copies the data files, original files and state files of `workFolder` (not
// the history) into a new folder under VersionsFolderOf. Returns the new
// folder's absolute path, or an empty string when anything failed; a failed
// copy leaves no folder behind.
QString KeepVersion(const QString& workFolder, const QDateTime& now = QDateTime::currentDateTime());

// The newest kept version of `edition` under `versionsFolder`, or an empty
// string when there is none.
QString NewestKeptVersion(const QString& versionsFolder, const QString& edition);
