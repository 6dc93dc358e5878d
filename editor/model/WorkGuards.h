#pragma once

// The questions and hints that keep a translator's work from being replaced or
// lost in silence: Export over newer text files, set-up over existing original
// files, changes kept in a canceled file, an edition without original files.

#include <QString>
#include <QStringList>

class Reporter;

// The text files (data file name + ".txt") in `folder` that hold work an Export
// would replace, in list order: those whose bytes changed since Export wrote
// them (see ExportRecord.h), and those Export never wrote that are newer than
// their data file.
QStringList TextFilesNewerThanData(const QString& folder, const QStringList& dataFileNames);
// "…%1個…%2…": how many such files there are and the first of them.
QString ExportOverwriteQuestion(const QStringList& newerTextFiles);
// Asks before an Export that would replace newer text files (default No).
// True when the Export may go on: nothing to replace, or the answer Yes.
bool ConfirmExport(Reporter* reporter, const QString& folder, const QStringList& dataFileNames);

// The question before Load replaces an edition with work: `texts` changed
// texts or texts with a state in `files` data files.
QString LoadReplacesWorkQuestion(int texts, int files);

// The question before a set-up replaces the `count` original files there are.
QString SetupReplaceQuestion(int count);

// The main dialog's line after a dialog kept unsaved changes in `canceledFile`.
QString CanceledKeptText(const QString& canceledFile);

// The hint for an edition whose work folder has data files but no original
// file; the same text for every edition.
QString MissingOriginalsHint();
// Whether `folder` lists data files of which none has its original file.
bool LacksOriginalFiles(const QString& folder);
