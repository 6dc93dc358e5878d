// lwtext review-export and review-import, run as a process over scratch work
// folders.
#include "WorkFolderFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::SixByteKeyFile;

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Writes the input and then closes the channel, so a command that asks a question reads the answer
// and then end of input instead of waiting until the time limit. With the default empty input it
// meets end of input at once.
ProcessRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

const QString kA = QStringLiteral("0001-0001_0_0.dat");

// The data inside a written page.
QJsonObject PageData(const QByteArray& html) {
    // Cuts out the text between the opening tag's id and the next closing script tag, so the data
    // itself must not hold that closing tag literally. If the cut text does not parse, the result
    // is an empty object and the callers see no entries.
    const QByteArray open("id=\"review-data\">");
    const qsizetype start = html.indexOf(open) + open.size();
    const qsizetype end = html.indexOf("</script>", start);
    return QJsonDocument::fromJson(html.mid(start, end - start)).object();
}

// The SHA-256 of `text` as UTF-16LE, built unit by unit.
QByteArray Utf16LeHash(const QString& text) {
    // Low byte first: 一 is U+4E00 and gives the bytes 00 4E. A character outside the basic plane
    // is two QChars and so adds four bytes. Building the bytes by hand keeps the expected hash
    // independent of the program's own code and of the machine's byte order.
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A verdict on a page's entry, with the hashes the page makes of the texts it shows.
QJsonObject Verdict(const QJsonArray& entry, const QString& verdict, const QString& comment = {},
                    const QString& text = {}) {
    // Positions 1, 2 and 3 of a page entry are its number, original and current text. The
    // "comment" and "text" keys are written even when empty, because a result whose entry lacks
    // "text" is refused.
    return {{"file", kA},
            {"no", entry[1]},
            {"original-sha256", QString::fromLatin1(Utf16LeHash(entry[2].toString()))},
            {"current-sha256", QString::fromLatin1(Utf16LeHash(entry[3].toString()))},
            {"verdict", verdict},
            {"comment", comment},
            {"text", text}};
}

class LwtextReviewTest : public ::testing::Test {
  protected:
    // The work folder is a subfolder, so the page and the result file written beside it never show
    // up in Snapshot.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath("edition");
        ASSERT_TRUE(QDir().mkpath(folder_));
        Put(kA + ".org", SixByteKeyFile({"One", "Two", "Three", "Four"}));
        Put(kA, SixByteKeyFile({u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs}));
    }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder_).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives a marker instead of empty bytes when the file cannot be opened, so a missing file and
    // an empty one compare as different.
    QByteArray Get(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file of the work folder and its .history, by name.
    QMap<QString, QByteArray> Snapshot() const {
        QMap<QString, QByteArray> files;
        QDir dir(folder_);
        // A directory cannot be opened as a file, so .history enters the map with the "<missing>"
        // marker. The snapshot thus notices when .history appears or goes, but not a change inside
        // it.
        for (const QString& name :
             dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            files.insert(name, Get(dir.filePath(name)));
        }
        return files;
    }
    // Every call writes the same path and replaces the earlier result, so only the latest one can
    // be imported. The file is closed when the function returns, before any process reads it.
    QString WriteResult(const QJsonObject& result) {
        const QString path = dir_.filePath("result.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(result).toJson());
        return path;
    }
    // Exports without options, which takes all four entries of the one table, and returns them in
    // page order, so index 0 is entry 1.
    QJsonArray ExportedEntries() {
        const QString page = dir_.filePath("page.html");
        const ProcessRun run = Lwtext({"review-export", folder_, page});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "{\"texts\": 4, \"files\": 1}\n");
        return PageData(Get(page))["entries"].toArray();
    }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(LwtextReviewTest, RefusesWrongArgumentsWithItsExitStatus) {
    const QString page = dir_.filePath("page.html");
    const QString missing = dir_.filePath("missing");
    // A well-formed result without verdicts, so the import cases that use it can fail only because
    // of the option or the folder.
    const QString result =
        WriteResult({{"version", 1}, {"reviewer", "r"}, {"page", "p"}, {"entries", QJsonArray()}});
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Status 2 stands for a command line that is not understood: too few arguments, an unknown
    // option, or a state that is missing or not known. Status 1 stands for a folder, page or
    // result path that cannot be used.
    const Case cases[] = {
        {{"review-export", folder_}, 2},
        {{"review-export", "--state", "done", folder_, page}, 2},
        {{"review-export", "--state"}, 2},
        {{"review-export", "--all", folder_, page}, 2},
        {{"review-export", missing, page}, 1},
        {{"review-export", folder_, dir_.filePath("no/such/page.html")}, 1},
        {{"review-import", folder_}, 2},
        {{"review-import", "--force", folder_, result}, 2},
        {{"review-import", missing, result}, 1},
        {{"review-import", folder_, dir_.filePath("missing.json")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
    // Several refused commands name this page, and none of them may have created it.
    EXPECT_FALSE(QFile::exists(page));
}

TEST_F(LwtextReviewTest, ExportsTheChosenStateAndFiles) {
    // Only entry 2 gets a state, so an export limited to "review" must hold one text out of four.
    ProcessRun run = Lwtext({"mark", folder_, kA, "2", "review"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString page = dir_.filePath("page.html");
    run = Lwtext({"review-export", "--state", "review", folder_, page});
    EXPECT_EQ(run.out, "{\"texts\": 1, \"files\": 1}\n");
    const QJsonArray entries = PageData(Get(page))["entries"].toArray();
    ASSERT_EQ(entries.size(), 1);
    // Position 1 holds the entry number as in the table, not its place in the page, and position 4
    // holds the state.
    EXPECT_EQ(entries[0].toArray()[1], 2);
    EXPECT_EQ(entries[0].toArray()[4], "review");
    // The folder has only a 0001 table, so the pattern matches nothing, and that gives zero
    // counts.
    run = Lwtext({"review-export", "--files", "0002*", folder_, page});
    EXPECT_EQ(run.out, "{\"texts\": 0, \"files\": 0}\n");
}

// The page's own hashes come back: OK, a comment and a proposal go in, an
// entry changed since is listed; --dry-run and a No write nothing.
TEST_F(LwtextReviewTest, TakesBackWhatThePageGaveAndListsWhatChangedSince) {
    // Exported before the table is rewritten below, so the verdicts carry the hashes of the old
    // texts.
    const QJsonArray entries = ExportedEntries();
    ASSERT_EQ(entries.size(), 4);
    const QString path = WriteResult(
        {{"version", 1},
         {"reviewer", u"佐藤"_qs},
         {"page", "p"},
         {"entries", QJsonArray({Verdict(entries[0].toArray(), "ok"),
                                 Verdict(entries[1].toArray(), "comment", u"硬い"_qs),
                                 Verdict(entries[2].toArray(), "propose", {}, u"みっつ"_qs),
                                 Verdict(entries[3].toArray(), "ok")})}});
    // Only entry 4 changes, from 四 to よん. Its current hash no longer matches and it must come back
    // as stale, while the other three still match and are taken.
    Put(kA, SixByteKeyFile({u"一"_qs, u"二"_qs, u"三"_qs, u"よん"_qs}));
    const QByteArray expected =
        "{\"approved\": 1, \"commented\": 1, \"proposed\": 1, \"stale\": [{\"file\": "
        "\"0001-0001_0_0.dat\", \"no\": 4}]}\n";
    // Taken after the rewrite above, so that change is not mistaken for one made by the import.
    const QMap<QString, QByteArray> before = Snapshot();

    ProcessRun run = Lwtext({"review-import", "--dry-run", folder_, path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(
        QString::fromUtf8(run.err).contains(u"書き出し後に変更されたため取り込みませんでした"_qs));
    EXPECT_EQ(Snapshot(), before);
    // Declining is not an error: the status stays 0, and the folder must be as it was.
    run = Lwtext({"review-import", folder_, path}, "n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Snapshot(), before);

    run = Lwtext({"review-import", "--yes", folder_, path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, expected);
    const QJsonObject dump =
        QJsonDocument::fromJson(Lwtext({"dump", QDir(folder_).filePath(kA)}).out).object();
    // Index 2 is entry 3, whose text 三 gave way to the proposal. Entry 4 keeps the later text, as
    // its verdict was stale.
    EXPECT_EQ(dump["entries"].toArray()[2].toObject()["text"], u"みっつ"_qs);
    EXPECT_EQ(dump["entries"].toArray()[3].toObject()["text"], u"よん"_qs);
    const QJsonArray history =
        QJsonDocument::fromJson(Lwtext({"history", folder_}).out).object()["operations"].toArray();
    // One operation in the history shows that neither the dry run nor the declined import was
    // recorded.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].toObject()["operation"], "review-import");
}

// A result the program does not take writes nothing at all.
TEST_F(LwtextReviewTest, RefusesABadResultWithNothingWritten) {
    const QJsonArray entries = ExportedEntries();
    const QJsonObject good = Verdict(entries[0].toArray(), "ok");
    QJsonObject otherFile = good;
    otherFile["file"] = "0009-0001_0_0.dat";
    QJsonObject unknown = good;
    unknown["verdict"] = "maybe";
    QJsonObject noText = good;
    noText.remove("text");
    // Each result breaks one rule: an unknown version, an unknown verdict, a file that is not in
    // the folder, or a missing "text". The last three put a good verdict ahead of the bad one, so
    // an import that applied entries as it read them would leave a trace in the snapshot.
    const QJsonObject results[] = {
        {{"version", 2}, {"reviewer", "r"}, {"page", "p"}, {"entries", QJsonArray({good})}},
        {{"version", 1},
         {"reviewer", "r"},
         {"page", "p"},
         {"entries", QJsonArray({good, unknown})}},
        {{"version", 1},
         {"reviewer", "r"},
         {"page", "p"},
         {"entries", QJsonArray({good, otherFile})}},
        {{"version", 1}, {"reviewer", "r"}, {"page", "p"}, {"entries", QJsonArray({good, noText})}},
    };
    const QMap<QString, QByteArray> before = Snapshot();
    for (const QJsonObject& result : results) {
        SCOPED_TRACE(QJsonDocument(result).toJson().toStdString());
        // With --yes no question is asked, so the refusal comes from the result itself and not
        // from a missing answer.
        const ProcessRun run = Lwtext({"review-import", "--yes", folder_, WriteResult(result)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("not a review result")) << run.err.toStdString();
        EXPECT_EQ(Snapshot(), before);
    }
}

}  // namespace
