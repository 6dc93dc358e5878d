/*
 * Runs the lwtext program as a separate process over scratch folders and checks what its stats and
 * check commands print and which status they end with. Each test fills a temporary folder with
 * tables and their .org originals, starts the program through Lwtext, and compares standard
 * output, standard error and the exit code. The small folders are compared byte for byte, so key
 * order and spacing of the JSON are part of what is fixed here. The demonstration edition is
 * edited through the table functions first, and its JSON is parsed instead.
 */
#include "DataFile.h"
#include "DemoArchive.h"
#include "WorkFolderFixture.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::SixByteKeyFile;

struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Collects both streams and the exit code once the process has ended. A crash gives -2, which no
// expected status uses, so it cannot pass for an ordinary failure.
LwtextRun Lwtext(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

class LwtextProgressTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Put(const QString& name, const QByteArray& bytes) {
        fixture::WriteFile(dir.filePath(name), bytes);
    }
    // One file changed with problems, one without an original, one whose
    // original has another entry count, one unreadable.
    void WriteMixedFolder() {
        // Entries 2, 3 and 4 differ from the original, but only entry 4, with its added line
        // break, is a problem for check. The changed letter and the added "!" count as changes
        // alone.
        Put("0001-0001_0_0.dat", SixByteKeyFile({"a", "B", "%s!", "d\n"}));
        Put("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b", "%s", "d"}));
        Put("0002-0001_0_0.dat", SixByteKeyFile({"x", "y"}));
        Put("0003-0001_0_0.dat", SixByteKeyFile({"p", "q", "r"}));
        Put("0003-0001_0_0.dat.org", SixByteKeyFile({"p"}));
        Put("0004-0001_0_0.dat", QByteArray("\x01\x02", 2));
        // Readable as a table, yet its name lacks the numbered form of the others, so neither
        // command may mention it.
        Put("notes.dat", SixByteKeyFile({"not listed"}));
    }
    QTemporaryDir dir;
};

TEST_F(LwtextProgressTest, StatsCountsChangedEntriesPerFile) {
    WriteMixedFolder();
    const LwtextRun run = Lwtext({"stats", dir.path()});
    EXPECT_EQ(run.exitCode, 0);
    // The totals add up only what is known: 4 + 2 + 3 = 9 entries, with the unreadable file giving
    // null and adding nothing. A file without a matching original has null instead of 0 changes,
    // and an original with another entry count is treated like none.
    EXPECT_EQ(
        run.out,
        "{\"files\": ["
        "{\"file\": \"0001-0001_0_0.dat\", \"entries\": 4, \"changed\": 3, \"translated\": 3, "
        "\"review\": 0, \"original\": true}, "
        "{\"file\": \"0002-0001_0_0.dat\", \"entries\": 2, \"changed\": null, \"translated\": "
        "null, \"review\": null, \"original\": false}, "
        "{\"file\": \"0003-0001_0_0.dat\", \"entries\": 3, \"changed\": null, \"translated\": "
        "null, \"review\": null, \"original\": false}, "
        "{\"file\": \"0004-0001_0_0.dat\", \"entries\": null, \"changed\": null, "
        "\"translated\": null, \"review\": null, \"original\": false}"
        "], \"entries\": 9, \"changed\": 3, \"translated\": 3, \"review\": 0}\n");
    EXPECT_EQ(run.err, "lwtext: 0004-0001_0_0.dat: not readable as a data file\n");
}

TEST_F(LwtextProgressTest, CheckListsProblemsInFileAndEntryOrder) {
    WriteMixedFolder();
    // Written last but named to sort first, so the expected output shows that problems follow file
    // names and not the order of creation.
    Put("0000-0001_0_0.dat", SixByteKeyFile({" x", "y"}));
    Put("0000-0001_0_0.dat.org", SixByteKeyFile({"x", "y"}));
    const LwtextRun run = Lwtext({"check", dir.path()});
    // Status 1 means that problems were found; skipped files are only reported on standard error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "{\"problems\": ["
              "{\"file\": \"0000-0001_0_0.dat\", \"no\": 1, \"kinds\": [\"whitespace\"]}, "
              "{\"file\": \"0001-0001_0_0.dat\", \"no\": 4, "
              "\"kinds\": [\"line-breaks\", \"whitespace\"]}]}\n");
    EXPECT_TRUE(run.err.contains("0002-0001_0_0.dat: no usable original file, skipped"));
    EXPECT_TRUE(run.err.contains("0003-0001_0_0.dat: no usable original file, skipped"));
    EXPECT_TRUE(run.err.contains("0004-0001_0_0.dat: not readable as a data file, skipped"));
}

TEST_F(LwtextProgressTest, ExitStatusesOfStatsAndCheck) {
    Put("0001-0001_0_0.dat", SixByteKeyFile({"a", "B"}));
    Put("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b"}));
    struct Case {
        QStringList args;
        int exitCode;
        const char* out;
    };
    const QString missing = dir.filePath("missing");
    // For check, 1 already means problems found, so a missing folder gives 3 there but 1 for
    // stats. A wrong number of arguments or an unknown option gives 2 for both.
    const Case cases[] = {
        {{"check", dir.path()}, 0, "{\"problems\": []}\n"},
        {{"check", missing}, 3, ""},
        {{"stats", missing}, 1, ""},
        {{"stats"}, 2, ""},
        {{"check", dir.path(), dir.path()}, 2, ""},
        {{"check", "--yes", dir.path()}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const LwtextRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, QByteArray(c.out));
        EXPECT_EQ(run.err.isEmpty(), c.exitCode == 0);
    }
}

// The demonstration edition with its originals beside it, one table translated.
TEST_F(LwtextProgressTest, StatsAndCheckOnTheDemonstrationEdition) {
    const std::vector<lwdemo::DemoTable> tables = lwdemo::MakeDemoTables();
    qint64 entries = 0;
    for (const lwdemo::DemoTable& table : tables) {
        const QByteArray bytes(reinterpret_cast<const char*>(table.bytes.data()),
                               static_cast<qsizetype>(table.bytes.size()));
        const QString name = QString::fromStdString(table.fileName);
        Put(name, bytes);
        // The original is a byte copy, so every difference counted later comes from the two edits
        // below.
        Put(name + ".org", bytes);
        entries += static_cast<qint64>(table.texts.size());
    }
    const QString first = QString::fromStdString(tables[0].fileName);
    TextTable table;
    QFile file(dir.filePath(first));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(ReadTextTable(nullptr, file, table), 1);
    file.close();
    // Both edits index the table directly, so it must hold at least two entries.
    ASSERT_GE(table.Count(), 2);
    table.At(0).Text = QStringLiteral("Translated");
    // The leading space makes entry 2 a change and a whitespace problem at once.
    table.At(1).Text.prepend(QLatin1Char(' '));
    ASSERT_TRUE(TableReadsBack(table));
    ASSERT_TRUE(SaveTextTableFile(dir.filePath(first), table));

    const LwtextRun stats = Lwtext({"stats", dir.path()});
    EXPECT_EQ(stats.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(stats.out).object();
    EXPECT_EQ(json["files"].toArray().size(), lwdemo::kDemoTableCount);
    EXPECT_EQ(json["entries"].toInteger(), entries);
    EXPECT_EQ(json["changed"].toInteger(), 2);
    EXPECT_EQ(json["files"][0]["changed"].toInt(), 2);

    const LwtextRun check = Lwtext({"check", dir.path()});
    EXPECT_EQ(check.exitCode, 1);
    const QJsonArray problems = QJsonDocument::fromJson(check.out).object()["problems"].toArray();
    // The new text of entry 1 may or may not be a problem as well, depending on the text it
    // replaced. Entries are listed in order, so the one for entry 2 is the last either way.
    ASSERT_GE(problems.size(), 1);
    EXPECT_EQ(problems.last()["no"].toInt(), 2);
    EXPECT_TRUE(problems.last()["kinds"].toArray().contains(QStringLiteral("whitespace")));
}

}  // namespace
