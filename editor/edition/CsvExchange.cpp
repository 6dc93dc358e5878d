/*
 * Turns a work folder's tables into one CSV and takes an edited CSV back. The export writes a row
 * per entry and keeps hashes of the same cells in the record. The import checks every row, picks
 * the kept export that fits the rows best, and only then compares three versions of each entry: as
 * exported, as given in the CSV, and as it stands in the folder. Planning edits tables in memory
 * alone; ApplyCsvImport writes them once a history operation has begun.
 */
#include "CsvExchange.h"

#include "BulkHistory.h"
#include "CsvRows.h"
#include "DataFile.h"
#include "LineBreakForms.h"
#include "SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <set>

namespace {

// IsCellHash demands exactly this length, so records kept with another value no longer parse, and
// ExportCsv refuses to run over a record it cannot parse.
constexpr int kCellHashDigits = 16;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
const QString kBackupSuffix = QStringLiteral(".bak");
const QString kTranslated = QStringLiteral("translated");
const QString kReview = QStringLiteral("review");

// The columns, in the order the export writes them.
enum Column { kFile, kNo, kOriginal, kTranslation, kState, kNote, kColumnCount };
// Indexed by Column, so the two must stay in the same order: RecordedOf, CellsOf and MapColumns
// all rely on it.
const QStringList kHeader = {QStringLiteral("file"),     QStringLiteral("no"),
                             QStringLiteral("original"), QStringLiteral("translation"),
                             QStringLiteral("state"),    QStringLiteral("note")};

// A record row as JSON: [no, original, translation, state, note].
enum RecordField { kRecNo, kRecOriginal, kRecTranslation, kRecState, kRecNote, kRecFieldCount };

bool IsStateName(const QString& state) {
    return state.isEmpty() || state == kTranslated || state == kReview;
}

// Only lower case passes, because CsvCellHash produces lower case and hashes are compared byte by
// byte: an upper case one would never match.
bool IsCellHash(const QString& hash) {
    if (hash.size() != kCellHashDigits) {
        return false;
    }
    for (const QChar c : hash) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

// Fills `number` and `row` before it tests them, so they mean something only when it returns true.
bool ParseRecordRow(const QJsonValue& value, int& number, CsvRecordedRow& row) {
    const QJsonArray fields = value.toArray();
    if (fields.size() != kRecFieldCount || !fields[kRecNo].isDouble()) {
        return false;
    }
    // A number that is not whole, such as 2.5, becomes 0 here and fails the range test below.
    number = fields[kRecNo].toInt(0);
    row.original = fields[kRecOriginal].toString().toLatin1();
    row.translation = fields[kRecTranslation].toString().toLatin1();
    row.state = fields[kRecState].toString();
    row.note = fields[kRecNote].toString().toLatin1();
    return number >= 1 && fields[kRecState].isString() && IsStateName(row.state) &&
           IsCellHash(fields[kRecOriginal].toString()) &&
           IsCellHash(fields[kRecTranslation].toString()) &&
           IsCellHash(fields[kRecNote].toString());
}

// The export and all sides of the import comparison go through here, so two results are equal when
// the cells differ in nothing but their line break forms.
CsvRecordedRow RecordedOf(const QStringList& cells) {
    return {CsvCellHash(cells[kOriginal]), CsvCellHash(cells[kTranslation]), cells[kState],
            CsvCellHash(cells[kNote])};
}

// The six cells of entry `i` of `pair` as the export writes them.
QStringList CellsOf(const TablePair& pair, int i) {
    return {pair.name,
            QString::number(i + 1),
            pair.original.At(i).Text,
            pair.current.At(i).Text,
            CsvStateName(pair.Status(i)),
            pair.states.Note(i)};
}

QJsonObject ExportToJson(const CsvExportRows& record) {
    QStringList names = record.keys();
    names.sort();
    QJsonObject files;
    for (const QString& name : names) {
        const QHash<int, CsvRecordedRow>& rows = record[name];
        QList<int> numbers = rows.keys();
        // A QHash gives its keys in no fixed order; sorting makes equal exports serialize to equal
        // bytes.
        std::sort(numbers.begin(), numbers.end());
        QJsonArray entries;
        for (const int number : numbers) {
            const CsvRecordedRow& row = rows[number];
            entries.append(QJsonArray({number, QString::fromLatin1(row.original),
                                       QString::fromLatin1(row.translation), row.state,
                                       QString::fromLatin1(row.note)}));
        }
        files.insert(name, entries);
    }
    return files;
}

// Rows go into `read` as they are parsed, so a refusal leaves it half filled. ParseCsvExportRecord
// therefore passes a local and hands the result on only when every export was read.
bool ExportFromJson(const QJsonObject& files, CsvExportRows& read) {
    for (auto file = files.begin(); file != files.end(); ++file) {
        if (!IsHistoryFileName(file.key()) || !file.value().isArray()) {
            return false;
        }
        QHash<int, CsvRecordedRow>& rows = read[file.key()];
        for (const QJsonValue& value : file.value().toArray()) {
            int number = 0;
            CsvRecordedRow row;
            // An entry given twice spoils the whole record, since nothing tells which of the two
            // rows was really exported.
            if (!ParseRecordRow(value, number, row) || rows.contains(number)) {
                return false;
            }
            rows.insert(number, row);
        }
    }
    return true;
}

// The kept exports; false (reported in `error`) when the record is there
// but cannot be read.
bool ReadRecord(const QString& folder, CsvExportRecord& record, QString& error) {
    QFile file(CsvExportRecordPath(folder));
    // No record yet is the normal state before the first export: it succeeds and leaves `record`
    // empty.
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly) || !ParseCsvExportRecord(file.readAll(), record)) {
        error = QStringLiteral("cannot read %1").arg(CsvExportRecordPath(folder));
        return false;
    }
    return true;
}

// What `rows` holds for entry `number` of `file`, or null.
const CsvRecordedRow* FindRow(const CsvExportRows& rows, const QString& file, int number) {
    // The result points into `rows` and lasts only while that hash is left unchanged. constFind
    // adds no empty entry for an unknown file, which operator[] would do on a hash that is not
    // const.
    const auto inFile = rows.constFind(file);
    if (inFile == rows.constEnd()) {
        return nullptr;
    }
    const auto row = inFile->constFind(number);
    return row == inFile->constEnd() ? nullptr : &*row;
}

// A lone surrogate has no UTF-8 form: written as U+FFFD, it would come back
// as a changed text and replace the real one.
bool FitsUtf8(const QStringList& cells) {
    for (const QString& cell : cells) {
        if (QString::fromUtf8(cell.toUtf8()) != cell) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString LineBreaksAsLf(const QString& text) {
    QString lf = text;
    // The pair has to go first: with the single CR replaced before it, "a\r\nb" would become
    // "a\n\nb", a line too many.
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return lf;
}

QByteArray CsvCellHash(const QString& text) {
    const QString lf = LineBreaksAsLf(text);
    QByteArray units;
    units.reserve(lf.size() * 2);
    // Each UTF-16 unit is laid down low byte first by hand, so the hash does not depend on the
    // machine's byte order. Hashing units instead of UTF-8 also keeps a lone surrogate distinct
    // from U+FFFD.
    for (const QChar c : lf) {
        units.append(static_cast<char>(c.unicode() & 0xFF));
        units.append(static_cast<char>(c.unicode() >> 8));
    }
    return QCryptographicHash::hash(units, QCryptographicHash::Sha256)
        .toHex()
        .left(kCellHashDigits);
}

QString CsvStateName(EntryStatus status) {
    switch (status) {
        case EntryStatus::Translated:
            return kTranslated;
        case EntryStatus::Review:
            return kReview;
        // An untranslated entry gets an empty cell; ApplyCells turns an empty cell back into
        // EntryMark::None.
        case EntryStatus::Untranslated:
            break;
    }
    return QString();
}

QString CsvExportRecordPath(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(kCsvExportRecordFileName));
}

QByteArray SerializeCsvExportRecord(const CsvExportRecord& record) {
    QJsonArray exports;
    for (const CsvExportRows& rows : record) {
        exports.append(ExportToJson(rows));
    }
    const QJsonObject root{{QStringLiteral("version"), kCsvExportRecordVersion},
                           {QStringLiteral("exports"), exports}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool ParseCsvExportRecord(const QByteArray& bytes, CsvExportRecord& record) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Bytes that fail to parse, or whose top level is an array, give an empty object here, so the
    // tests below refuse them too.
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("version")).toInt() != kCsvExportRecordVersion ||
        !root.value(QStringLiteral("exports")).isArray()) {
        return false;
    }
    CsvExportRecord read;
    for (const QJsonValue& value : root.value(QStringLiteral("exports")).toArray()) {
        CsvExportRows rows;
        if (!value.isObject() || !ExportFromJson(value.toObject(), rows)) {
            return false;
        }
        read.append(std::move(rows));
    }
    record = std::move(read);
    return true;
}

CsvExportResult ExportCsv(const QString& folder, const QString& csvPath) {
    CsvExportResult result;
    CsvExportRecord record;
    // A record it cannot read is never written over.
    if (!ReadRecord(folder, record, result.error)) {
        return result;
    }
    QList<QStringList> rows{kHeader};
    CsvExportRows written;
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair pair = LoadTablePair(folder, name);
        // Files passed over here get neither rows nor a place in the record, and do not count in
        // `files`.
        if (!pair.readable || !pair.hasOriginal || pair.current.Count() == 0) {
            continue;
        }
        QHash<int, CsvRecordedRow>& recorded = written[name];
        for (int i = 0; i < pair.current.Count(); ++i) {
            const QStringList cells = CellsOf(pair, i);
            // The entry is left out of the CSV and the record alike, and the others keep their
            // numbers: with entry 2 of 3 skipped, the rows are 1 and 3.
            if (!FitsUtf8(cells)) {
                ++result.skipped;
                continue;
            }
            rows.append(cells);
            recorded.insert(i + 1, RecordedOf(cells));
            ++result.rows;
        }
        result.files += 1;
    }
    // The CSV goes first, so the record never lists an export whose file was not written, and a
    // failed write pushes no older export out. If the record fails afterwards, the CSV stays on
    // disk though the result says not written.
    if (!SaveFileSafely(csvPath, QByteArray(kByteOrderMark) + WriteCsvRows(rows))) {
        result.error = QStringLiteral("cannot write %1").arg(csvPath);
        return result;
    }
    record.prepend(std::move(written));
    // With four exports kept already, the new one takes index 0, the others move to 1 to 4, and
    // index 4 falls away.
    record = record.mid(0, kCsvExportsKept);
    if (!SaveFileSafely(CsvExportRecordPath(folder), SerializeCsvExportRecord(record))) {
        result.error = QStringLiteral("cannot write %1").arg(CsvExportRecordPath(folder));
        return result;
    }
    result.written = true;
    return result;
}

QStringList CsvImportPlan::FileNames() const {
    QStringList names;
    for (const CsvImportFile& file : files) {
        names.append(file.pair.name);
    }
    return names;
}

namespace {

// Works one CSV through against a folder; every method either goes on or
// leaves a refusal in `plan_.error`.
class CsvImportPlanner {
  public:
    explicit CsvImportPlanner(const QString& folder) : folder_(folder) {
        const QStringList names = ListDataFiles(folder);
        // The names are held twice: the set answers whether a row's file exists, the list gives
        // the order Finish sorts by.
        listed_ = QSet<QString>(names.begin(), names.end());
        order_ = names;
        // An unreadable record counts as none: every change becomes stale.
        QString unread;
        if (!ReadRecord(folder, record_, unread)) {
            record_.clear();
        }
    }

    // Works in two passes, because the export can be chosen only when all rows are known. The
    // first pass checks the rows and loads their files, the second edits the loaded tables. A
    // refusal in either gives up the whole CSV: Refuse builds a fresh plan, so entries already
    // gathered in `plan_` do not leak out, and the edited tables stay behind in `loaded_`.
    CsvImportPlan Plan(const QByteArray& bytes) {
        const CsvRows read = ParseCsvRows(bytes);
        if (!read.ok) {
            return Refuse(read.line, read.reason);
        }
        if (read.rows.isEmpty()) {
            return Refuse(1, QStringLiteral("the CSV has no header row"));
        }
        if (!MapColumns(read.rows[0])) {
            return Refuse(1, QStringLiteral("the header lacks the column \"%1\"").arg(missing_));
        }
        // Row 0 is the header. `lines` runs parallel to `rows`, and the two part from plain
        // counting once a cell contains a line break.
        for (qsizetype r = 1; r < read.rows.size(); ++r) {
            const QString wrong = CheckRow(read.rows[r], read.lines[r]);
            if (!wrong.isEmpty()) {
                return Refuse(read.lines[r], wrong);
            }
        }
        exported_ = ExportOfRows();
        for (const PendingRow& row : rows_) {
            const QString wrong = TakeEntry(loaded_[row.file], row.number, row.cells);
            if (!wrong.isEmpty()) {
                return Refuse(row.line, wrong);
            }
        }
        return Finish();
    }

  private:
    CsvImportPlan Refuse(int line, const QString& reason) {
        CsvImportPlan refused;
        refused.error = QStringLiteral("line %1: %2").arg(line).arg(reason);
        return refused;
    }

    // Finds each column by its name, so a spreadsheet that moved one still reads.
    bool MapColumns(const QStringList& header) {
        // After this, columns_[c] is where export column c stands in the CSV: a header starting
        // "no,file" gives columns_[kFile] = 1 and columns_[kNo] = 0. Names must match exactly, the
        // first of two equal ones counts, and further columns are ignored.
        for (int c = 0; c < kColumnCount; ++c) {
            columns_[c] = static_cast<int>(header.indexOf(kHeader[c]));
            if (columns_[c] < 0) {
                missing_ = kHeader[c];
                return false;
            }
        }
        return true;
    }

    // The row's cells in export order; false when it is too short.
    bool CellsOfRow(const QStringList& row, QStringList& cells) const {
        // Only the mapped columns have to be there, so extra cells at the end of a row do no harm
        // to it.
        for (int c = 0; c < kColumnCount; ++c) {
            if (columns_[c] >= row.size()) {
                return false;
            }
            cells.append(row[columns_[c]]);
        }
        return true;
    }

    // The usable file of `name`, loaded once; null when it is none.
    CsvImportFile* FileOf(const QString& name) {
        // A name outside the folder's listing stops here and never reaches LoadTablePair.
        if (!listed_.contains(name)) {
            return nullptr;
        }
        auto found = loaded_.find(name);
        if (found == loaded_.end()) {
            found = loaded_.insert(name, CsvImportFile{LoadTablePair(folder_, name)});
        }
        // The pointer leads into `loaded_` and may dangle after the next insert; CheckRow is done
        // with it before another row can load a file.
        return found->pair.readable && found->pair.hasOriginal ? &*found : nullptr;
    }

    // An empty line scans as one empty field. A row of bare commas has several, so it is not blank
    // and goes through the checks.
    static bool IsBlank(const QStringList& row) { return row.size() == 1 && row[0].isEmpty(); }

    // The kept export the rows agree with most, cell by cell (a reviewer who
    // changed every translation still left most states and notes alone); an
    // empty one when none agrees with any cell.
    CsvExportRows ExportOfRows() const {
        qsizetype best = -1;
        qsizetype bestAgreeing = 0;
        for (qsizetype e = 0; e < record_.size(); ++e) {
            qsizetype agreeing = 0;
            for (const PendingRow& row : rows_) {
                if (const CsvRecordedRow* known = FindRow(record_[e], row.file, row.number)) {
                    agreeing += AgreeingCells(*known, RecordedOf(row.cells));
                }
            }
            // `record_` is newest first and only a strictly higher count wins, so a tie stays with
            // the newer export: counts of 5, 7, 7 choose index 1. Starting from 0 keeps an export
            // with no agreeing cell from being chosen.
            if (agreeing > bestAgreeing) {
                best = e;
                bestAgreeing = agreeing;
            }
        }
        return best < 0 ? CsvExportRows() : record_[best];
    }

    // A row whose translation alone was edited still scores 2 of 3. The original is not scored; a
    // difference there shows up in TakeEntry, which makes a changed entry stale.
    static int AgreeingCells(const CsvRecordedRow& a, const CsvRecordedRow& b) {
        return (a.translation == b.translation ? 1 : 0) + (a.state == b.state ? 1 : 0) +
               (a.note == b.note ? 1 : 0);
    }

    // Returns why the row is refused, or an empty string; keeps a good one.
    QString CheckRow(const QStringList& row, int line) {
        if (IsBlank(row)) {
            return {};
        }
        QStringList cells;
        if (!CellsOfRow(row, cells)) {
            return QStringLiteral("the row has %1 fields").arg(row.size());
        }
        CsvImportFile* file = FileOf(cells[kFile]);
        if (file == nullptr) {
            return QStringLiteral("\"%1\" is no data file of the folder with its original")
                .arg(cells[kFile]);
        }
        bool ok = false;
        const int number = cells[kNo].toInt(&ok);
        // toInt also accepts spellings such as "+7" or "007"; writing the number back and
        // comparing admits only the export's own. The range test is what makes `number - 1` a
        // valid index in TakeEntry.
        if (!ok || number < 1 || number > file->pair.current.Count() ||
            QString::number(number) != cells[kNo]) {
            return QStringLiteral("no entry \"%1\" in %2").arg(cells[kNo], cells[kFile]);
        }
        if (!IsStateName(cells[kState])) {
            return QStringLiteral("unknown state \"%1\"").arg(cells[kState]);
        }
        // insert reports false for a number already present. Two rows for one entry could ask for
        // different texts, and CSV order would then decide. The sets are per file, so the same
        // number in two files is fine.
        if (!seen_[cells[kFile]].insert(number).second) {
            return QStringLiteral("%1 No.%2 is given twice").arg(cells[kFile]).arg(number);
        }
        // The cells are stored in export order, so later steps index them by Column. The line is
        // kept for a refusal in the second pass.
        rows_.append({cells[kFile], number, cells, line});
        return {};
    }

    // The entry's fate: passed over, stale, or its changed cells taken.
    QString TakeEntry(CsvImportFile& file, int number, const QStringList& cells) {
        // Read before this entry is edited, and CheckRow lets each entry through once, so these
        // are the cells as loaded from the folder.
        const QStringList now = CellsOf(file.pair, number - 1);
        const CsvRecordedRow* known = FindRow(exported_, file.pair.name, number);
        if (known == nullptr) {
            // A row no export wrote is its own export: any difference is stale.
            if (RecordedOf(cells) != RecordedOf(now)) {
                plan_.stale.append({file.pair.name, number});
            }
            return {};
        }
        const CsvRecordedRow given = RecordedOf(cells);
        // Take a translation exported as "A". The CSV has "B" and the folder "A": taken. Both have
        // "B": already in place, nothing to take. The CSV has "A" and the folder "C": the reviewer
        // left it alone, so "C" stays.
        const CsvRecordedRow here = RecordedOf(now);
        // The reviewer's cells, less those already as the CSV has them.
        const Taken taken{
            given.translation != known->translation && given.translation != here.translation,
            given.state != known->state && given.state != here.state,
            given.note != known->note && given.note != here.note};
        // This has to come before the tests below. A row without changes to take must not be
        // reported as stale because the folder moved on, nor refuse the CSV because of an
        // unreadable state file.
        if (!taken.text && !taken.state && !taken.note) {
            return {};
        }
        // Its states cannot be told, and its state file is never written over.
        if (file.pair.stateRead == StateFileRead::Unreadable) {
            return QStringLiteral("the state file of %1 cannot be read").arg(file.pair.name);
        }
        // One differing cell holds back the whole row, even when the reviewer changed another:
        // with a new note in the CSV and a new translation in the folder, the note is not taken
        // either. The second test catches an original altered in the CSV itself.
        if (here != *known || given.original != here.original) {
            plan_.stale.append({file.pair.name, number});
            return {};
        }
        // Has to run before ApplyCells, since the break form is worked out from the entry's
        // current text, which ApplyCells replaces.
        const QString text = InBreakForm(file, number - 1, cells[kTranslation]);
        // The text is tested in the break form it will be stored in, and only when it is going to
        // be stored. One text that does not fit refuses the whole CSV.
        if (taken.text) {
            if (const auto refusal = TextRefusal(file.pair.current.Kind, text)) {
                return QStringLiteral("%1 No.%2: the translation is %3")
                    .arg(file.pair.name)
                    .arg(number)
                    .arg(SkipReasonName(*refusal));
            }
        }
        ApplyCells(file, number - 1, text, cells, taken);
        plan_.changed.append({file.pair.name, number});
        return {};
    }

    // Which cells of a row an entry takes.
    struct Taken {
        bool text = false;
        bool state = false;
        bool note = false;
    };

    // Spreadsheet programs save a break inside a cell as they like (mostly
    // LF): the new text takes the breaks the edit box would give it.
    static QString InBreakForm(const CsvImportFile& file, int i, const QString& text) {
        const QString lf = LineBreaksAsLf(text);
        if (!lf.contains(u'\n')) {
            return lf;
        }
        // Every break of the new text gets the same form: with CR LF chosen, "a\nb\nc" becomes
        // "a\r\nb\r\nc".
        QString form = TypedBreak(file.pair.original.At(i).Text, file.pair.current.At(i).Text,
                                  MostCommonBreak(file.pair.current));
        return QString(lf).replace(QStringLiteral("\n"), form);
    }

    static void ApplyCells(CsvImportFile& file, int i, const QString& text,
                           const QStringList& cells, const Taken& taken) {
        // The flags set below decide whether Finish puts the file in the plan and which of its two
        // files ApplyCsvImport writes; an edit made without its flag would be lost.
        const QString& original = file.pair.original.At(i).Text;
        if (taken.text) {
            file.pair.current.At(i).Text = text;
            file.textsChanged = true;
        }
        if (taken.note) {
            file.pair.states.SetNote(i, cells[kNote], original);
            file.statesChanged = true;
        }
        if (taken.state) {
            // CheckRow has refused unknown words, so the last branch can only mean an empty cell,
            // which clears the mark.
            const EntryMark mark = cells[kState] == kTranslated ? EntryMark::Translated
                                   : cells[kState] == kReview   ? EntryMark::Review
                                                                : EntryMark::None;
            file.pair.states.SetMark(i, mark, original);
            file.statesChanged = true;
        }
    }

    // The changed files in list order, the entries in file then entry order.
    CsvImportPlan Finish() {
        // Entries were gathered in CSV row order, which a spreadsheet may have sorted differently.
        // FileOf admits only listed names, so every file met in the comparison has a rank.
        QHash<QString, int> rank;
        for (qsizetype k = 0; k < order_.size(); ++k) {
            rank.insert(order_[k], static_cast<int>(k));
        }
        const auto byPlace = [&rank](const EntryRef& a, const EntryRef& b) {
            return rank[a.file] != rank[b.file] ? rank[a.file] < rank[b.file] : a.number < b.number;
        };
        std::sort(plan_.changed.begin(), plan_.changed.end(), byPlace);
        std::sort(plan_.stale.begin(), plan_.stale.end(), byPlace);
        for (const QString& name : order_) {
            const auto found = loaded_.constFind(name);
            // A file whose rows were all passed over or stale has neither flag set and is not
            // rewritten.
            if (found != loaded_.constEnd() && (found->textsChanged || found->statesChanged)) {
                plan_.files.append(*found);
            }
        }
        return plan_;
    }

    QString folder_;
    QSet<QString> listed_;
    QStringList order_;
    CsvExportRecord record_;
    CsvExportRows exported_;  // what the export the CSV came from wrote
    // A row that passed the checks, waiting for the export to be chosen.
    struct PendingRow {
        QString file;
        int number = 0;
        QStringList cells;
        int line = 0;
    };
    QList<PendingRow> rows_;
    // For each Column, its index in the rows of this CSV; set by MapColumns before any row is
    // read.
    int columns_[kColumnCount] = {};
    QString missing_;
    // Each table is loaded once and then edited in place, so all rows of a file build on the same
    // copy.
    QHash<QString, CsvImportFile> loaded_;
    // Entry numbers already given, per file.
    QHash<QString, std::set<int>> seen_;
    CsvImportPlan plan_;
};

// Save's way: the old bytes to the backup file (a failed copy does not stop
// the write), then the new table, which must read back as itself.
bool WriteTable(const QString& path, const TextTable& table) {
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        SaveFileSafely(path + kBackupSuffix, old.readAll());
    }
    // A table that does not read back as itself is not written, and the old file stays in place;
    // the backup has been renewed by then.
    return TableReadsBack(table) && SaveTextTableFile(path, table);
}

}  // namespace

CsvImportPlan PlanCsvImport(const QString& folder, const QString& csvPath) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        CsvImportPlan refused;
        refused.error = QStringLiteral("cannot read %1").arg(csvPath);
        return refused;
    }
    // One planner serves one CSV: its rows, seen numbers and plan only grow and are not reset
    // between calls.
    return CsvImportPlanner(folder).Plan(file.readAll());
}

ReplaceOutcome ApplyCsvImport(const QString& folder, const CsvImportPlan& plan,
                              Reporter* reporter) {
    ReplaceOutcome outcome;
    // Leaves before the history is touched, so a refused or empty plan records no operation.
    if (plan.Refused() || plan.files.isEmpty()) {
        return outcome;
    }
    const QDateTime now = QDateTime::currentDateTime();
    outcome.historyId = BeginBulkOperation(folder, QLatin1String(bulkop::kCsvImport),
                                           plan.FileNames(), now, reporter);
    // Without an operation in the history no file is written at all.
    if (outcome.historyId.isEmpty()) {
        outcome.status = ReplaceStatus::HistoryFailed;
        return outcome;
    }
    const QDir dir(folder);
    for (const CsvImportFile& file : plan.files) {
        const QString path = dir.filePath(file.pair.name);
        // The records follow the texts: they never stand for a text not written.
        const bool written =
            (!file.textsChanged || WriteTable(path, file.pair.current)) &&
            (!file.statesChanged || WriteStateFile(StateFilePathOf(path), file.pair.states));
        // A failed file does not stop the loop: the ones after it are still written. When the
        // table fails, && keeps its state file from being written too.
        if (!written) {
            outcome.failedFiles.append(file.pair.name);
        }
    }
    // Called even after failures, since other files may have been written, and with the same `now`
    // as the begin call.
    const bool changed = FinishBulkOperation(folder, outcome.historyId, now, reporter);
    if (!changed) {
        outcome.historyId.clear();
    }
    // A failure outranks the rest: with one of three files failed the status is WriteFailed,
    // though the other two may have changed.
    outcome.status = !outcome.failedFiles.isEmpty() ? ReplaceStatus::WriteFailed
                     : changed                      ? ReplaceStatus::Replaced
                                                    : ReplaceStatus::NothingToReplace;
    return outcome;
}
