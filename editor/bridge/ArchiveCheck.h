#pragma once

#include <QString>

// What reading an archive back found.
struct ArchiveCheckResult {
    bool ok = false;
    // The data file whose chunk differs, cannot be read back or is missing;
    // empty when the fault is not one file's (a broken header, a stray chunk).
    QString dataFile;
};

// Reads the archive that a pack of `workFolder` just wrote and compares it with
// the data files it was packed from: every data file the pack takes (see
// ListPackedDataFiles) must have exactly one chunk, in archive order, with its
// numbers, its size, and bytes that inflate to the file's bytes; nothing may
// follow the last chunk.
ArchiveCheckResult CheckPackedArchive(const QString& archivePath, const QString& workFolder);
