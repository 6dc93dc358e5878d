// lwtext's guards for the user's work: export that asks before replacing text
// files edited since it wrote them, the history of bulk operations with its
// restore, and po-import's exit status when a data file cannot be written.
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

constexpr char kData[] = "0001-0002_3_4.dat";

struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs lwtext with stdin a pipe (no terminal), fed with `input`.
LwtextRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray(),
           const QString& shellPrefix = QString()) {
    QProcess process;
    if (shellPrefix.isEmpty()) {
        process.start(QStringLiteral(LWTEXT_PATH), args);
    } else {
        // `shellPrefix` runs first in a shell, which then becomes lwtext.
        QStringList shellArgs{QStringLiteral("-c"),
                              shellPrefix + QStringLiteral("; exec \"$0\" \"$@\""),
                              QStringLiteral(LWTEXT_PATH)};
        process.start(QStringLiteral("/bin/sh"), shellArgs + args);
    }
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray SixByteKeyFile(const QStringList& texts) {
    QByteArray bytes = QByteArray::fromHex("05000000");
    for (int i = 0; i < texts.size(); ++i) {
        bytes.append(static_cast<char>(i)).append(QByteArray::fromHex("0102030300"));
        const auto n = static_cast<uint32_t>(texts[i].size());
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

// The UTF-16LE text file of `texts`, as export writes it.
QByteArray TextFile(const QStringList& texts) {
    QByteArray bytes("\xff\xfe", 2);
    for (const QString& text : texts) {
        for (QChar c : text + QStringLiteral("\r\n")) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

class LwtextHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Get(const QString& name) {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QJsonArray Operations() {
        const LwtextRun run = Lwtext({"history", dir_.path()});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonDocument document = QJsonDocument::fromJson(run.out);
        EXPECT_TRUE(document.isObject()) << run.out.toStdString();
        return document.object().value("operations").toArray();
    }
    QString Path() const { return dir_.path(); }

    QTemporaryDir dir_;
};

// --- export asks before it replaces edited text files --------------------------

TEST_F(LwtextHistoryTest, ExportAsksOnlyAboutTextFilesEditedSinceItWroteThem) {
    Put(kData, SixByteKeyFile({"one", "two"}));
    Put(QString(kData) + ".org", SixByteKeyFile({"one", "two"}));
    ASSERT_EQ(Lwtext({"export", Path()}).exitCode, 0);
    const QByteArray exported = Get(QString(kData) + ".txt");
    ASSERT_EQ(exported, TextFile({"one", "two"}));
    // Its own text files are no work of the user's: no question.
    const LwtextRun again = Lwtext({"export", Path()});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();

    const QByteArray edited = TextFile({"uno", "two"});
    Put(QString(kData) + ".txt", edited);
    const struct {
        const char* name;
        QStringList args;
        QByteArray input;
        int exitCode;
        QByteArray textFile;
    } cases[] = {
        // No terminal to ask on, no --yes: refused, naming the file.
        {"no terminal", {"export", Path()}, "y\n", 1, edited},
        {"--yes", {"export", "--yes", Path()}, "", 0, exported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LwtextRun run = Lwtext(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(Get(QString(kData) + ".txt"), c.textFile);
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains("0001-0002_3_4.dat.txt")) << run.err.toStdString();
        }
    }
    EXPECT_EQ(QDir(Path()).entryList(QDir::Files),
              (QStringList{QString(kData), QString(kData) + ".org", QString(kData) + ".txt"}));
}

// --- the history and its restore ---------------------------------------------------

TEST_F(LwtextHistoryTest, AnImportCanBeTakenBackAndSoCanTheRestore) {
    const QByteArray before = SixByteKeyFile({"one", "two"});
    const QByteArray imported = SixByteKeyFile({"uno", "dos"});
    Put(kData, before);
    Put(QString(kData) + ".txt", TextFile({"uno", "dos"}));
    EXPECT_TRUE(Operations().isEmpty());
    ASSERT_EQ(Lwtext({"import", "--yes", Path()}).exitCode, 0);
    ASSERT_EQ(Get(kData), imported);

    QJsonArray operations = Operations();
    ASSERT_EQ(operations.size(), 1);
    const QJsonObject import = operations[0].toObject();
    EXPECT_EQ(import.value("operation").toString(), QStringLiteral("import"));
    EXPECT_EQ(import.value("files").toArray(), QJsonArray{QString(kData)});
    EXPECT_TRUE(import.value("id").toString().endsWith(QStringLiteral(" import")));
    EXPECT_FALSE(import.value("time").toString().isEmpty());

    // Not answered: nothing happens.
    const LwtextRun unanswered = Lwtext({"restore", Path(), import.value("id").toString()});
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_EQ(Get(kData), imported);
    EXPECT_EQ(Operations().size(), 1);

    const LwtextRun restored = Lwtext({"restore", "--yes", Path(), import.value("id").toString()});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(Get(kData), before);
    operations = Operations();
    ASSERT_EQ(operations.size(), 2);
    const QJsonObject restore = operations[0].toObject();  // newest first
    EXPECT_EQ(restore.value("operation").toString(), QStringLiteral("restore"));
    EXPECT_EQ(operations[1].toObject().value("id"), import.value("id"));

    // The restore taken back: the imported texts again.
    ASSERT_EQ(Lwtext({"restore", "--yes", Path(), restore.value("id").toString()}).exitCode, 0);
    EXPECT_EQ(Get(kData), imported);
    EXPECT_EQ(Operations().size(), 3);
}

TEST_F(LwtextHistoryTest, HistoryAndRestoreExitStatuses) {
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
    } cases[] = {
        {"history without folder", {"history"}, 2},
        {"history with two folders", {"history", Path(), Path()}, 2},
        {"restore without id", {"restore", "--yes", Path()}, 2},
        {"history of a missing folder", {"history", "/nonexistent/f"}, 1},
        {"restore in a missing folder", {"restore", "--yes", "/nonexistent/f", "x"}, 1},
        {"restore of a missing id", {"restore", "--yes", Path(), "20261215-120000 import"}, 1},
        {"history of a folder without one", {"history", Path()}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LwtextRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.err.contains("usage: lwtext"), c.exitCode == 2);
    }
    EXPECT_EQ(Lwtext({"history", Path()}).out, QByteArray("{\"operations\": []}\n"));
}

// --- po-import reports a data file it could not write ----------------------------

TEST_F(LwtextHistoryTest, PoImportExitsOneWhenADataFileCannotBeWritten) {
    const QString original(190, u'a');
    Put(kData, SixByteKeyFile({original}));
    Put(QString(kData) + ".org", SixByteKeyFile({original}));
    Put("texts.po",
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"" +
            original.toLatin1() + "\"\nmsgstr \"" + QByteArray(300, 'b') + "\"\n");
    const QByteArray before = Get(kData);
    // Files up to 512 bytes can be written: the history's copy of the data file
    // (394 bytes) and its manifest, not the new data file (614 bytes).
    const LwtextRun run = Lwtext({"po-import", "--yes", Path(), dir_.filePath("texts.po")}, QByteArray(),
                           QStringLiteral("trap '' XFSZ; ulimit -f 1"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(Get(kData), before);
    EXPECT_TRUE(run.err.contains("0001-0002_3_4.dat")) << run.err.toStdString();
}

}  // namespace
