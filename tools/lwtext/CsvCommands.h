#pragma once

#include <QStringList>

// "csv-export DIR OUT.csv" and "csv-import [--dry-run] [--yes] DIR IN.csv":
// the edition's texts to and from a spreadsheet. The import takes only the
// cells changed since the export and prints the entries it changed and those
// it left alone for being changed in DIR meanwhile. Each takes the arguments
// after its name and returns the exit status.
int CsvExportCommand(const QString& command, QStringList args);
int CsvImportCommand(const QString& command, QStringList args);
