// lwtext po-export and po-import as processes: the round trip over the
// demonstration edition with edits made the way a PO editor makes them, the
// exported file checked by msgfmt, and the exit statuses.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DebianPython.h"

#include <gettext-po.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The outcome of one finished child process, with both streams kept as raw bytes so that tests can
// compare UTF-8 messages exactly. The field exitCode holds -2 when the process did not end
// normally, which matches none of the statuses 0, 1 and 2 that the tests expect.
struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects what it wrote. An empty folder leaves the child in the
// test's own current directory. The checks are EXPECT, not ASSERT, because ASSERT returns without
// a value and this function has to return one.
ProcessResult Start(const QString& program, const QStringList& args,
                    const QString& folder = QString(), const QByteArray& input = QByteArray()) {
    QProcess process;
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    process.start(program, args);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    // Closing the channel after the write is what gives the child an end of file. With empty input
    // it meets that end at its first read, so a program that asks a question does not wait for an
    // answer until the time limit.
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    // QProcess gives a meaningful exit code only after a normal exit, so the exit status is looked
    // at first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs lwtext in the test's own current directory. A test that needs lwtext to find files in
// another current directory calls Start itself.
ProcessResult Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    return Start(QStringLiteral(LWTEXT_PATH), args, QString(), input);
}

// Returns a marker instead of empty bytes when the file does not open, so a file that has gone
// does not compare equal to an empty one.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole content of the file, since WriteOnly truncates. The function is void because
// ASSERT needs that; a failed ASSERT ends Put and marks the test as failed, but the caller goes
// on.
void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A translator's edit: the message with this msgctxt gets this msgstr.
struct Edit {
    // The data file's name, a colon and the entry's number counted from 1, such as
    // "0000-1000_0_0.dat:2" for the second entry.
    const char* context;
    QString text;
    bool fuzzy;  // left fuzzy, as a PO editor does with an unconfirmed text
};

// The library needs a handler; an error fails the test, and a fatal one must
// not return into the library. Warnings (such as its advice against CR) pass.
void OnProblem(int severity, po_message_t, const char*, size_t, size_t, int, const char* text) {
    if (severity == PO_SEVERITY_WARNING) {
        return;
    }
    // ADD_FAILURE records the failure and goes on, so an ordinary error returns to the library and
    // only a fatal one reaches the abort below.
    ADD_FAILURE() << "libgettextpo: " << text;
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        std::abort();
    }
}
// The library calls this one for a problem that concerns two messages. Only the first text is
// reported, under the same rules of severity as in OnProblem.
void OnProblem2(int severity, po_message_t, const char*, size_t, size_t, int, const char* text,
                po_message_t, const char*, size_t, size_t, int, const char*) {
    OnProblem(severity, nullptr, nullptr, 0, 0, 0, text);
}
// The order follows the fields of the library's struct: the handler for one message, then the one
// for two.
const po_xerror_handler kHandler = {OnProblem, OnProblem2};

// Opens the PO file with gettext's own library, sets the msgstr of the edited
// messages and writes it back, as PO editors built on it do.
void EditPoFile(const QString& path, const QList<Edit>& edits) {
    // Held in a variable because the same encoded path is used for the reading and again for the
    // writing at the end.
    const QByteArray name = QFile::encodeName(path);
    po_file_t file = po_file_read(name.constData(), &kHandler);
    ASSERT_NE(file, nullptr);
    // A null domain selects the default one, which is where the messages of a PO file without
    // domain lines stand.
    po_message_iterator_t it = po_message_iterator(file, nullptr);
    int found = 0;
    while (po_message_t message = po_next_message(it)) {
        const char* context = po_message_msgctxt(message);
        for (const Edit& e : edits) {
            // The header entry comes through this loop too and has no msgctxt, hence the test for
            // null before the comparison.
            if (context != nullptr && QByteArray(context) == e.context) {
                po_message_set_msgstr(message, e.text.toUtf8().constData());
                // The flag is set in both directions: an edit with fuzzy false also clears a flag
                // that the export had put on the message.
                po_message_set_fuzzy(message, e.fuzzy ? 1 : 0);
                ++found;
            }
        }
    }
    po_message_iterator_free(it);
    // An edit whose context matches no message leaves the count short, so a mistyped context shows
    // here and not as a puzzling difference after the import.
    EXPECT_EQ(found, edits.size());
    EXPECT_NE(po_file_write(file, name.constData(), &kHandler), nullptr);
    po_file_free(file);
}

// GoogleTest builds a new fixture object for each test, so each one works in a fresh temporary
// directory that is removed with the object.
class LwtextPoTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The demonstration edition: lwdemo's archive unpacked by TARNBOX, every
    // data file copied as its original file.
    QString DemoEdition() {
        // The space in the name is deliberate test data: arguments go to the child as a list,
        // without a shell, so the path has to arrive whole.
        const QString folder = dir.filePath(QStringLiteral("Ashen Crown"));
        EXPECT_TRUE(QDir().mkpath(folder));
        // Both tools run with the edition's folder as their current directory, because the archive
        // is named by a relative path. The unpacking needs the archive that the first call writes.
        EXPECT_EQ(Start(QStringLiteral(LWDEMO_PATH), {"demo.cff", "0"}, folder).exitCode, 0);
        EXPECT_EQ(Start(QStringLiteral(TARNBOX_PATH), {"u", "demo.cff"}, folder).exitCode, 0);
        QDir edition(folder);
        // The list of names is complete before the first removal, so deleting files does not
        // disturb the loop.
        for (const QString& name : edition.entryList({"*.zlib", "*.cff"})) {
            edition.remove(name);
        }
        // The copies end in ".dat.org" and do not match "*.dat". Current and original texts start
        // out identical, so differences in a test come from its own edits and marks.
        for (const QString& name : edition.entryList({"*.dat"})) {
            EXPECT_TRUE(QFile::copy(edition.filePath(name), edition.filePath(name + ".org")));
        }
        // Pins the size of the demonstration data. The totals of 189 texts expected further down
        // rest on the same data.
        EXPECT_EQ(edition.entryList({"*.dat"}).size(), 21);
        return folder;
    }

    // lwtext dump of every data file, parsed.
    QMap<QString, QJsonObject> Dumps(const QString& folder) {
        // Keyed by the bare file name, so that the dumps taken before and after an import can be
        // compared file by file.
        QMap<QString, QJsonObject> dumps;
        for (const QString& name : QDir(folder).entryList({"*.dat"})) {
            const ProcessResult run = Lwtext({"dump", QDir(folder).filePath(name)});
            EXPECT_EQ(run.exitCode, 0);
            dumps.insert(name, QJsonDocument::fromJson(run.out).object());
        }
        return dumps;
    }

    QTemporaryDir dir;
};

// The dumps from before the import are patched with the confirmed edits and then compared with the
// dumps from after it. Since whole files are compared, a change to a text that nobody edited fails
// the test as surely as a lost edit.
TEST_F(LwtextPoTest, RoundTripThroughAPoEditorChangesExactlyTheEditedTexts) {
    const QString folder = DemoEdition();
    const QString po = dir.filePath(QStringLiteral("ashen.po"));
    const QMap<QString, QJsonObject> before = Dumps(folder);
    const ProcessResult exported = Lwtext({"po-export", folder, po});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.startsWith("189件のテキストをPOファイルに書き出しました"))
        << exported.err.toStdString();

    // Five confirmed edits and one fuzzy one. The first two share a file, so the five touch four
    // files, which gives the "5件" and "4個" expected below. The first text mixes CRLF with a bare
    // LF, and both have to come back as they were.
    const QList<Edit> edits = {
        {"0000-1000_0_0.dat:1", u"Welcome,\r\ntraveller.\nStay a while."_qs, false},
        {"0000-1000_0_0.dat:2", u"ゴールドが\r\n足りない！"_qs, false},
        {"0002-1074_2_0.dat:3", u"Line one\nLine two\tand a tab"_qs, false},
        {"0004-1148_4_0.dat:1", u"Caf\u00e9\r\nau lait"_qs, false},
        {"0013-1481_3_1.dat:9", u"三行の\n訳文\nです"_qs, false},
        {"0003-1111_3_0.dat:1", u"NOT CONFIRMED"_qs, true},
    };
    EditPoFile(po, edits);
    // With --yes the import does not wait for an answer on standard input.
    const ProcessResult imported = Lwtext({"po-import", "--yes", folder, po});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("5件のテキストを変更し、4個のファイルに書き込みました。"))
        << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("・fuzzy のため変更しなかったもの: 1件"));

    QMap<QString, QJsonObject> expected = before;
    for (const Edit& e : edits) {
        // A fuzzy edit must not reach the data file, so the expected dump keeps the old text for
        // it.
        if (e.fuzzy) {
            continue;
        }
        // "0000-1000_0_0.dat:2" splits into the file name and "2", which becomes index 1 in the
        // array of entries.
        const QStringList parts = QString::fromLatin1(e.context).split(':');
        QJsonObject table = expected[parts[0]];
        QJsonArray entries = table["entries"].toArray();
        const int i = parts[1].toInt() - 1;
        ASSERT_LT(i, entries.size()) << e.context;
        QJsonObject entry = entries[i].toObject();
        entry["text"] = e.text;
        // The JSON classes hand out copies, so the changed entry has to be put back into the
        // array, the array into the table and the table into the map. Leaving out one of these
        // steps would lose the edit from the expected dump.
        entries[i] = entry;
        table["entries"] = entries;
        expected[parts[0]] = table;
    }
    const QMap<QString, QJsonObject> after = Dumps(folder);
    // The loop below visits only the expected names, so a data file that the import added would
    // show up only in this comparison.
    EXPECT_EQ(after.keys(), expected.keys());
    for (const QString& name : expected.keys()) {
        EXPECT_EQ(after.value(name), expected.value(name)) << name.toStdString();
    }
    // The originals are not touched.
    for (const QString& name : QDir(folder).entryList({"*.org"})) {
        EXPECT_EQ(Bytes(QDir(folder).filePath(name)),
                  Bytes(QDir(folder).filePath(name.chopped(4)) + ".org"));
    }
}

// A folder of texts that PO files find hard (a six-byte-key data file): line breaks of each kind,
// control characters, a line feed at one end only, a changed text that is empty.
QString HardTexts(const QTemporaryDir& dir) {
    // Builds one data file and its original by hand, byte by byte, so the hard characters do not
    // depend on another tool to write them.
    const QString folder = dir.filePath(QStringLiteral("hard"));
    QDir().mkpath(folder);
    QByteArray lengthPrefixed = QByteArray::fromHex("05000000");
    QByteArray originals = lengthPrefixed;
    // The lists are paired by index and must have the same length. Entry 2 is the same in both;
    // entry 3 has lost the line feed at its end, entry 4 has gained one at its start, entry 5 is
    // now empty, and entry 6 has a bell where the original is a lone CR.
    const QStringList current{
        u"a\r\nb"_qs, u"tab\there\x01\x1b\x7f"_qs, u"x"_qs, u"\nlead"_qs, QString(), u"bell\a"_qs};
    const QStringList original{
        u"A\r\nB"_qs, u"tab\there\x01\x1b\x7f"_qs, u"x\n"_qs, u"lead"_qs, u"gone"_qs, u"\r"_qs};
    // Writes one entry: six bytes of key, the length as four bytes with the low one first, then
    // the text as UTF-16 with the low byte first. Entry 3, "x", becomes 0a0b0c0d0e0f, 01000000,
    // 7800.
    const auto append = [](QByteArray& bytes, int i, const QString& text) {
        // Entries 2 to 6 share one key, so the key alone cannot tell them apart; the number in the
        // msgctxt can.
        bytes.append(QByteArray::fromHex(i == 0 ? "010203040300" : "0a0b0c0d0e0f"));
        // The length counts UTF-16 units, not bytes: "a\r\nb" is stored as 4 and followed by eight
        // bytes.
        const uint32_t n = static_cast<uint32_t>(text.size());
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.append(static_cast<char>((n >> shift) & 0xFF));
        }
        for (QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    };
    for (int i = 0; i < current.size(); ++i) {
        append(lengthPrefixed, i, current[i]);
        append(originals, i, original[i]);
    }
    Put(folder + "/0001-0002_3_4.dat", lengthPrefixed);
    Put(folder + "/0001-0002_3_4.dat.org", originals);
    return folder;
}

TEST_F(LwtextPoTest, MsgfmtAcceptsTheExportedFile) {
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    if (msgfmt.isEmpty()) {
        GTEST_SKIP() << "msgfmt (GNU gettext) is not installed: the PO check cannot run";
    }
    // Both folders are built before the first pass. The PO file is named after the folder and
    // stands beside it, not inside.
    for (const QString& folder : {DemoEdition(), HardTexts(dir)}) {
        SCOPED_TRACE(folder.toStdString());
        const QString po = folder + ".po";
        const ProcessResult exported = Lwtext({"po-export", folder, po});
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        // The option -c turns on msgfmt's checks of the header and the format strings. The
        // compiled catalogue is thrown away, as only the verdict matters.
        const ProcessResult check = Start(msgfmt, {"-c", "-o", "/dev/null", po});
        EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    }
}

struct ExitCase {
    const char* name;
    QStringList args;
    int exitCode;
    // Null leaves the first line unchecked, for cases where only the exit status is pinned.
    const char* firstLine;
};

// Status 2 stands for a wrong command line, 1 for a folder or file that cannot be used, and 0 for
// success, even when texts were left out. The import cases with two paths pass --yes, so that none
// of them stops at the question.
TEST_F(LwtextPoTest, ExitStatuses) {
    const QString folder = HardTexts(dir);
    const QString good = dir.filePath("good.po");
    ASSERT_EQ(Lwtext({"po-export", folder, good}).exitCode, 0);
    const QString broken = dir.filePath("broken.po");
    // The string on the first line lacks its closing quote, which makes the file a syntax error.
    Put(broken, "msgid \"unterminated\nmsgstr \"\"\n");
    const ExitCase cases[] = {
        {"one path", {"po-export", folder}, 2, "lwtext: expected a command and two paths"},
        {"three paths",
         {"po-import", folder, good, good},
         2,
         "lwtext: expected a command and two paths"},
        {"--yes with export",
         {"po-export", "--yes", folder, good},
         2,
         "lwtext: --yes belongs to import only"},
        {"missing folder on export",
         {"po-export", "/nonexistent/f", good},
         1,
         "lwtext: no such folder: /nonexistent/f"},
        {"missing folder on import",
         {"po-import", "--yes", "/nonexistent/f", good},
         1,
         "lwtext: no such folder: /nonexistent/f"},
        {"missing PO file",
         {"po-import", "--yes", folder, "/nonexistent/x.po"},
         1,
         "lwtext: no such file: /nonexistent/x.po"},
        {"PO file that does not parse", {"po-import", "--yes", folder, broken}, 1, nullptr},
        {"PO file that cannot be written", {"po-export", folder, "/nonexistent/x.po"}, 1, nullptr},
        {"left-out texts are no failure", {"po-import", "--yes", folder, good}, 0, nullptr},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.firstLine != nullptr) {
            EXPECT_EQ(run.err.split('\n').first(), QByteArray(c.firstLine));
        }
        // Checks both directions: the usage text has to appear with status 2 and must be absent
        // with the others.
        EXPECT_EQ(run.err.contains("usage: lwtext"), c.exitCode == 2);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The message with the path and line number follows a line break, so it is not the first line
    // of the output and the table above cannot check it.
    EXPECT_TRUE(Lwtext({"po-import", "--yes", folder, broken})
                    .err.contains(("\nlwtext: " + broken + ": line ").toUtf8()));
}

// gettext's reader aborts the program on a CP1255 header: such a file is
// refused before it, with the same words whether its header is short or
// longer than any buffer, and nothing is written.
TEST_F(LwtextPoTest, AnotherCharsetIsRefusedHoweverLongTheHeader) {
    const QString folder = HardTexts(dir);
    const QByteArray before = Bytes(folder + "/0001-0002_3_4.dat");
    // The byte E9 directly before a backslash is not valid UTF-8, so the message really does
    // depend on the charset named in the header.
    const QByteArray message =
        "msgctxt \"0001-0002_3_4.dat:3\"\nmsgid \"x\\n\"\nmsgstr \"\xe9\\n\"\n";
    const QByteArray charset = "\"Content-Type: text/plain; charset=CP1255\\n\"\n\n";
    // In the second case the charset field comes after 50,000 characters, so a check that looked
    // only at the start of the header would miss it.
    const struct {
        const char* name;
        QByteArray po;
    } cases[] = {
        {"short", "msgid \"\"\nmsgstr \"\"\n" + charset + message},
        {"a 50,000-character field first",
         "msgid \"\"\nmsgstr \"\"\n\"X-Notes: " + QByteArray(50000, 'n') + "\\n\"\n" + charset +
             message},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString po = dir.filePath("cp1255.po");
        Put(po, c.po);
        const ProcessResult run = Lwtext({"po-import", "--yes", folder, po});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith("\nlwtext: " + po.toUtf8() +
                                     ": the header names a charset other than UTF-8\n"))
            << run.err.toStdString();
        // The import ran with --yes, so the unchanged data file is due to the refusal and not to
        // an unanswered question.
        EXPECT_EQ(Bytes(folder + "/0001-0002_3_4.dat"), before);
    }
}

// What the export says it wrote is what PO tools count: msgfmt --statistics
// and polib see the translated entries as translated and those in review as
// fuzzy, and the header names the language of the settings file.
TEST_F(LwtextPoTest, ExportCountsAsTheMainListAndPoToolsDo) {
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    const QString missing = debianpython::MissingModule(QStringLiteral("polib"));
    // Both tools are needed, since the export's counts are compared with each of them. An empty
    // result from MissingModule is taken to mean that polib is there.
    if (msgfmt.isEmpty() || !missing.isEmpty()) {
        GTEST_SKIP() << "msgfmt or polib is missing: " << missing.toStdString();
    }
    const QString folder = DemoEdition();
    const QString po = dir.filePath(QStringLiteral("ashen.po"));
    ASSERT_EQ(Lwtext({"po-export", folder, po}).exitCode, 0);
    EditPoFile(po, {{"0000-1000_0_0.dat:1", u"ようこそ"_qs, false},
                    {"0000-1000_0_0.dat:2", u"足りない"_qs, false},
                    {"0004-1148_4_0.dat:1", u"Cafe noir"_qs, false}});
    ASSERT_EQ(Lwtext({"po-import", "--yes", folder, po}).exitCode, 0);
    // The first mark moves an edited text from translated to review, the second puts an untouched
    // text in review, and the third counts an untouched text as translated. That leaves three
    // translated (0000-1000 entry 1, 0004-1148 entry 1, 0002-1074 entry 1) and two in review.
    for (const QStringList& mark : {QStringList{"0000-1000_0_0.dat", "2", "review"},
                                    QStringList{"0002-1074_2_0.dat", "3", "review"},
                                    QStringList{"0002-1074_2_0.dat", "1", "translated"}}) {
        ASSERT_EQ(Lwtext(QStringList{"mark", folder} + mark).exitCode, 0)
            << mark.join(' ').toStdString();
    }
    const QJsonObject stats = QJsonDocument::fromJson(Lwtext({"stats", folder}).out).object();
    const int translated = stats["translated"].toInt();
    const int review = stats["review"].toInt();
    ASSERT_EQ(translated, 3);  // two edited, one marked as it is
    ASSERT_EQ(review, 2);

    const struct {
        const char* settings;  // Lorewright.ini in the current folder; null: none
        const char* language;
    } cases[] = {{nullptr, "ja"}, {"[Lorewright]\r\nTargetLanguage=pt-BR\r\n", "pt_BR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString ini = dir.filePath(QStringLiteral("Lorewright.ini"));
        // Clears the settings of the pass before. The result is ignored because there may be
        // nothing to remove.
        QFile::remove(ini);
        if (c.settings != nullptr) {
            Put(ini, c.settings);
        }
        // Calls Start and not Lwtext because the current folder has to be the one that holds
        // Lorewright.ini.
        const ProcessResult exported =
            Start(QStringLiteral(LWTEXT_PATH), {"po-export", folder, po}, dir.path());
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_TRUE(exported.err.startsWith(
            QStringLiteral(
                "189件のテキストをPOファイルに書き出しました（うち翻訳済み%1件、要確認%2件）。")
                .arg(translated)
                .arg(review)
                .toUtf8()))
            << exported.err.toStdString();

        const ProcessResult statistics = Start(msgfmt, {"--statistics", "-o", "/dev/null", po});
        EXPECT_EQ(statistics.exitCode, 0);
        // msgfmt prints its statistics on standard error. With 3 translated and 2 in review, 189 -
        // 3 - 2 leaves 184 untranslated. The plural wording fits because no count is 1.
        EXPECT_EQ(statistics.err.trimmed(),
                  QStringLiteral("%1 translated messages, %2 fuzzy translations, %3 untranslated "
                                 "messages.")
                      .arg(translated)
                      .arg(review)
                      .arg(189 - translated - review)
                      .toUtf8());

        QString error;
        // The script prints the three counts and the header's language on one line, such as "3 2
        // 184 ja", which is compared after the line break is trimmed.
        const std::optional<QByteArray> polib = debianpython::Run(
            QStringLiteral("import polib, sys\n"
                           "po = polib.pofile(sys.argv[1])\n"
                           "print(len(po.translated_entries()), len(po.fuzzy_entries()),\n"
                           "      len(po.untranslated_entries()), po.metadata.get('Language'))\n"),
            {po}, QByteArray(), &error);
        ASSERT_TRUE(polib) << error.toStdString();
        EXPECT_EQ(polib->trimmed(), QStringLiteral("%1 %2 %3 %4")
                                        .arg(translated)
                                        .arg(review)
                                        .arg(189 - translated - review)
                                        .arg(QLatin1String(c.language))
                                        .toUtf8());
    }
}

TEST_F(LwtextPoTest, ImportAsksFirst) {
    const QString folder = HardTexts(dir);
    const QString po = dir.filePath("texts.po");
    ASSERT_EQ(Lwtext({"po-export", folder, po}).exitCode, 0);
    // One real change is needed here, so that the import has something to ask about and to write.
    EditPoFile(po, {{"0001-0002_3_4.dat:2", u"changed"_qs, false}});
    const QByteArray before = Bytes(folder + "/0001-0002_3_4.dat");
    // Empty input, which is an end of file at the question, counts as a refusal just as "n" does.
    // Refusing is no error: the status is 0 and the data file keeps its bytes.
    for (const QByteArray& answer : {QByteArray(), QByteArray("n\n")}) {
        const ProcessResult run = Lwtext({"po-import", folder, po}, answer);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains("続行しますか？"));
        EXPECT_EQ(Bytes(folder + "/0001-0002_3_4.dat"), before);
    }
    // Runs last, against the folder that the refusals left untouched, so the difference in the
    // bytes can only come from this answer.
    const ProcessResult yes = Lwtext({"po-import", folder, po}, "y\n");
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_NE(Bytes(folder + "/0001-0002_3_4.dat"), before);
    EXPECT_TRUE(yes.err.contains("1件のテキストを変更し、1個のファイルに書き込みました。"))
        << yes.err.toStdString();
}

}  // namespace
