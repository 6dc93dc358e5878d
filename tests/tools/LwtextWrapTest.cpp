// lwtext wrap, run as a process over scratch work folders.
#include "WorkFolderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::SixByteKeyFile;

// What one run of lwtext left behind. A crash is stored as -2, which no test expects.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end with input as its whole stdin. Commands that ask before writing get
// their answer this way, and those with --yes need none.
ProcessRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // The end of input keeps a prompt without an answer from waiting for the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Parses stdout and fails the test with the raw output if it is not JSON. Parsing continues with
// an empty object.
QJsonObject Json(const ProcessRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");

// Every character 10px in a box of five characters and two lines. A's first
// text fits once wrapped, its second never; B's one text fits once wrapped.
class LwtextWrapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The table of widths is empty, so each character gets the default width of 10 from the
        // box file below. The box is 50 wide and holds two lines.
        Put("widths.csv", "");
        Put("lorewright-boxes.json",
            R"({"version": 1, "boxes": [{"files": "*.dat", "widths": "widths.csv",
                "default-width": 10, "width": 50, "lines": 2, "wraps": true}]})");
        // "ab cd ef" is 8 characters or 80px, and breaks into "ab cd" at exactly 50px and "ef".
        // Eleven あ need lines of 5, 5 and 1, which is one more than the box has.
        Put(kA, SixByteKeyFile({"ab cd ef", QString(11, u'あ')}));
        // Six characters make 60px, so the text breaks into 5 and 1.
        Put(kB, SixByteKeyFile({u"あいうえおか"_qs}));
    }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Get(const QString& name) const {
        // A missing file reads as a marker, so it can't pass for an empty one.
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir_;
};

TEST_F(LwtextWrapTest, ADryRunPrintsWhatItWouldDoAndWritesNothing) {
    const QByteArray oldA = Get(kA);
    const ProcessRun run = Lwtext({"wrap", "--dry-run", dir_.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    const QJsonArray changed = json["changed"].toArray();
    // Three changes, not two: the text that can't fit is wrapped as well and is then also listed
    // under unfit.
    ASSERT_EQ(changed.size(), 3);
    // The break takes the place of the space and is written as CR LF, so "ab cd ef" becomes "ab
    // cd" and "ef" with no space left at either side. Japanese text has no spaces and breaks
    // between characters.
    EXPECT_EQ(
        changed[0].toObject(),
        QJsonObject({{"file", kA}, {"no", 1}, {"before", "ab cd ef"}, {"after", "ab cd\r\nef"}}));
    EXPECT_EQ(changed[2].toObject()["after"].toString(), u"あいうえお\r\nか"_qs);
    EXPECT_EQ(json["unfit"].toArray(), QJsonArray({QJsonObject({{"file", kA}, {"no", 2}})}));
    EXPECT_EQ(json["files"].toInt(), 2);
    EXPECT_EQ(Get(kA), oldA);
    // Even the history folder must not appear, since a dry run has nothing to take back.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(".history")));
}

TEST_F(LwtextWrapTest, WritesAfterYesAsOneOperationThatRestoreTakesBack) {
    const QByteArray oldA = Get(kA);
    const QByteArray oldB = Get(kB);
    // The first run is declined. Its question counts the text that will not fit, as that one is
    // wrapped too.
    ProcessRun run = Lwtext({"wrap", dir_.path()}, "n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("3件のテキスト（2ファイル）の改行を整えます。"))
        << run.err.toStdString();
    EXPECT_TRUE(Json(run)["changed"].toArray().isEmpty());
    EXPECT_EQ(Get(kA), oldA);

    // FILE alone; texts that still do not fit leave the exit status 0.
    run = Lwtext({"wrap", "--yes", dir_.path(), kA});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Json(run)["files"].toInt(), 1);
    EXPECT_EQ(Json(run)["unfit"].toArray().size(), 1);
    // Only the named file changes. B also has a text to wrap, so its unchanged bytes show that the
    // argument limits the run.
    EXPECT_NE(Get(kA), oldA);
    EXPECT_EQ(Get(kB), oldB);

    run = Lwtext({"history", dir_.path()});
    const QJsonArray operations = Json(run)["operations"].toArray();
    // A single operation is on record, so the declined run before it left none.
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations[0].toObject()["operation"].toString(), QStringLiteral("wrap"));
    run = Lwtext({"restore", "--yes", dir_.path(), operations[0].toObject()["id"].toString()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Get(kA), oldA);

    // Wrapped once, a second run changes nothing and keeps no record.
    EXPECT_EQ(Lwtext({"wrap", "--yes", dir_.path()}).exitCode, 0);
    // The files are already wrapped here, so this run finds nothing to do even though one text
    // still doesn't fit its box.
    run = Lwtext({"wrap", "--yes", dir_.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("変更はありません")) << run.err.toStdString();
    EXPECT_EQ(Json(run)["files"].toInt(), 0);
    // The three records are the wrap of A, its restore and the wrap of the whole folder. A restore
    // is an operation of its own, and the last run adds none.
    EXPECT_EQ(Json(Lwtext({"history", dir_.path()}))["operations"].toArray().size(), 3);
}

TEST_F(LwtextWrapTest, ExitStatuses) {
    // QFile creates no folders, so this one must exist before the files are put in it. The box
    // file in it is broken, while its data file is sound and holds a text that would need
    // wrapping.
    QDir(dir_.path()).mkdir("broken");
    Put("broken/lorewright-boxes.json", "{\"version\": 1,\n\"boxes\": [}");
    Put("broken/" + kA, SixByteKeyFile({"ab cd ef"}));
    // Status 1 is for a folder, file or box file that can't be used and 2 for a wrong command
    // line. In both cases stdout stays empty, so a caller never reads half a result.
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"wrap", "--yes", dir_.filePath("missing")}, 1},
        {{"wrap", "--yes", dir_.filePath("broken")}, 1},
        {{"wrap", "--yes", dir_.path(), "0009-0001_0_0.dat"}, 1},
        {{"wrap"}, 2},
        {{"wrap", "--fast", dir_.path()}, 2},
        {{"wrap", dir_.path(), kA, kB}, 2},
    };
    for (const auto& c : cases) {
        const ProcessRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(Lwtext({"wrap", "--yes", dir_.filePath("broken")})
                    .err.contains("broken/lorewright-boxes.json:2: "));
    // The box file failed to read, so the data file must keep its bytes despite --yes.
    EXPECT_EQ(Get("broken/" + kA), SixByteKeyFile({"ab cd ef"}));
}

}  // namespace
