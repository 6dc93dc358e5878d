#pragma once

#include "EditionReplace.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Reporter;

// The edition's texts as a spreadsheet: one CSV row per entry of every data
// file with a usable original, `file,no,original,translation,state,note`, in
// UTF-8 with a byte order mark so spreadsheet programs read Japanese right.
// What the export wrote is kept in a hidden record of the work folder, so an
// import takes back only the cells a reviewer changed, and leaves alone (as
// stale) an entry that was changed in the work folder meanwhile.

// The record of the latest exports: per entry, short hashes of the original,
// translation and note as written, and the state word. Hidden, never shared:
// another machine's work folder has its own exports.
inline constexpr char kCsvExportRecordFileName[] = ".exported-csv.json";
inline constexpr int kCsvExportRecordVersion = 1;
// A CSV may come back after later exports were made; this many are kept.
inline constexpr int kCsvExportsKept = 4;

// What the export wrote in one row.
struct CsvRecordedRow {
    QByteArray original;  // CsvCellHash of each text
    QByteArray translation;
    QString state;  // "", "translated" or "review"
    QByteArray note;

    bool operator==(const CsvRecordedRow&) const = default;
};

// One export: data file name -> entry number (from 1) -> what it wrote there.
using CsvExportRows = QHash<QString, QHash<int, CsvRecordedRow>>;
// The kept exports, newest first.
using CsvExportRecord = QList<CsvExportRows>;

// `text` with every line break (CR LF, CR, LF) as LF.
QString LineBreaksAsLf(const QString& text);
// The first 16 hex digits of the SHA-256 of `text` as UTF-16LE, its line
// breaks as LF: enough to tell an edited cell from the one written, not a
// defence against forgery; a cell whose breaks a spreadsheet program saved
// in another form is not edited.
QByteArray CsvCellHash(const QString& text);
// "", "translated" or "review": the state column of an entry.
QString CsvStateName(EntryStatus status);

QString CsvExportRecordPath(const QString& workFolder);
QByteArray SerializeCsvExportRecord(const CsvExportRecord& record);
// Refuses (false) anything but a version 1 record of data file names.
// `record` is left as it was then.
bool ParseCsvExportRecord(const QByteArray& bytes, CsvExportRecord& record);

struct CsvExportResult {
    bool written = false;
    int rows = 0;     // entries written
    int files = 0;    // data files they came from
    int skipped = 0;  // entries left out: a text without a UTF-8 form (a lone surrogate)
    QString error;    // in English, when not written
};

// Writes the CSV of `folder` to `csvPath` through the safe writer, then adds
// it to the record beside the data files (the oldest past kCsvExportsKept
// dropped). A record that cannot be read or written is a failure, with no
// CSV written in the first case: without it the CSV could not come back.
CsvExportResult ExportCsv(const QString& folder, const QString& csvPath);

// One data file the import will write, with its new texts and records.
struct CsvImportFile {
    TablePair pair;
    bool textsChanged = false;
    bool statesChanged = false;
};

// What an import would do, worked out from the CSV and the files on disk.
struct CsvImportPlan {
    QString error;               // why the CSV is refused ("line N: ..."); then nothing else is set
    QList<EntryRef> changed;     // entries that take a changed cell, file then entry order
    QList<EntryRef> stale;       // entries changed here since the export, left alone
    QList<CsvImportFile> files;  // in list order

    bool Refused() const { return !error.isEmpty(); }
    QStringList FileNames() const;
};

// Reads `csvPath` against `folder` and its export record. The CSV is taken to
// come from the kept export whose cells (translation, state, note) agree with
// the most of its cells (those its reviewer left alone); the newest on a tie. For
// each row, the cells (translation, state, note) that differ from what the export wrote are
// the reviewer's changes. The entry takes them unless its translation, state
// or note differ from what the export wrote, or its original from the CSV's:
// then it is stale. Texts are compared with their line breaks as LF; a new
// text takes the break form the edit box would give it. A row the record does not know counts as
// its own export, so an entry it would change is stale. A row whose changes are already in place is
// passed over. Refused: a CSV that does not read, lacks a column, names a file that is not a data
// file of the folder with its original, an entry number out of range or twice, an unknown state, a
// text the file cannot store, or a file whose state file cannot be read.
CsvImportPlan PlanCsvImport(const QString& folder, const QString& csvPath);

// Records the plan's files as one csv-import operation in the history, then
// writes each table (its old bytes kept in X.dat.bak) and state file.
ReplaceOutcome ApplyCsvImport(const QString& folder, const CsvImportPlan& plan,
                              Reporter* reporter = nullptr);
