/*
 * Runs the lwtext executable as a child process and compares its exit status, stdout, stderr and
 * the files it leaves behind. The tests build binary tables in memory, put them in a temporary
 * folder that lasts for one test, and start the program on them with optional text for its stdin.
 * They cover wrong usage, the JSON that dump prints, and a round trip through export and import.
 * The import cases share one folder and run in order, so each relies on what the one before left
 * in the files.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Feeds input to the program as its whole stdin and collects both output streams. The EXPECT
// checks don't stop the test, so a failed start is reported and the caller still gets a result.
ProcessRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Closing the channel gives the program an end of input. Without it, a prompt that gets no
    // answer would wait until the 30 seconds are over.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    // A crash gives -2, since exitCode has no meaning unless the process ended normally.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A SixByteKey file: lead 5, key 01 02 03 04 03 00, then a second key.
QByteArray SixByteKeyFile(const QList<QString>& texts) {
    QByteArray bytes = QByteArray::fromHex("05000000");
    for (int i = 0; i < texts.size(); ++i) {
        // Only two keys exist, so a third text would repeat the second key. The tests pass at most
        // two.
        bytes.append(QByteArray::fromHex(i == 0 ? "010203040300" : "0a0b0c0d0e0f"));
        // The length counts UTF-16 units, not bytes. "one" is written as 03 00 00 00, then 6f 00
        // 6e 00 65 00.
        const uint32_t n = static_cast<uint32_t>(texts[i].size());
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.append(static_cast<char>((n >> shift) & 0xFF));
        }
        for (QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

class LwtextTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Returns the full path, ready to be used as an argument. The file is closed when the QFile
    // goes out of scope, so the bytes are on disk before lwtext starts. An existing file is
    // replaced.
    QString Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QByteArray Get(const QString& name) {
        QFile file(dir.filePath(name));
        // The marker keeps a file that is absent or can't be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

// One command line with the status and the exact first line of stderr it must give. The name only
// labels a failure.
struct UsageCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* firstLine;
};

TEST_F(LwtextTest, BadUsageGivesOneLineReasonAndUsage) {
    // Status 2 means that the command line itself is wrong, while 1 means that it was understood
    // but the path does not exist.
    const UsageCase cases[] = {
        {"no arguments", {}, 2, "lwtext: no command given"},
        {"unknown command", {"list", "x"}, 2, "lwtext: unknown command"},
        {"dump without file", {"dump"}, 2, "lwtext: expected a command and one path"},
        {"two paths", {"export", "a", "b"}, 2, "lwtext: expected a command and one path"},
        {"--yes with dump",
         {"dump", "--yes", "."},
         2,
         "lwtext: --yes belongs to export and import only"},
        {"missing folder",
         {"export", "/nonexistent/folder"},
         1,
         "lwtext: no such folder: /nonexistent/folder"},
        {"missing folder on import",
         {"import", "--yes", "/nonexistent/folder"},
         1,
         "lwtext: no such folder: /nonexistent/folder"},
        {"missing file",
         {"dump", "/nonexistent/0001-0002_3_4.dat"},
         1,
         "lwtext: no such file: /nonexistent/0001-0002_3_4.dat"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.split('\n').first(), QByteArray(c.firstLine));
        // The usage text must appear with status 2 and must be absent with status 1, where it
        // would not help.
        EXPECT_EQ(run.err.contains("usage: lwtext"), c.exitCode == 2);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Help that was asked for is a success and goes to stdout, unlike the usage text after an
    // error.
    const ProcessRun help = Lwtext({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: lwtext dump FILE"));
}

TEST_F(LwtextTest, DumpPrintsTheTableAsJson) {
    const QString path =
        Put("0001-0002_3_4.dat", SixByteKeyFile({u"日本\"\\\t"_qs, QString(QChar(0xD800)) + "A"}));
    const ProcessRun run = Lwtext({"dump", path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "{\"kind\": 3, \"lead\": 5, \"entries\": ["
              "{\"key\": \"010203040300\", \"text\": \"\\u65e5\\u672c\\\"\\\\\\u0009\"}, "
              "{\"key\": \"0a0b0c0d0e0f\", \"text\": \"\\ud800A\"}]}\n");
    EXPECT_TRUE(run.err.isEmpty());
}

struct DumpCase {
    const char* name;
    QByteArray bytes;
    int exitCode;
    QByteArray out;
    QByteArray err;
};

TEST_F(LwtextTest, DumpOfFilesThatAreNoTable) {
    // An empty or too short file still prints a result with status 0, and the message goes to
    // stderr. Only the last case ends with 1 and prints nothing on stdout. QByteArray::fromHex
    // skips the spaces, so that case has 9 bytes.
    const DumpCase cases[] = {
        {"empty", QByteArray(), 0, "{\"kind\": 0, \"lead\": 0, \"entries\": []}\n",
         "このファイルは空です。\n"},
        {"too short", "ab", 0, "{\"kind\": -1, \"lead\": 0, \"entries\": []}\n",
         "エラー: 不明なフォーマットです。\n"},
        {"lead value only", QByteArray::fromHex("07000000"), 0,
         "{\"kind\": 1, \"lead\": 7, \"entries\": []}\n", ""},
        {"beyond the limits", QByteArray::fromHex("05000000 01 ffffffff"), 1, "",
         "エラー: 不明なフォーマットです。\n"},
    };
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = Lwtext({"dump", Put("file.dat", c.bytes)});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(LwtextTest, ExportAndImportTheDataFilesOfAFolder) {
    const QByteArray original = SixByteKeyFile({"one", "two"});
    // Only the first of these four names is a data file for export. The second ends in .org, the
    // third has five digits after the dash and the last has no numbers at all.
    Put("0001-0002_3_4.dat", original);
    Put("0001-0002_3_4.dat.org", original);
    Put("0001-00002_3_4.dat", original);
    Put("notes.dat", original);
    const ProcessRun exported = Lwtext({"export", dir.path()});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.txt"}), QStringList{"0001-0002_3_4.dat.txt"});

    // Importing a text file that was not edited must give back the same bytes.
    const ProcessRun unchanged = Lwtext({"import", "--yes", dir.path()});
    EXPECT_EQ(unchanged.exitCode, 0);
    EXPECT_EQ(Get("0001-0002_3_4.dat"), original);

    QByteArray text = Get("0001-0002_3_4.dat.txt");
    // The exported text is UTF-16LE, so the pattern contains zero bytes. The explicit lengths are
    // needed because the constructor would otherwise stop at the first zero.
    text.replace(QByteArray("o\0n\0e\0", 6), QByteArray("1\0", 2));
    Put("0001-0002_3_4.dat.txt", text);
    const QByteArray changed = SixByteKeyFile({"1", "two"});
    struct Answer {
        QStringList args;
        QByteArray input;
        QByteArray expected;
    };
    // The order matters: the first two answers leave the table as it was, so the third is the only
    // one that changes it. An end of input without an answer counts as no.
    const Answer answers[] = {
        {{"import", dir.path()}, "", original},
        {{"import", dir.path()}, "n\n", original},
        {{"import", dir.path()}, "y\n", changed},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.input.constData());
        const ProcessRun run = Lwtext(a.args, a.input);
        // Declining is not an error, so the status is 0 whatever the answer.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains("続行しますか？"));
        EXPECT_EQ(Get("0001-0002_3_4.dat"), a.expected);
    }
    EXPECT_EQ(Get("notes.dat"), original);
    EXPECT_EQ(Get("0001-00002_3_4.dat"), original);
}

}  // namespace
