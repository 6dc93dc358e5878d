#pragma once

#include "TextTable.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class Reporter;

// The UTF-16LE text file of one data file: mark FF FE, then every entry's text
// followed by CR LF. Returns 1 when everything was written, 0 otherwise.
int WriteTextFile(QIODevice& file, const TextTable& table);

// Reads the whole file and appends its CR LF-terminated lines to `lines`; a
// missing mark is reported to `owner` (null = silent) and the file read anyway.
int ReadTextFileLines(Reporter* owner, QIODevice& file, QStringList& lines);

// The main dialog's Export... and Import... commands over its listed data files
// (bare names in the work folder). Import asks its confirmation through `owner`
// and changes nothing unless the answer is Yes. Both return the number of text
// files written (Export) or read into their data files (Import); Import gives
// -1 when it was not confirmed.
int ExportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames);
int ImportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames);

// Called once the import was confirmed and before it writes anything, with the
// data files it may replace (those with a text file). False stops the import
// with nothing written (ImportAllTexts then gives -1).
using BeforeImportWrites = std::function<bool(const QStringList& dataFileNames)>;
int ImportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames,
                   const BeforeImportWrites& beforeWriting);
