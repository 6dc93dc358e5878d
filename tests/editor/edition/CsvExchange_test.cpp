/*
 * Takes a work folder's translations out to a CSV, edits cells as a translator or spreadsheet
 * would, and checks what an import brings back. The fixture lays down data files, their originals
 * and state files; an export then writes the CSV along with a record of the rows it held.
 * PlanCsvImport weighs the CSV, that record and the present folder against each other and sorts
 * differing entries into changed and stale, or refuses the whole CSV. ApplyCsvImport then writes
 * the plan as one operation of the bulk history. The order counts: the export has to come before
 * any edit or change in the folder, since its record is what both are measured against.
 */
#include "CsvExchange.h"
#include "BulkHistory.h"
#include "CsvRows.h"
#include "DataFile.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QDir>

#include <functional>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");  // no original: never exported
const QString kC = QStringLiteral("0003-0001_0_0.dat");
const QString kCsv = QStringLiteral("texts.csv");

// A file that does not open or read gives an empty list. Callers use value(), which then yields an
// empty string, so a comparison with a real text fails instead of crashing.
QStringList Texts(const QString& name) {
    QFile file(name);
    TextTable table;
    QStringList texts;
    if (file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1) {
        for (const TextEntry& entry : table.Entries) {
            texts.append(entry.Text);
        }
    }
    return texts;
}

// Lets a case change one note on top of the states on disk, keeping the others, such as the review
// mark of A's third entry.
EntryStates StatesOf(const QString& name) {
    EntryStates states;
    ReadStateFile(StateFilePathOf(name), states);
    return states;
}

// A: one translated entry with a note, one untranslated, one two-line text in
// review. C: one translated entry.
class CsvExchangeTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteEdition();
    }
    // Also puts the files back between the cases of a table.
    void WriteEdition() {
        // "Bye" equals its original, which is what makes the second entry untranslated.
        WriteFile(kA, SixByteKeyFile({u"こんにちは"_qs, "Bye", u"二つの\n行"_qs}));
        WriteFile(kA + ".org", SixByteKeyFile({"Hello", "Bye", "Two\nlines"}));
        EntryStates states;
        // Positions here are 0-based, while the CSV's number column counts from 1. The comma and
        // quotes in the note force the export to quote the field.
        states.SetNote(0, "name, \"Aria\"", "Hello");
        states.SetMark(2, EntryMark::Review, "Two\nlines");
        ASSERT_TRUE(WriteStateFile(StateFilePathOf(kA), states));
        WriteFile(kB, SixByteKeyFile({"orphan"}));
        // C starts without a state file, and this method does not remove one left by an earlier
        // case. Table cases that get as far as writing therefore edit rows of A only.
        WriteFile(kC, SixByteKeyFile({u"剣"_qs}));
        WriteFile(kC + ".org", SixByteKeyFile({"Sword"}));
    }
    QString Folder() const { return dir_.path(); }
    // The code under test gets this full path, while the tests open kCsv by bare name. Both mean
    // the same file only while the work folder is the current directory.
    QString Csv() const { return QDir(Folder()).filePath(kCsv); }
    void Export() {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on and
        // fails at its own checks.
        const CsvExportResult result = ExportCsv(Folder(), Csv());
        ASSERT_TRUE(result.written) << result.error.toStdString();
    }
    // The exported rows, header first.
    QList<QStringList> Rows() const {
        const CsvRows read = ParseCsvRows(ReadFile(kCsv));
        EXPECT_TRUE(read.ok) << read.reason.toStdString();
        return read.rows;
    }
    void WriteRows(const QList<QStringList>& rows) {
        // WriteCsvRows gives the rows alone, so the byte order mark is put in front to match the
        // form of an export.
        WriteFile(kCsv, "\xEF\xBB\xBF" + WriteCsvRows(rows));
    }
    // The files an import may touch, to show that a refused one touched none.
    QList<QByteArray> Snapshot() const {
        QList<QByteArray> bytes;
        for (const QString& name : {kA, kA + ".state", kC, kC + ".state"}) {
            QFile file(name);
            // A missing file is noted as "-", so one that is wrongly created, such as C's state
            // file, also shows up as a difference.
            bytes.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("-"));
        }
        return bytes;
    }
};

// Row indexes of the exported CSV (the header is row 0).
constexpr int kRowA1 = 1;
constexpr int kRowA2 = 2;
constexpr int kRowA3 = 3;
// Follows A's three rows directly, because B gives no row.
constexpr int kRowC1 = 4;
// Columns.
constexpr int kOriginalCol = 2;
// Columns 0 and 1, the file name and the 1-based entry number, are written as plain 0 and 1 in the
// tests.
constexpr int kTranslationCol = 3;
constexpr int kStateCol = 4;
constexpr int kNoteCol = 5;

TEST_F(CsvExchangeTest, ExportWritesEveryUsableEntryWithBomHeaderAndCrLfRows) {
    const CsvExportResult result = ExportCsv(Folder(), Csv());
    ASSERT_TRUE(result.written);
    // Three entries of A and one of C, from two files; B counts in neither number.
    EXPECT_EQ(result.rows, 4);
    EXPECT_EQ(result.files, 2);
    // The mark stands in a literal of its own because a hex escape takes every hex digit that
    // follows: joined to "file", its "f" would become part of \xBF. Rows end in CR LF while the
    // break inside a quoted text stays LF, and the untranslated entry has an empty state.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "file,no,original,translation,state,note\r\n" +
        (kA + u",1,Hello,こんにちは,translated,\"name, \"\"Aria\"\"\"\r\n"_qs).toUtf8() +
        (kA + ",2,Bye,Bye,,\r\n").toUtf8() +
        (kA + u",3,\"Two\nlines\",\"二つの\n行\",review,\r\n"_qs).toUtf8() +
        (kC + u",1,Sword,剣,translated,\r\n"_qs).toUtf8();
    EXPECT_EQ(ReadFile(kCsv), expected);
    EXPECT_TRUE(QFileInfo::exists(CsvExportRecordPath(Folder())));
}

TEST_F(CsvExchangeTest, ImportOfTheUntouchedExportChangesNothing) {
    Export();
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    EXPECT_FALSE(plan.Refused()) << plan.error.toStdString();
    EXPECT_TRUE(plan.changed.isEmpty());
    EXPECT_TRUE(plan.stale.isEmpty());
    EXPECT_TRUE(plan.files.isEmpty());
}

// One cell of the CSV edited, and perhaps the work folder changed meanwhile.
struct RuleCase {
    const char* name;
    int row;
    int column;
    QString cell;
    std::function<void()> meanwhile;  // null: the work folder is as exported
    // Changed means the import will write the entry; stale means it is held back because the
    // folder moved on. Both are false where there is nothing to take.
    bool changed;
    bool stale;
    QString text;   // entry's translation afterwards
    QString state;  // its state column afterwards
    QString note;
};

// Each case is a comparison of three sides. For row A2 the record says "Bye": if only the CSV
// differs, the entry is changed; if the folder's entry differs as well, it is stale; if both
// arrived at the same text, it is neither.
TEST_F(CsvExchangeTest, TakesOnlyChangedCellsOfEntriesUnchangedSinceTheExport) {
    const auto setText = [](const QString& file, const QStringList& texts) {
        // Captured by value, since the lambda runs later in the loop, when the arguments of this
        // call are gone.
        return [file, texts] { WriteFile(file, SixByteKeyFile(texts)); };
    };
    const auto setNote = [](int position, const QString& note, const QString& original) {
        return [=] {
            EntryStates states = StatesOf(kA);
            states.SetNote(position, note, original);
            ASSERT_TRUE(WriteStateFile(StateFilePathOf(kA), states));
        };
    };
    const QStringList a = {u"こんにちは"_qs, "Bye", u"二つの\n行"_qs};
    // Two rules are easy to miss here. An entry goes stale as a whole, so a note changed in the
    // folder blocks a state changed in the CSV, yet a change to entry 1 does not block entry 2.
    // And line breaks take the file's form: a CR LF in a new text is stored as LF, and a cell
    // differing only in that way is no change.
    const QList<RuleCase> cases = {
        {"new translation", kRowA2, kTranslationCol, u"さようなら"_qs, nullptr, true, false,
         u"さようなら"_qs, "translated", ""},
        {"new break in a file of LF breaks", kRowA1, kTranslationCol, u"こん\r\nにちは"_qs, nullptr,
         true, false, u"こん\nにちは"_qs, "translated", "name, \"Aria\""},
        {"breaks saved as CR LF only", kRowA3, kTranslationCol, u"二つの\r\n行"_qs, nullptr, false,
         false, u"二つの\n行"_qs, "review", ""},
        {"state to review", kRowA1, kStateCol, "review", nullptr, true, false, u"こんにちは"_qs,
         "review", "name, \"Aria\""},
        {"review ended", kRowA3, kStateCol, "translated", nullptr, true, false, u"二つの\n行"_qs,
         "translated", ""},
        {"review set on an untranslated entry", kRowA2, kStateCol, "review", nullptr, true, false,
         "Bye", "review", ""},
        {"note cleared", kRowA1, kNoteCol, "", nullptr, true, false, u"こんにちは"_qs, "translated",
         ""},
        {"note added", kRowA2, kNoteCol, u"要確認"_qs, nullptr, true, false, "Bye", "",
         u"要確認"_qs},
        {"original column edited alone", kRowA2, kOriginalCol, "Goodbye", nullptr, false, false,
         "Bye", "", ""},
        {"translation changed meanwhile", kRowA1, kTranslationCol, u"やあ"_qs,
         setText(kA, {u"こんばんは"_qs, "Bye", u"二つの\n行"_qs}), false, true, u"こんばんは"_qs,
         "translated", "name, \"Aria\""},
        {"note changed meanwhile, CSV changed the state", kRowA1, kStateCol, "review",
         setNote(0, "other", "Hello"), false, true, u"こんにちは"_qs, "translated", "other"},
        {"original changed meanwhile", kRowA2, kTranslationCol, u"さようなら"_qs,
         [] {
             // The text stays "Bye", but it no longer equals the original "Goodbye", so the state
             // expected afterwards is "translated" although nothing was imported.
             WriteFile(kA + ".org", SixByteKeyFile({"Hello", "Goodbye", "Two\nlines"}));
         },
         false, true, "Bye", "translated", ""},
        {"same change made here meanwhile", kRowA2, kTranslationCol, u"さようなら"_qs,
         setText(kA, {u"こんにちは"_qs, u"さようなら"_qs, u"二つの\n行"_qs}), false, false,
         u"さようなら"_qs, "translated", ""},
        {"entry changed here, its row left alone", kRowA2, kOriginalCol, "Bye",
         setText(kA, {u"こんにちは"_qs, u"またね"_qs, u"二つの\n行"_qs}), false, false,
         u"またね"_qs, "translated", ""},
        {"other entry changed meanwhile", kRowA2, kTranslationCol, u"さようなら"_qs,
         setNote(0, "other", "Hello"), true, false, u"さようなら"_qs, "translated", ""},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteEdition();
        // Has to follow the reset and precede the edit and the meanwhile step, so that the record
        // shows the entry as it was before either.
        Export();
        QList<QStringList> rows = Rows();
        rows[c.row][c.column] = c.cell;
        WriteRows(rows);
        if (c.meanwhile) {
            // Changes the folder after the export and before the plan, as work done while the CSV
            // was out would.
            c.meanwhile();
        }
        const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
        ASSERT_FALSE(plan.Refused()) << plan.error.toStdString();
        const int number = rows[c.row][1].toInt();
        EXPECT_EQ(plan.changed.size(), c.changed ? 1 : 0);
        EXPECT_EQ(plan.stale.size(), c.stale ? 1 : 0);
        // At most one entry is expected in the two lists together, and it must be the edited one
        // rather than a neighbour.
        for (const EntryRef& ref : plan.changed + plan.stale) {
            EXPECT_EQ(ref.file, kA);
            EXPECT_EQ(ref.number, number);
        }
        // Applied for stale and unchanged cases too, to show that the folder then keeps its own
        // text, state and note.
        const ReplaceOutcome outcome = ApplyCsvImport(Folder(), plan);
        EXPECT_TRUE(outcome.failedFiles.isEmpty());
        EXPECT_EQ(Texts(kA).value(number - 1), c.text);
        // Read afresh from disk, and the status goes through CsvStateName so that it compares with
        // the words of the state column.
        const TablePair pair = LoadTablePair(Folder(), kA);
        EXPECT_EQ(CsvStateName(pair.Status(number - 1)), c.state);
        EXPECT_EQ(pair.states.Note(number - 1), c.note);
        EXPECT_EQ(Texts(kC), QStringList{u"剣"_qs});
    }
}

TEST_F(CsvExchangeTest, ASpreadsheetsBreakFormInTheOriginalDoesNotMakeAnEntryStale) {
    Export();
    QList<QStringList> rows = Rows();
    // The original column is also checked against the folder, where this text has a bare LF. Only
    // the form of the break differs, so the new translation still goes in.
    rows[kRowA3][kOriginalCol] = "Two\r\nlines";
    rows[kRowA3][kTranslationCol] = u"三つの\r\n行"_qs;
    WriteRows(rows);
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    ASSERT_EQ(plan.changed.size(), 1);
    EXPECT_TRUE(plan.stale.isEmpty());
    ApplyCsvImport(Folder(), plan);
    EXPECT_EQ(Texts(kA).value(2), u"三つの\n行"_qs);  // the original's break form
}

// Without a record nobody can tell which side changed, so a difference is reported and not taken.
// Rows that agree with the folder are not reported: of four rows, just the two edited ones are
// stale.
TEST_F(CsvExchangeTest, WithoutARecordEveryDifferenceIsStaleAndNothingIsWritten) {
    Export();
    QList<QStringList> rows = Rows();
    rows[kRowA2][kTranslationCol] = u"さようなら"_qs;
    rows[kRowC1][kNoteCol] = "note";
    WriteRows(rows);
    ASSERT_TRUE(QFile::remove(CsvExportRecordPath(Folder())));
    const QList<QByteArray> before = Snapshot();
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    ASSERT_FALSE(plan.Refused());
    EXPECT_TRUE(plan.changed.isEmpty());
    ASSERT_EQ(plan.stale.size(), 2);
    EXPECT_EQ(plan.stale[0].file, kA);
    EXPECT_EQ(plan.stale[0].number, 2);
    EXPECT_EQ(plan.stale[1].file, kC);
    EXPECT_EQ(ApplyCsvImport(Folder(), plan).status, ReplaceStatus::NothingToReplace);
    EXPECT_EQ(Snapshot(), before);
}

struct RefusalCase {
    const char* name;
    // Gets all rows with the header at index 0, so a case can spoil a column name as well as a
    // cell.
    std::function<void(QList<QStringList>&)> edit;
    QString reason;  // a part of the refusal
};

TEST_F(CsvExchangeTest, RefusesABadCsvWithNothingWritten) {
    // C has a single entry, so "2" is already past its end. "01" is refused although it would read
    // as 1, and B is refused like an unknown file even though its data file exists. Each reason is
    // a piece of the message that names the bad value or fault.
    const QList<RefusalCase> cases = {
        {"missing column", [](auto& rows) { rows[0][kNoteCol] = "comment"; }, "\"note\""},
        {"unknown file", [](auto& rows) { rows[kRowC1][0] = "0009-0001_0_0.dat"; },
         "0009-0001_0_0.dat"},
        {"file without original", [](auto& rows) { rows[kRowC1][0] = kB; }, kB},
        {"a path, not a name", [](auto& rows) { rows[kRowC1][0] = "../" + kC; }, "../"},
        {"number zero", [](auto& rows) { rows[kRowC1][1] = "0"; }, "no entry \"0\""},
        {"number past the end", [](auto& rows) { rows[kRowC1][1] = "2"; }, "no entry \"2\""},
        {"number with a zero", [](auto& rows) { rows[kRowC1][1] = "01"; }, "no entry \"01\""},
        {"number not a number", [](auto& rows) { rows[kRowC1][1] = "x"; }, "no entry \"x\""},
        {"unknown state", [](auto& rows) { rows[kRowA1][kStateCol] = "done"; }, "\"done\""},
        {"entry twice", [](auto& rows) { rows.append(rows[kRowA1]); }, "given twice"},
        {"short row", [](auto& rows) { rows[kRowA2].removeLast(); }, "5 fields"},
        {"text too long", [](auto& rows) { rows[kRowA2][kTranslationCol] = QString(1024, 'x'); },
         "too-long"},
        {"text with a zero unit",
         [](auto& rows) { rows[kRowA2][kTranslationCol] = QString("a") + QChar(0); }, "unstorable"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteEdition();
        Export();
        QList<QStringList> rows = Rows();
        // A good change beside the bad row, which must not go in either.
        rows[kRowA1][kTranslationCol] = u"やあ"_qs;
        // Runs after the good change, so the "entry twice" case appends a row that is identical to
        // the edited one and is still refused.
        c.edit(rows);
        WriteRows(rows);
        const QList<QByteArray> before = Snapshot();
        const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
        EXPECT_TRUE(plan.Refused());
        EXPECT_TRUE(plan.error.contains(c.reason)) << plan.error.toStdString();
        EXPECT_TRUE(plan.changed.isEmpty());
        EXPECT_TRUE(plan.files.isEmpty());
        // A refused plan holds no files, so applying it anyway must do nothing.
        EXPECT_EQ(ApplyCsvImport(Folder(), plan).status, ReplaceStatus::NothingToReplace);
        EXPECT_EQ(Snapshot(), before);
        // Checked after each case; as nothing in this test is ever imported, the history has to
        // stay empty throughout.
        EXPECT_TRUE(ListBulkOperations(Folder()).isEmpty());
    }
}

TEST_F(CsvExchangeTest, RefusesCsvThatDoesNotReadOrAStateFileThatDoesNot) {
    Export();
    // The quote opened in the second line is never closed, and the message has to point to that
    // line.
    WriteFile(kCsv, "file,no,original,translation,state,note\r\n\"open");
    EXPECT_TRUE(PlanCsvImport(Folder(), Csv()).error.startsWith("line 2:"));
    // A file with only the byte order mark counts as having no header, not as an empty but valid
    // CSV.
    WriteFile(kCsv, "\xEF\xBB\xBF");
    EXPECT_EQ(PlanCsvImport(Folder(), Csv()).error, "line 1: the CSV has no header row");

    Export();
    QList<QStringList> rows = Rows();
    // Notes live in the state file, so this change cannot be taken without reading that file.
    rows[kRowA1][kNoteCol] = "new note";
    WriteRows(rows);
    WriteFile(kA + ".state", "{broken");
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    EXPECT_TRUE(plan.error.contains("state file")) << plan.error.toStdString();
    // An unreadable state file is kept byte for byte; writing a new one would lose whatever could
    // still be rescued from it.
    EXPECT_EQ(ReadFile(kA + ".state"), "{broken");
}

TEST_F(CsvExchangeTest, ImportIsOneHistoryOperationThatRestores) {
    Export();
    const QByteArray tableA = ReadFile(kA);
    const QByteArray stateA = ReadFile(kA + ".state");
    const QByteArray tableC = ReadFile(kC);
    QList<QStringList> rows = Rows();
    // Entry 2 of A changes the table and the note on entry 3 changes the state file, while C gets
    // only a new mark. The plan therefore has to flag texts and states apart for each file.
    rows[kRowA2][kTranslationCol] = u"さようなら"_qs;
    rows[kRowA3][kNoteCol] = u"改行位置"_qs;
    rows[kRowC1][kStateCol] = "review";
    WriteRows(rows);
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    ASSERT_EQ(plan.FileNames(), (QStringList{kA, kC}));
    EXPECT_TRUE(plan.files[0].textsChanged && plan.files[0].statesChanged);
    EXPECT_TRUE(!plan.files[1].textsChanged && plan.files[1].statesChanged);
    const ReplaceOutcome outcome = ApplyCsvImport(Folder(), plan);
    ASSERT_EQ(outcome.status, ReplaceStatus::Replaced);
    // The backup holds the table as it was just before the import.
    EXPECT_EQ(ReadFile(kA + ".bak"), tableA);
    EXPECT_FALSE(QFileInfo::exists(kC + ".bak"));  // its table was not written

    const QList<BulkOperation> history = ListBulkOperations(Folder());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].id, outcome.historyId);
    EXPECT_EQ(history[0].operation, QLatin1String(bulkop::kCsvImport));
    EXPECT_EQ(history[0].FileNames(), (QStringList{kA, kC}));
    // One restore has to bring back both files of the import, tables and states together.
    ASSERT_EQ(RestoreBulkOperation(Folder(), outcome.historyId), RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kA), tableA);
    EXPECT_EQ(ReadFile(kA + ".state"), stateA);
    EXPECT_EQ(ReadFile(kC), tableC);
    // C had no state file before the import, so restoring means removing the one the import made.
    EXPECT_FALSE(QFileInfo::exists(kC + ".state"));
}

TEST_F(CsvExchangeTest, LeavesOutTextsWithoutAUtf8FormSoTheyNeverComeBackChanged) {
    // A low surrogate without its partner has no UTF-8 form. Exported, it would come back as
    // another character and look like an edit.
    const QString lone(QChar(0xDC00));
    WriteFile(kC, SixByteKeyFile({u"剣"_qs + lone}));
    const CsvExportResult result = ExportCsv(Folder(), Csv());
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.rows, 3);
    // The left-out entry is counted, so the three rows are explained. As it was C's only entry,
    // C's name is not in the CSV at all.
    EXPECT_EQ(result.skipped, 1);
    EXPECT_FALSE(ReadFile(kCsv).contains(kC.toUtf8()));
    const QByteArray before = ReadFile(kC);
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    // An entry absent from the CSV is neither a change nor stale; a missing row never means
    // deletion.
    EXPECT_TRUE(plan.changed.isEmpty() && plan.stale.isEmpty());
    EXPECT_EQ(ReadFile(kC), before);
}

TEST_F(CsvExchangeTest, ACsvOfAnEarlierExportNeverTakesBackWorkDoneBeforeALaterOne) {
    Export();
    // Kept so that the old CSV can be put back after later exports have overwritten it.
    const QByteArray first = ReadFile(kCsv);
    // Entry 2 of A is translated here, then the folder is exported again.
    WriteFile(kA, SixByteKeyFile({u"こんにちは"_qs, u"またね"_qs, u"二つの\n行"_qs}));
    Export();
    Export();  // an unchanged export, the newest: the first CSV still agrees with more rows
    WriteFile(kCsv, first);
    QList<QStringList> rows = Rows();
    // A real edit in the old CSV. It has to go in, while the row of A2 still says "Bye" from the
    // first export. Measured against the newer exports, where that entry reads またね, the row would
    // pass for an edit and undo the later work.
    rows[kRowC1][kTranslationCol] = u"長剣"_qs;
    WriteRows(rows);
    const CsvImportPlan plan = PlanCsvImport(Folder(), Csv());
    ASSERT_FALSE(plan.Refused());
    ASSERT_EQ(plan.changed.size(), 1);
    EXPECT_EQ(plan.changed[0].file, kC);
    EXPECT_TRUE(plan.stale.isEmpty());  // its row is as the first export wrote it: no change
    ApplyCsvImport(Folder(), plan);
    EXPECT_EQ(Texts(kA).value(1), u"またね"_qs);
    EXPECT_EQ(Texts(kC), QStringList{u"長剣"_qs});
}

TEST_F(CsvExchangeTest, KeepsTheLatestExportsAndNeverWritesOverARecordItCannotRead) {
    // Two exports more than are kept, so the record has to drop old ones instead of growing.
    for (int i = 0; i < kCsvExportsKept + 2; ++i) {
        Export();
    }
    CsvExportRecord record;
    ASSERT_TRUE(ParseCsvExportRecord(ReadFile(CsvExportRecordPath(Folder())), record));
    EXPECT_EQ(record.size(), kCsvExportsKept);

    WriteFile(CsvExportRecordPath(Folder()), "{\"version\": 9}");
    // With the earlier CSV gone, its absence below proves that the failed export wrote none,
    // rather than leaving an old one behind.
    ASSERT_TRUE(QFile::remove(kCsv));
    const CsvExportResult result = ExportCsv(Folder(), Csv());
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error.contains(kCsvExportRecordFileName)) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(kCsv));
    // A record of an unknown version stays as it is; replacing it would lose the exports it holds.
    EXPECT_EQ(ReadFile(CsvExportRecordPath(Folder())), "{\"version\": 9}");
}

TEST_F(CsvExchangeTest, RecordReadsBackAndRefusesWhatItDoesNotKnow) {
    CsvExportRows newer;
    newer[kA].insert(2, {CsvCellHash("Bye"), CsvCellHash(""), "review", CsvCellHash("n")});
    newer[kC].insert(1, {CsvCellHash("a"), CsvCellHash("b"), "", CsvCellHash("")});
    CsvExportRows older;
    older[kA].insert(1, {CsvCellHash("x"), CsvCellHash("y"), "translated", CsvCellHash("")});
    // Two exports, with A in both under different entry numbers, so reading back must keep the
    // exports apart and in order.
    const CsvExportRecord record{newer, older};
    CsvExportRecord read;
    ASSERT_TRUE(ParseCsvExportRecord(SerializeCsvExportRecord(record), read));
    EXPECT_EQ(read, record);

    // A stored row is the entry number, two hashes, the state name in plain form and a third hash.
    // The hash is put in JSON quotes here.
    const QByteArray h = "\"" + CsvCellHash("x") + "\"";
    const auto withRows = [](const QByteArray& rows) {
        return "{\"version\": 1, \"exports\": [{\"0001-0001_0_0.dat\": [" + rows + "]}]}";
    };
    // Each of these has one fault: version, missing exports, a path for a name, an export that is
    // no object, entry number 0, an unknown state, a malformed hash, a missing field, or the same
    // number twice.
    const QList<QByteArray> refused = {
        "{\"version\": 2, \"exports\": []}",
        "{\"version\": 1}",
        "{\"version\": 1, \"exports\": [{\"../a.dat\": []}]}",
        "{\"version\": 1, \"exports\": [[]]}",
        withRows("[0, " + h + ", " + h + ", \"\", " + h + "]"),
        withRows("[1, " + h + ", " + h + ", \"done\", " + h + "]"),
        withRows("[1, \"abc\", " + h + ", \"\", " + h + "]"),
        withRows("[1, " + h + ", " + h + ", \"\"]"),
        withRows("[1, " + h + ", " + h + ", \"\", " + h + "], [1, " + h + ", " + h + ", \"\", " +
                 h + "]"),
    };
    for (const QByteArray& bytes : refused) {
        SCOPED_TRACE(bytes.toStdString());
        // Starts out filled, so that the check below shows a refused parse leaves the caller's
        // record untouched.
        CsvExportRecord kept = record;
        EXPECT_FALSE(ParseCsvExportRecord(bytes, kept));
        EXPECT_EQ(kept, record);
    }
    // The same helper with a sound row is accepted, so the refusals above come from their faults
    // and not from the way the bytes are put together.
    EXPECT_TRUE(ParseCsvExportRecord(withRows("[1, " + h + ", " + h + ", \"\", " + h + "]"), read));
}

}  // namespace
