#pragma once

#include "CsvExchange.h"

#include <QString>
#include <QStringList>

class FileChooser;
class Reporter;

// CSV Export... and CSV Import... as the main dialog runs them: the file
// chooser, the question before an import writes, and what each did, all
// through a Reporter.

inline constexpr char kCsvSuffix[] = "csv";

QStringList CsvFileFilters();

// "N件のテキストをCSVファイルに書き出しました（Mファイル）。", or why not.
QString CsvExportSummary(const CsvExportResult& result);
// "CSVの変更をN件のテキスト（Mファイル）に取り込みます。よろしいですか？"
QString CsvImportQuestion(const CsvImportPlan& plan);
// What an import did, then the entries it left alone for being changed here
// since the export (the first few).
QString CsvImportSummary(const CsvImportPlan& plan, const ReplaceOutcome& outcome);

// Asks for the CSV to write and exports `folder` to it. Returns the status
// line, empty when cancelled.
QString RunCsvExport(Reporter* reporter, FileChooser* chooser, const QString& folder);
// Asks for the CSV to read, refuses a bad one, asks before writing (default
// No), imports. Returns the status line, empty when nothing was written.
QString RunCsvImport(Reporter* reporter, FileChooser* chooser, const QString& folder);
