#pragma once

#include "ArchiveCheck.h"

#include <QString>

// Save cff: packs `workFolder` into an archive beside `archivePath`, reads it
// back with CheckPackedArchive and only then moves it to `archivePath`. On any
// failure the new archive is removed and a file that was at `archivePath`
// before stays exactly as it was. `dataFile` names the data file at fault
// when the check found one.
ArchiveCheckResult PackCffChecked(const QString& archivePath, const QString& workFolder);
