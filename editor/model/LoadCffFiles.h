#pragma once

#include <QString>
#include <QStringList>

// The data files a Load cff of `archivePath` into `folder` may replace or
// make: those there now and those the archive unpacks to. Its history record
// holds them all, so that a restore also removes a file the load made, or
// was cut short making. Sorted, without repeats.
QStringList FilesALoadMayWrite(const QString& folder, const QString& archivePath);
