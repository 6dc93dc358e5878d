// lwtext csv-export and csv-import, run as processes over a scratch work
// folder, with the CSV edited in between by Python's csv module the way a
// spreadsheet program saves it.
#include "DebianPython.h"
#include "WorkFolder.h"
#include "WorkFolderFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using fixture::SixByteKeyFile;

// The exit code starts at -1, and Lwtext gives -2 when the process did not end normally, so
// neither can be taken for the 0, 1 or 2 that the tests expect.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs lwtext to its end with the given bytes as its whole standard input. A failed start or a
// timeout is recorded as a test failure, but the function still goes on and returns what it has.
ProcessRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Closing the channel gives the program an end of input, so a prompt without an answer is not
    // left waiting for one.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Output that does not parse is reported with its text and comes back as an empty object. A check
// that expects 0 therefore reads its key with toInt(-1), or a missing key would pass.
QJsonObject Json(const ProcessRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

// For messages that show what differs.
std::string Text(const QJsonObject& object) {
    // QJsonObject keeps its keys sorted, so equal objects give equal text whatever order they were
    // built in. Arrays still compare in order.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The number counts from 1, as in the CSV and in the keys of Entries().
QJsonObject Place(const QString& file, int number) {
    return QJsonObject({{"file", file}, {"no", number}});
}

// Reads the CSV as a spreadsheet program would, sets the cells given as
// FILE NO COLUMN VALUE quadruples, and saves it back: every field quoted, a
// line break inside a cell as LF, CR LF row ends, UTF-8 with a byte order mark.
constexpr char kSpreadsheetEdit[] = R"(
import csv, sys
path, edits = sys.argv[1], sys.argv[2:]
with open(path, encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f))
header = rows[0]
for i in range(0, len(edits), 4):
    name, no, column, value = edits[i:i + 4]
    row = next(r for r in rows[1:] if r[0] == name and r[1] == no)
    row[header.index(column)] = value
rows = [[cell.replace('\r\n', '\n') for cell in row] for row in rows]
with open(path, 'w', encoding='utf-8-sig', newline='') as f:
    csv.writer(f, quoting=csv.QUOTE_ALL, lineterminator='\r\n').writerows(rows)
)";

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");

// One entry as the editor sees it: text, status and note.
struct Seen {
    QString text;
    EntryStatus status;
    QString note;
};

// "FILE NO|text|status|note" of each entry, for messages that show what differs.
using Seeing = std::map<std::pair<QString, int>, Seen>;

// The map sorts by file and then by number, so the lists of two states of the folder line up entry
// by entry.
std::vector<std::string> Lines(const Seeing& seen) {
    std::vector<std::string> lines;
    for (const auto& [place, entry] : seen) {
        lines.push_back(QStringLiteral("%1 %2|%3|%4|%5")
                            .arg(place.first)
                            .arg(place.second)
                            .arg(entry.text)
                            .arg(static_cast<int>(entry.status))
                            .arg(entry.note)
                            .toStdString());
    }
    return lines;
}

// Each test starts from two tables of four and three entries with their originals. The CSV lies in
// the same folder, so Get() reads it like the tables.
class LwtextCsvTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The texts hold what CSV has to quote: a comma, double quotes and CR LF line breaks.
        // "Bye" and "Menu" equal their originals, so they start out untranslated.
        Put(kA, SixByteKeyFile({u"こんにちは、\"旅人\""_qs, "Bye", u"二つの\r\n行"_qs, "Menu"}));
        Put(kA + ".org", SixByteKeyFile({"Hello, \"traveller\"", "Bye", "Two\r\nlines", "Menu"}));
        Put(kB, SixByteKeyFile({u"剣"_qs, u"盾"_qs, u"丸い\r\n盾"_qs}));
        Put(kB + ".org", SixByteKeyFile({"Sword", "Shield", "Round\r\nshield"}));
        csv_ = dir_.filePath(QStringLiteral("texts.csv"));
    }
    // The file closes at the end of the scope, so its bytes are written out before a process is
    // started on the folder.
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Get(const QString& name) const {
        QFile file(dir_.filePath(name));
        // The marker keeps a missing file apart from an empty one in the comparisons.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Loads the tables and their states from the folder on each call, so a test sees what the
    // processes left on disk. Table positions count from 0 and the keys from 1.
    Seeing Entries() const {
        Seeing seen;
        for (const QString& name : {kA, kB}) {
            const TablePair pair = LoadTablePair(dir_.path(), name);
            for (int i = 0; i < pair.current.Count(); ++i) {
                seen[{name, i + 1}] = {pair.current.At(i).Text, pair.Status(i),
                                       pair.states.Note(i)};
            }
        }
        return seen;
    }
    // The edits must come in fours. A skip or a failed assertion in here returns only from this
    // helper, so a caller has to check HasFatalFailure() and IsSkipped() before it goes on.
    void EditLikeASpreadsheet(const QStringList& edits) {
        if (const QString missing = debianpython::MissingModule("csv"); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        QString error;
        ASSERT_TRUE(debianpython::Run(kSpreadsheetEdit, QStringList{csv_} + edits, {}, &error))
            << error.toStdString();
    }
    QTemporaryDir dir_;
    QString csv_;
};

TEST_F(LwtextCsvTest, SpreadsheetEditsComeBackExactlyAndAnEntryChangedMeanwhileIsLeftAlone) {
    const ProcessRun exported = Lwtext({"csv-export", dir_.path(), csv_});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Seven rows are the four entries of A and the three of B; the header is not counted.
    EXPECT_EQ(Text(Json(exported)), Text(QJsonObject({{"rows", 7}, {"files", 2}, {"skipped", 0}})));
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows: the "f" of "file" would become part of \xBF.
    ASSERT_TRUE(Get("texts.csv")
                    .startsWith("\xEF\xBB\xBF"
                                "file,no,original,translation,state,note\r\n"));

    // One edit for each path: a new text, a note alone, a text for the entry that is marked below,
    // and a state alone. The script saves the CR LF of the first one as LF.
    EditLikeASpreadsheet({kA, "2", "translation", u"さようなら\r\nまたね"_qs,  //
                          kA, "1", "note", "say \"hi\", then go",              //
                          kA, "3", "translation", u"二行の\nテキスト"_qs,      //
                          kB, "2", "state", "review"});
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
    // Entry 3 of B was not edited, yet its line break is now LF. It is missing from the expected
    // changes below, so a different line break alone does not count as a change.
    ASSERT_TRUE(Get("texts.csv").contains(u"\"丸い\n盾\""_qs.toUtf8()));
    // Entry 3 of A is marked here after the export: the CSV's change must wait.
    ASSERT_EQ(Lwtext({"mark", dir_.path(), kA, "3", "review"}).exitCode, 0);
    // Taken after the mark, so entry 3 of A is already in review here and has to stay so through
    // every import.
    const auto before = Entries();
    const QByteArray tableB = Get(kB);

    const QJsonObject expected{{"changed", QJsonArray({Place(kA, 1), Place(kA, 2), Place(kB, 2)})},
                               {"stale", QJsonArray({Place(kA, 3)})},
                               {"files", 2}};
    const ProcessRun dry = Lwtext({"csv-import", "--dry-run", dir_.path(), csv_});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(Text(Json(dry)), Text(expected));
    EXPECT_EQ(Lines(Entries()), Lines(before));

    // Declining is no error, but unlike the dry run it answers with 0 files.
    const ProcessRun declined = Lwtext({"csv-import", dir_.path(), csv_}, "n\n");
    EXPECT_EQ(declined.exitCode, 0) << declined.err.toStdString();
    EXPECT_EQ(Json(declined)["files"].toInt(-1), 0);
    EXPECT_EQ(Lines(Entries()), Lines(before));

    const ProcessRun run = Lwtext({"csv-import", "--yes", dir_.path(), csv_});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Text(Json(run)), Text(expected));

    // Built from the state before the import, so whatever is not named here must be untouched.
    // Entry 2 of A gets its CR LF back and becomes translated, as its text no longer equals "Bye".
    auto after = before;
    after[{kA, 1}].note = "say \"hi\", then go";
    after[{kA, 2}] = {u"さようなら\r\nまたね"_qs, EntryStatus::Translated, ""};
    after[{kB, 2}].status = EntryStatus::Review;
    EXPECT_EQ(Lines(Entries()), Lines(after));
    EXPECT_EQ(Get(kB), tableB);  // only its state file changed

    // One record only: the mark, the dry run and the declined import left none.
    const QJsonArray history = Json(Lwtext({"history", dir_.path()}))["operations"].toArray();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].toObject()["operation"].toString(), "csv-import");

    // Taken in once: the same CSV again has nothing left to take.
    const ProcessRun again = Lwtext({"csv-import", "--yes", dir_.path(), csv_});
    EXPECT_EQ(again.exitCode, 0);
    // Entry 3 is stale again, since the import left it alone and the CSV still asks for its
    // change.
    EXPECT_EQ(Text(Json(again)), Text(QJsonObject({{"changed", QJsonArray()},
                                                   {"stale", QJsonArray({Place(kA, 3)})},
                                                   {"files", 0}})));
}

TEST_F(LwtextCsvTest, RefusesABadCsvWithNothingWrittenAndAWrongCallWithUsage) {
    ASSERT_EQ(Lwtext({"csv-export", dir_.path(), csv_}).exitCode, 0);
    // The edit in A is valid and comes before the bad state in B. An importer that wrote file by
    // file would have changed A before it met the error.
    EditLikeASpreadsheet({kA, "1", "translation", "x", kB, "2", "state", "done"});
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
    const QByteArray tableA = Get(kA);
    const ProcessRun run = Lwtext({"csv-import", "--yes", dir_.path(), csv_});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("unknown state \"done\"")) << run.err.toStdString();
    // Standard output stays empty on failure; the reason goes to standard error.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(Get(kA), tableA);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(".history")));

    struct Call {
        QStringList args;
        int exitCode;
    };
    // Status 2 is for a wrong call, such as an option the command does not take (--yes on the
    // export) or a missing argument. Status 1 is for a well-formed call that fails on its paths.
    const QList<Call> calls = {
        {{"csv-export", "--yes", dir_.path(), csv_}, 2},
        {{"csv-import", dir_.path()}, 2},
        {{"csv-import", "--fuzzy", dir_.path(), csv_}, 2},
        {{"csv-import", dir_.filePath("missing"), csv_}, 1},
        {{"csv-import", dir_.path(), dir_.filePath("missing.csv")}, 1},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.args.join(' ').toStdString());
        EXPECT_EQ(Lwtext(call.args).exitCode, call.exitCode);
    }
}

}  // namespace
