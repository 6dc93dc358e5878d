/*
 * Checks how states and notes set through the lwtext program are stored, counted, listed and
 * cleared again. The tests change entries with mark and note, then read the outcome back through
 * stats and notes, each in a new process, so what one command leaves for the next must have gone
 * through the files in the folder. The state file lies beside its table and depends on the
 * original: an entry whose original changes afterwards is reported differently without any new
 * command.
 */
#include "StateFile.h"
#include "WorkFolderFixture.h"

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

// Meant for commands that ask nothing, as no input is written to the process. A crash gives -2,
// which differs from every status expected here.
LwtextRun Lwtext(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

const QString kName = QStringLiteral("0001-0001_0_0.dat");

class LwtextStatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Only entry 2 differs from its original, so without any marks the folder has one changed
        // entry.
        Put(kName, SixByteKeyFile({"OK", "Schwert", "HP"}));
        Put(kName + ".org", SixByteKeyFile({"OK", "Sword", "HP"}));
        Put("0002-0001_0_0.dat", SixByteKeyFile({"x"}));  // no original
    }
    void Put(const QString& name, const QByteArray& bytes) {
        fixture::WriteFile(dir.filePath(name), bytes);
    }
    QString StatePath() const { return StateFilePathOf(dir.filePath(kName)); }
    QJsonObject Stats() const {
        const LwtextRun run = Lwtext({"stats", dir.path()});
        EXPECT_EQ(run.exitCode, 0);
        return QJsonDocument::fromJson(run.out).object();
    }
    QTemporaryDir dir;
};

// mark and note reach the state file, stats counts them, notes lists them.
TEST_F(LwtextStatesTest, MarkAndNoteAreCountedAndListed) {
    ASSERT_EQ(Lwtext({"mark", dir.path(), kName, "1", "translated"}).exitCode, 0);
    ASSERT_EQ(Lwtext({"mark", dir.path(), kName, "2", "review"}).exitCode, 0);
    ASSERT_EQ(Lwtext({"note", dir.path(), kName, "3", "ゲージ、12文字まで"}).exitCode, 0);
    // Entry 1 counts as translated by its mark although its text equals the original. Entry 2 is
    // changed but marked for review, so it is counted there and not as translated.
    QJsonObject stats = Stats();
    EXPECT_EQ(stats["translated"].toInt(), 1);
    EXPECT_EQ(stats["review"].toInt(), 1);
    EXPECT_EQ(stats["changed"].toInt(), 1);
    EXPECT_EQ(stats["files"][0]["translated"].toInt(), 1);
    // The second file has no original, so its counts are null and not 0.
    EXPECT_TRUE(stats["files"][1]["translated"].isNull());
    EXPECT_TRUE(stats["files"][1]["review"].isNull());

    LwtextRun notes = Lwtext({"notes", dir.path()});
    EXPECT_EQ(notes.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(notes.out),
              QStringLiteral("{\"notes\": [{\"file\": \"0001-0001_0_0.dat\", \"no\": 3, \"note\": "
                             "\"\\u30b2\\u30fc\\u30b8\\u300112\\u6587\\u5b57\\u307e\\u3067\", "
                             "\"stale\": false}]}\n"))
        << notes.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(notes.out)["notes"][0]["note"].toString(),
              QStringLiteral("ゲージ、12文字まで"));

    // A changed original: the note shows stale, the entry counts as review.
    Put(kName + ".org", SixByteKeyFile({"OK", "Sword", "H.P."}));
    notes = Lwtext({"notes", dir.path()});
    EXPECT_TRUE(QJsonDocument::fromJson(notes.out)["notes"][0]["stale"].toBool());
    stats = Stats();
    EXPECT_EQ(stats["review"].toInt(), 2);

    // Clearing both leaves no state file.
    ASSERT_EQ(Lwtext({"mark", dir.path(), kName, "1", "clear"}).exitCode, 0);
    ASSERT_EQ(Lwtext({"mark", dir.path(), kName, "2", "clear"}).exitCode, 0);
    // An empty text removes the note. It was the last thing kept for this table, so the state file
    // goes as well.
    ASSERT_EQ(Lwtext({"note", dir.path(), kName, "3", ""}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(StatePath()));
}

TEST_F(LwtextStatesTest, ExitStatuses) {
    const QString folder = dir.path();
    struct Case {
        QStringList args;
        int exitCode;
    };
    // A number that is 0 or not a number at all is a usage error with status 2, while 4 and 9 are
    // well-formed but lie beyond the three entries and give 1. A name that leads out of the folder
    // gives 1 too, even though that path has the form of a table name at its end.
    const Case cases[] = {
        {{"mark", folder, kName, "1", "translated"}, 0},
        {{"note", folder, kName, "3", "n"}, 0},
        {{"mark", dir.filePath("missing"), kName, "1", "review"}, 1},
        {{"mark", folder, "0009-0001_0_0.dat", "1", "review"}, 1},
        {{"mark", folder, "../" + kName, "1", "review"}, 1},
        {{"mark", folder, "0002-0001_0_0.dat", "1", "review"}, 1},  // no original
        {{"mark", folder, kName, "4", "review"}, 1},
        {{"note", folder, kName, "9", "n"}, 1},
        {{"mark", folder, kName, "0", "review"}, 2},
        {{"mark", folder, kName, "x", "review"}, 2},
        {{"mark", folder, kName, "1", "done"}, 2},
        {{"mark", folder, kName, "1"}, 2},
        {{"note", folder, kName, "1"}, 2},
        {{"notes"}, 2},
        {{"notes", dir.filePath("missing")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const LwtextRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.isEmpty(), c.exitCode == 0);
    }
}

// A state file that cannot be read is reported and never written over.
TEST_F(LwtextStatesTest, AnUnreadableStateFileIsLeftAlone) {
    // Well-formed JSON, but with a version the program does not accept, so being unreadable here
    // is a matter of content and not of syntax.
    const QByteArray damaged = R"({"version": 2, "entries": []})";
    Put(kName + ".state", damaged);
    for (const QStringList& args : {QStringList{"mark", dir.path(), kName, "1", "translated"},
                                    QStringList{"note", dir.path(), kName, "1", "n"}}) {
        const LwtextRun run = Lwtext(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("state file not readable"));
    }
    const LwtextRun stats = Lwtext({"stats", dir.path()});
    EXPECT_EQ(stats.exitCode, 0);
    EXPECT_TRUE(stats.err.contains("state file not readable"));
    // With no usable states, the count falls back to the texts: entry 2 differs from its original
    // and is the one counted as translated.
    EXPECT_EQ(QJsonDocument::fromJson(stats.out)["translated"].toInt(), 1);
    EXPECT_TRUE(Lwtext({"notes", dir.path()}).err.contains("state file not readable"));
    // Compared byte for byte after two refused changes and two reading commands, none of which may
    // have touched the file.
    EXPECT_EQ(fixture::ReadFile(StatePath()), damaged);
}

}  // namespace
