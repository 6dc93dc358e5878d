// lwtext boxes and measure: the boxes of a work folder, and a text laid out in
// the box of an entry, run as a process in a scratch folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the lwtext program as a child process and checks its exit code, standard output and
// standard error. The fixture first fills a temporary folder with a width table and a boxes file,
// and each test then passes that folder, or one made beside or inside it, on the command line.
// Results come back as plain bytes, so a test compares the text exactly or parses it as JSON.
struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 30 seconds. A crash gives -2, which no test expects, so it cannot pass for one of
// the statuses 0, 1 or 2. The two output channels stay separate, which lets a test require an
// empty standard output on failure.
LwtextRun Lwtext(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Two boxes: entries 1-2 of 0003-*.dat hold 5 characters a line and wrap;
// every other .dat holds 4 of its own lines of up to 10 characters.
const QByteArray kBoxes = R"({"version": 1, "boxes": [
  {"files": "0003-*.dat", "entries": "1-2", "widths": "fonts/w.csv", "default-width": 10,
   "width": 50, "lines": 2, "wraps": true, "fixed": {"%s": 30}},
  {"files": "*.dat", "widths": "fonts/w.csv", "default-width": 10,
   "width": 100, "lines": 4, "wraps": false}
]})";

class LwtextBoxesTest : public ::testing::Test {
  protected:
    // The fonts folder has to exist before the first Write, because opening a QFile does not
    // create missing folders. The table gives 5 to printable ASCII only, so kana and "。" fall back
    // to the default width of 10.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("fonts")));
        Write(QStringLiteral("fonts/w.csv"), "U+0020-U+007E,5\n");
        Write(QStringLiteral("lorewright-boxes.json"), kBoxes);
    }
    // Replaces any earlier content. The file is closed when the function returns, so a process
    // started afterwards reads all the bytes.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QTemporaryDir dir_;
};

// With no entry given, the first box applies. "%s" counts as its fixed 30 and "は" adds 10, making
// 40. "あ" would still fit at 50, but then "。" would begin the next line, so the break comes before
// "あ" and the second line is 4 * 10 = 40.
TEST_F(LwtextBoxesTest, MeasurePrintsTheLinesAsTheBoxShowsThem) {
    const LwtextRun run = Lwtext({QStringLiteral("measure"), dir_.path(),
                                  QStringLiteral("0003-menu.dat"), QStringLiteral("%sはあ。いう")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "{\"width\": 50, \"lines\": 2, \"wraps\": true, \"laid-out\": ["
              "{\"text\": \"%s\\u306f\", \"width\": 40}, "
              "{\"text\": \"\\u3042\\u3002\\u3044\\u3046\", \"width\": 40}], \"fits\": true}\n");
}

// Entry 3 lies outside 1-2, so the file falls through to the "*.dat" box. The first line is 70
// wide and within 100; the text does not fit because it has five lines and the box holds four.
TEST_F(LwtextBoxesTest, TheEntryPicksTheBox) {
    const LwtextRun run = Lwtext({QStringLiteral("measure"), QStringLiteral("--entry"),
                                  QStringLiteral("3"), dir_.path(), QStringLiteral("0003-menu.dat"),
                                  QStringLiteral("%sはあいう。ab\nx\nx\nx\nx")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(object.value(QStringLiteral("width")).toInt(), 100);
    EXPECT_FALSE(object.value(QStringLiteral("wraps")).toBool());
    const QJsonArray lines = object.value(QStringLiteral("laid-out")).toArray();
    ASSERT_EQ(lines.size(), 5);
    // Unlisted %s is measured as its two characters here: this box fixes no width.
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("width")).toInt(), 10 + 50 + 10);
    EXPECT_FALSE(object.value(QStringLiteral("fits")).toBool());
}

TEST_F(LwtextBoxesTest, ExitStatuses) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("bad")));
    // The stray comma after the brace is on the third line of this text, which is where the ":3:"
    // in the expected messages comes from.
    Write(QStringLiteral("bad/lorewright-boxes.json"), "{\"version\": 1,\n\"boxes\": [\n{,\n]}");
    const QString bad = QDir(dir_.path()).filePath(QStringLiteral("bad"));
    const QString file = QStringLiteral("0003-menu.dat");
    struct Case {
        const char* name;
        QStringList args;
        // 1 when the folder, the boxes file or the box lookup fails, 2 when the command line
        // itself is wrong.
        int exitCode;
        const char* stderrHas;
    };
    const Case cases[] = {
        {"no box holds the file",
         {u"measure"_qs, dir_.path(), u"0003-menu.txt"_qs, u"a"_qs},
         1,
         "no box"},
        {"boxes file does not read",
         {u"measure"_qs, bad, file, u"a"_qs},
         1,
         "lorewright-boxes.json:3:"},
        {"boxes of a bad file", {u"boxes"_qs, bad}, 1, "lorewright-boxes.json:3:"},
        {"missing folder", {u"boxes"_qs, bad + u"/none"_qs}, 1, "no such folder"},
        {"no text", {u"measure"_qs, dir_.path(), file}, 2, "usage"},
        {"entry 0",
         {u"measure"_qs, u"--entry"_qs, u"0"_qs, dir_.path(), file, u"a"_qs},
         2,
         "--entry"},
        {"boxes without a folder", {u"boxes"_qs}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const LwtextRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(run.err.contains(c.stderrHas)) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
}

TEST_F(LwtextBoxesTest, BoxesPrintsTheFileInItsOwnForm) {
    const LwtextRun run = Lwtext({QStringLiteral("boxes"), dir_.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(object.value(QStringLiteral("version")).toInt(), 1);
    const QJsonArray boxes = object.value(QStringLiteral("boxes")).toArray();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].toObject().value(QStringLiteral("entries")).toString(), u"1-2"_qs);
    EXPECT_EQ(boxes[0].toObject().value(QStringLiteral("fixed")).toObject(),
              (QJsonObject{{u"%s"_qs, 30}}));
    // The second box was written without "entries", and the printed form must leave the key out,
    // not add an empty one.
    EXPECT_FALSE(boxes[1].toObject().contains(QStringLiteral("entries")));
    // Printed again from what it printed, it is the same.
    Write(QStringLiteral("lorewright-boxes.json"), run.out);
    // The output replaces the boxes file, so it must be valid input, and the second run must match
    // it byte for byte.
    EXPECT_EQ(Lwtext({QStringLiteral("boxes"), dir_.path()}).out, run.out);

    // A folder without a boxes file is no error: the status is 0 and the list of boxes is empty.
    const QTemporaryDir empty;
    const LwtextRun none = Lwtext({QStringLiteral("boxes"), empty.path()});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(QJsonDocument::fromJson(none.out).object().value(u"boxes"_qs).toArray().isEmpty());
}

}  // namespace
