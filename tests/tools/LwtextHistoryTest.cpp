// lwtext's guards for the user's work: export that asks before replacing text
// files edited since it wrote them, the history of bulk operations with its
// restore, and po-import's exit status when a data file cannot be written.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// This is the table most tests work on. Names with .org or .txt added to it are its original and
// its text file.
constexpr char kData[] = "0001-0002_3_4.dat";

// Lwtext below fills this in, with -2 for a process that crashed. The -1 shows only in a value
// that was never assigned.
struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs lwtext with stdin a pipe (no terminal), fed with `input`.
LwtextRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray(),
                 const QString& shellPrefix = QString()) {
    QProcess process;
    // The plain start is used unless a test needs something that must be set inside the process,
    // such as a time zone or a file size limit.
    if (shellPrefix.isEmpty()) {
        process.start(QStringLiteral(LWTEXT_PATH), args);
    } else {
        // `shellPrefix` runs first in a shell, which then becomes lwtext.
        QStringList shellArgs{QStringLiteral("-c"),
                              shellPrefix + QStringLiteral("; exec \"$0\" \"$@\""),
                              QStringLiteral(LWTEXT_PATH)};
        // After -c and the script, sh takes the next argument as $0 and the rest as "$@", so paths
        // with spaces arrive whole. Because of exec, lwtext replaces the shell, keeps the settings
        // of the prefix and gives its own exit status.
        process.start(QStringLiteral("/bin/sh"), shellArgs + args);
    }
    EXPECT_TRUE(process.waitForStarted());
    // Closing the channel after the input gives lwtext an end of file, so a read from stdin cannot
    // wait until the timeout.
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The layout is four fixed bytes, then for each text a six-byte key, a four-byte length and the
// text in UTF-16LE. A file is thus 4 + 10 per text + 2 per UTF-16 unit: {"one", "two"} takes 4 +
// 20 + 12 = 36 bytes.
QByteArray SixByteKeyFile(const QStringList& texts) {
    QByteArray bytes = QByteArray::fromHex("05000000");
    for (int i = 0; i < texts.size(); ++i) {
        // The first byte of the key is the index and the other five are constant, so keys differ
        // up to 256 texts and repeat after that.
        bytes.append(static_cast<char>(i)).append(QByteArray::fromHex("0102030300"));
        // The length counts UTF-16 units and not bytes, and goes out with the low byte first:
        // "one" gives 03 00 00 00.
        const auto n = static_cast<uint32_t>(texts[i].size());
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.append(static_cast<char>((n >> shift) & 0xFF));
        }
        // The low byte of each unit goes before the high one, so the result does not depend on the
        // byte order of the machine.
        for (QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

// The UTF-16LE text file of `texts`, as export writes it.
QByteArray TextFile(const QStringList& texts) {
    // The two bytes are the UTF-16LE byte order mark. Each text then ends with CR LF, the last one
    // too, so {"one", "two"} makes 2 + 10 + 10 = 22 bytes.
    QByteArray bytes("\xff\xfe", 2);
    for (const QString& text : texts) {
        for (QChar c : text + QStringLiteral("\r\n")) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

// The temporary folder is itself the work folder, so data files, text files and .history lie
// directly in it. Each test gets a new one, and it is removed with the fixture.
class LwtextHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The file is closed when the helper returns, so the bytes are on disk before a test starts
    // lwtext.
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The marker makes a missing file differ from an empty one in a failed comparison.
    QByteArray Get(const QString& name) {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The list comes newest first, and tests take element 0 as the latest operation. The check for
    // an object keeps broken output from passing as an empty history.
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
    // The data never changes here. Only the text file does, which separates "the file exists" from
    // "the user edited it".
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
    // Writing the file directly stands for an edit by the user, since lwtext has not seen these
    // bytes.
    Put(QString(kData) + ".txt", edited);
    // The order matters: the refused run has to find the edited file and leave it, and only then
    // does --yes put the exported text back. The "y" on stdin must not count as an answer, because
    // stdin is a pipe.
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
    // The full list of files shows that neither run left a temporary file or a visible backup in
    // the folder.
    EXPECT_EQ(QDir(Path()).entryList(QDir::Files),
              (QStringList{QString(kData), QString(kData) + ".org", QString(kData) + ".txt"}));
}

// --- the history and its restore ---------------------------------------------------

TEST_F(LwtextHistoryTest, AnImportCanBeTakenBackAndSoCanTheRestore) {
    // The data goes from one/two to uno/dos by the import, back by the restore, and to uno/dos
    // again by restoring the restore. The history grows from 0 to 1, 2 and 3 records on the way.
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
    // The id contains a space, so it has to be passed as one argument, and the printed command
    // puts it in quotes.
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
    // The restore has recorded itself as an operation of its own, and that record is what makes it
    // possible to take it back.
    const QJsonObject restore = operations[0].toObject();  // newest first
    EXPECT_EQ(restore.value("operation").toString(), QStringLiteral("restore"));
    EXPECT_EQ(operations[1].toObject().value("id"), import.value("id"));
    // The way back names the folder itself, ready to be run.
    EXPECT_EQ(restored.out,
              QStringLiteral("restored %1; taken back with: lwtext restore \"%2\" \"%3\"\n")
                  .arg(import.value("id").toString(), QDir::toNativeSeparators(Path()),
                       restore.value("id").toString())
                  .toUtf8());

    // A restore that would change nothing asks nothing, records nothing and says so.
    const LwtextRun again = Lwtext({"restore", Path(), import.value("id").toString()});
    // There is no --yes in this call, so a status of 0 also shows that no question was asked: an
    // unanswered one gives 1, as above.
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.err, QByteArray("変更はありません\n"));
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_EQ(Operations().size(), 2);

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
        // The usage text has to appear exactly when the status is 2. A correct command that fails
        // on a folder or an id exits with 1 and does not show it.
        EXPECT_EQ(run.err.contains("usage: lwtext"), c.exitCode == 2);
    }
    // An empty history is still valid JSON with an empty list. It also shows that the failed
    // restores above recorded nothing.
    EXPECT_EQ(Lwtext({"history", Path()}).out, QByteArray("{\"operations\": []}\n"));
}

// --- what changes nothing records nothing -----------------------------------------

// The ids of the recorded operations, newest first.
QStringList Ids(const QJsonArray& operations) {
    QStringList ids;
    for (const QJsonValue& operation : operations) {
        ids.append(operation.toObject().value("id").toString());
    }
    return ids;
}

TEST_F(LwtextHistoryTest, OperationsThatChangeNothingRecordNothingAndSaySo) {
    const QString original = QStringLiteral("one");
    Put(kData, SixByteKeyFile({original, "two"}));
    Put(QString(kData) + ".org", SixByteKeyFile({original, "two"}));
    const LwtextRun replaced = Lwtext({"replace", "--yes", Path(), "one", "uno"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    // The PO file is written after the replace, so it holds the texts as they now are, and
    // importing it has nothing to change.
    ASSERT_EQ(Lwtext({"po-export", Path(), dir_.filePath("texts.po")}).exitCode, 0);
    const QStringList afterReplace = Ids(Operations());
    ASSERT_EQ(afterReplace.size(), 1);
    const QByteArray data = Get(kData);

    // Twenty imports of the unchanged export once pushed the replace out.
    for (int i = 0; i < 20; ++i) {
        const LwtextRun run = Lwtext({"po-import", "--yes", Path(), dir_.filePath("texts.po")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("変更はありません\n")) << run.err.toStdString();
    }
    EXPECT_EQ(Ids(Operations()), afterReplace);
    EXPECT_EQ(Get(kData), data);

    const struct {
        const char* name;
        QStringList args;
        QByteArray out;  // the JSON the command prints, unchanged in shape
    } cases[] = {
        {"replace with itself",
         {"replace", "--yes", Path(), "uno", "uno"},
         "{\"changed\": [], \"skipped\": [], \"files\": 0}\n"},
        {"replace without a match",
         {"replace", "--yes", Path(), "zzz", "y"},
         "{\"changed\": [], \"skipped\": [], \"files\": 0}\n"},
        {"import of the texts as they are", {"import", "--yes", Path()}, ""},
    };
    // This writes a text file that matches the current data, which the last case needs to have
    // something to import. Exporting adds no record, as the comparison of ids in the loop
    // confirms.
    ASSERT_EQ(Lwtext({"export", "--yes", Path()}).exitCode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LwtextRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith("変更はありません\n")) << run.err.toStdString();
        // The JSON of replace is printed even when nothing changed, so a program that reads stdout
        // gets the same shape, while the message for people goes to stderr.
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(Ids(Operations()), afterReplace);
    }
}

// Records go by the order they were made, not by the local time: a change of
// time zone once had the newest replace pruned at once.
TEST_F(LwtextHistoryTest, ARecordMadeInAnotherTimeZoneIsTheNewest) {
    Put(kData, SixByteKeyFile({"a"}));
    const QString tokyo = QStringLiteral("export TZ=Asia/Tokyo");
    // The text goes from a to b and back, so each replace finds a match and makes a record. After
    // twenty of them it is "a" again, and the history is full.
    for (int i = 0; i < 20; ++i) {
        const bool even = i % 2 == 0;
        const LwtextRun run = Lwtext(
            {"replace", "--yes", Path(), even ? "a" : "b", even ? "b" : "a"}, QByteArray(), tokyo);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    const QByteArray before = Get(kData);
    // New York's clock is 13 or 14 hours behind Tokyo's, so by local time this record would look
    // like the oldest of the 21 and be the one to go.
    const LwtextRun last = Lwtext({"replace", "--yes", Path(), "a", "c"}, QByteArray(),
                                  QStringLiteral("export TZ=America/New_York"));
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    const QJsonArray operations = Operations();
    // Twenty-one operations were made and twenty remain, so one was pruned. The restore below
    // shows that it was not the latest.
    ASSERT_EQ(operations.size(), 20);
    const QString newest = operations[0].toObject().value("id").toString();
    // Restoring the last replace gives "a" back. Restoring the last one made under Tokyo time
    // would give "b", so the comparison tells the two apart.
    ASSERT_EQ(Lwtext({"restore", "--yes", Path(), newest}).exitCode, 0);
    EXPECT_EQ(Get(kData), before);
}

// --- links out of the work folder are never followed -------------------------------

TEST_F(LwtextHistoryTest, LinksOutOfTheWorkFolderAreLeftAlone) {
#ifdef _WIN32
    // The skip leaves the test at once, so no link is created there.
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString photos = outside.filePath("photos");
    ASSERT_TRUE(QDir().mkpath(photos));
    const QByteArray picture("not a picture of the edition");
    {
        QFile file(photos + "/a.jpg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture);
    }
    const QString outsideData = outside.filePath(kData);
    const QByteArray outsideTable = SixByteKeyFile({"one"});
    {
        QFile file(outsideData);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(outsideTable);
    }
    // Both the names and the bytes are compared, so a file that was added, removed or rewritten
    // outside would show. It is called after each command that could have followed a link.
    const auto expectOutsideUntouched = [&] {
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{kData, "photos"}));
        EXPECT_EQ(QDir(photos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"a.jpg"});
        QFile file(photos + "/a.jpg");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), picture);
        QFile data(outsideData);
        EXPECT_TRUE(data.open(QIODevice::ReadOnly));
        EXPECT_EQ(data.readAll(), outsideTable);
    };

    // A link in .history: a replace prunes the history and once emptied the
    // folder the link points to.
    Put(kData, SixByteKeyFile({"one"}));
    // The link is placed before the first operation, so the replace meets it when it goes through
    // the history.
    ASSERT_TRUE(QDir(Path()).mkpath(".history"));
    ASSERT_TRUE(QFile::link(photos, dir_.filePath(".history/x")));
    const LwtextRun replaced = Lwtext({"replace", "--yes", Path(), "one", "uno"});
    // A link in the history is reported on stderr but does not stop the operation.
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.contains(".history/x")) << replaced.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir_.filePath(".history/x")).isSymLink());
    expectOutsideUntouched();
    const LwtextRun listed = Lwtext({"history", Path()});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.err.contains(".history/x")) << listed.err.toStdString();

    // A data file that links to a file outside: nothing writes through it.
    ASSERT_TRUE(QFile::remove(dir_.filePath(kData)));
    ASSERT_TRUE(QFile::link(outsideData, dir_.filePath(kData)));
    Put(QString(kData) + ".txt", TextFile({"uno"}));
    // Both commands would have something to write: the outside table holds "one", which the
    // replace matches and the import turns into "uno". An unchanged table is therefore a refusal
    // and not a lack of work.
    const QStringList writers[] = {
        {"import", "--yes", Path()},
        {"replace", "--yes", Path(), "one", "eins"},
    };
    for (const QStringList& args : writers) {
        SCOPED_TRACE(args.first().toStdString());
        const LwtextRun run = Lwtext(args);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(kData)) << run.err.toStdString();
        // Replacing the link by an ordinary file would also spare the table outside, but it is not
        // allowed either.
        EXPECT_TRUE(QFileInfo(dir_.filePath(kData)).isSymLink());
        expectOutsideUntouched();
    }
}

// --- keep-version ------------------------------------------------------------------

TEST_F(LwtextHistoryTest, KeepVersionOfAFolderGivenWithATrailingSlash) {
    ASSERT_TRUE(QDir(Path()).mkpath("Ashen Crown"));
    Put(QStringLiteral("Ashen Crown/") + kData, SixByteKeyFile({"one"}));
    // The process is started here and not through Lwtext, because the folder is given as a
    // relative name and needs the work folder as the current folder.
    QProcess process;
    process.setWorkingDirectory(Path());
    process.start(QStringLiteral(LWTEXT_PATH), {"keep-version", "Ashen Crown/"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString copy = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // The copy's name has to begin with the folder's own name. With the slash left on, the last
    // part of the path would be empty.
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("Ashen Crown 2")) << copy.toStdString();
    // The versions folder lies beside the edition and not in it. The printed path must be
    // absolute, as the test program resolves it from its own current folder and not from that of
    // lwtext.
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(dir_.filePath("versions")).absolutePath());
    EXPECT_EQ(Get(QStringLiteral("versions/%1/%2").arg(QFileInfo(copy).fileName(), kData)),
              SixByteKeyFile({"one"}));
}

// --- po-import reports a data file it could not write ----------------------------

TEST_F(LwtextHistoryTest, PoImportExitsOneWhenADataFileCannotBeWritten) {
    // The sizes are chosen around the limit of 512 bytes: 4 + 10 + 2 * 190 = 394 for the old
    // table, and 4 + 10 + 2 * 300 = 614 for the new one.
    const QString original(190, u'a');
    Put(kData, SixByteKeyFile({original}));
    Put(QString(kData) + ".org", SixByteKeyFile({original}));
    // The entry with the empty msgid is the PO header, which gives the charset. The context names
    // the table and the entry number, counted from 1, and msgid repeats the original text from the
    // .org file.
    Put("texts.po",
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"" +
            original.toLatin1() + "\"\nmsgstr \"" + QByteArray(300, 'b') + "\"\n");
    // In the call below, the empty trap makes the shell ignore the signal sent when a file grows
    // past the limit. The setting survives exec, so lwtext gets a failed write that it can report
    // and is not killed.
    const QByteArray before = Get(kData);
    // Files up to 512 bytes can be written: the history's copy of the data file
    // (394 bytes) and its manifest, not the new data file (614 bytes).
    const LwtextRun run = Lwtext({"po-import", "--yes", Path(), dir_.filePath("texts.po")},
                                 QByteArray(), QStringLiteral("trap '' XFSZ; ulimit -f 1"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // The old bytes must still be there in full, so a failed write may not leave a shortened
    // table.
    EXPECT_EQ(Get(kData), before);
    EXPECT_TRUE(run.err.contains("0001-0002_3_4.dat")) << run.err.toStdString();
}

}  // namespace
