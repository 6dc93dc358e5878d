#pragma once

#include <QString>
#include <QStringList>

class FileChooser;
class Reporter;

// The main dialog's "TMX Export...": the translated pairs of the three
// editions written as one TMX file for other translation tools.

inline constexpr char kTmxSuffix[] = "tmx";
QStringList TmxFileFilters();

struct TmxExportResult {
    bool written = false;
    int pairs = 0;    // units written
    int skipped = 0;  // pairs holding characters XML cannot carry
};

// Writes the distinct translated pairs of the editions' work folders under
// `programFolder`, tagged with the languages of the settings, to `path`
// (through the safe writer: a failed write leaves an old file whole).
TmxExportResult ExportEditionsTmx(const QString& programFolder, const QString& path);

// Asks for the file through `chooser`, exports, and reports the outcome
// through `reporter`. Returns the status line; empty when cancelled.
QString RunTmxExport(Reporter* reporter, FileChooser* chooser, const QString& programFolder);
