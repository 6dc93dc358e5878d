// lwtext variants, run as a process over scratch work folders.
#include "Glossary.h"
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

// Result of one run, where -2 in exitCode marks a crash.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts lwtext with the given arguments and passes input as its complete stdin, which is how the
// tests answer the question that --apply asks.
ProcessRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Ends the program's stdin, so a read beyond the given input returns at once and does not
    // block until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Output that does not parse fails the test and shows the raw text. The caller then gets an empty
// object, so its later comparisons fail without a crash.
QJsonObject Json(const ProcessRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

// Expected form of a place in the output. The number counts the entries of the file from 1.
QJsonObject Place(const QString& file, int number) {
    return QJsonObject({{"file", file}, {"no", number}});
}

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");

// A's first entry is untranslated (as its original); B has no original.
class LwtextVariantsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The texts mix three situations: サーバー inside a sentence, サーバ alone or twice in one text,
        // and サーバーリスト, where the word is only part of a longer one. The two styles of ellipsis
        // form a second group, independent of the first.
        Put(kA, SixByteKeyFile({u"サーバー"_qs, u"サーバーに接続……"_qs, u"サーバ"_qs}));
        Put(kA + ".org", SixByteKeyFile({u"サーバー"_qs, "Connecting...", "server"}));
        Put(kB, SixByteKeyFile({u"サーバとサーバ・・・"_qs, u"サーバーリスト"_qs}));
    }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        // ASSERT leaves only this helper, so the calling test goes on after the failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Get(const QString& name) const {
        QFile file(dir_.filePath(name));
        // An absent file gives the marker, which can't equal the bytes of a table.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Reads the record of operations through lwtext itself, so the tests depend on the command's
    // output and not on how the history is stored.
    QJsonArray History() const {
        return Json(Lwtext({"history", dir_.path()}))["operations"].toArray();
    }
    QTemporaryDir dir_;
};

TEST_F(LwtextVariantsTest, PrintsEachGroupWithItsSpellingsCountsAndPlaces) {
    const ProcessRun run = Lwtext({"variants", dir_.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // サーバ counts 3: once in entry 3 of A and twice in entry 1 of B, which is still named only once
    // under where. サーバー counts 1, from entry 2 of A. Entry 1 of A is skipped as untranslated, and
    // サーバーリスト in B does not count as the word.
    const QJsonObject long_vowel{
        {"rule", "long-vowel"},
        {"spellings",
         QJsonArray({QJsonObject({{"text", u"サーバ"_qs},
                                  {"count", 3},
                                  {"where", QJsonArray({Place(kA, 3), Place(kB, 1)})}}),
                     QJsonObject({{"text", u"サーバー"_qs},
                                  {"count", 1},
                                  {"where", QJsonArray({Place(kA, 2)})}})})}};
    const QJsonObject ellipsis{
        {"rule", "ellipsis"},
        {"spellings",
         QJsonArray({QJsonObject(
                         {{"text", u"……"_qs}, {"count", 1}, {"where", QJsonArray({Place(kA, 2)})}}),
                     QJsonObject({{"text", u"・・・"_qs},
                                  {"count", 1},
                                  {"where", QJsonArray({Place(kB, 1)})}})})}};
    // The order of the arrays is part of the comparison: the long-vowel group comes before the
    // ellipsis group, and サーバ with its 3 uses before サーバー with 1. The order of the members in an
    // object does not matter.
    EXPECT_EQ(Json(run), QJsonObject({{"groups", QJsonArray({long_vowel, ellipsis})}}));
}

TEST_F(LwtextVariantsTest, ApplyAsksAndAnsweredNoChangesNothing) {
    const QByteArray oldA = Get(kA);
    const QByteArray oldB = Get(kB);
    const ProcessRun run = Lwtext({"variants", "--apply", u"サーバー"_qs, dir_.path()}, "n\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The question counts texts, not occurrences: entry 3 of A and entry 1 of B make 2 texts in 2
    // files, although サーバ stands there three times.
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(
        u"「サーバ」を「サーバー」に統一します: 2件のテキスト（2ファイル）。"_qs))
        << run.err.toStdString();
    const QJsonObject json = Json(run);
    // After a no, the result must describe what was done, not what was offered: no changes, 0
    // files and both groups still there.
    EXPECT_TRUE(json["changed"].toArray().isEmpty());
    EXPECT_EQ(json["files"].toInt(), 0);
    EXPECT_EQ(json["groups"].toArray().size(), 2);
    EXPECT_EQ(Get(kA), oldA);
    EXPECT_EQ(Get(kB), oldB);
    // A declined change must leave no record, or restore would offer an operation that never took
    // place.
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(LwtextVariantsTest, ApplyWithYesUnifiesWholeWordsAndRestoreTakesItBack) {
    const QByteArray oldA = Get(kA);
    const QByteArray oldB = Get(kB);
    ProcessRun run = Lwtext({"variants", "--yes", "--apply", u"サーバー"_qs, dir_.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    // Both occurrences in entry 1 of B change in one step, while its ellipsis stays as it was,
    // since only the group that holds the given spelling is unified. サーバーリスト is not among the
    // changes.
    EXPECT_EQ(
        json["changed"].toArray(),
        QJsonArray(
            {QJsonObject(
                 {{"file", kA}, {"no", 3}, {"before", u"サーバ"_qs}, {"after", u"サーバー"_qs}}),
             QJsonObject({{"file", kB},
                          {"no", 1},
                          {"before", u"サーバとサーバ・・・"_qs},
                          {"after", u"サーバーとサーバー・・・"_qs}})}));
    EXPECT_EQ(json["files"].toInt(), 2);
    // What stands after: the ellipsis group alone.
    ASSERT_EQ(json["groups"].toArray().size(), 1);
    EXPECT_EQ(json["groups"].toArray()[0].toObject()["rule"].toString(), "ellipsis");

    // Changes in two files are kept as one operation, so a single restore brings both back.
    const QJsonArray history = History();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].toObject()["operation"].toString(), "unify");
    run = Lwtext({"restore", "--yes", dir_.path(), history[0].toObject()["id"].toString()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The files are compared as bytes, so restore has to bring back the whole table and not just
    // its texts.
    EXPECT_EQ(Get(kA), oldA);
    EXPECT_EQ(Get(kB), oldB);
}

TEST_F(LwtextVariantsTest, TheGlossaryKeepsItsSpellingsAndRefusesItsForbiddenOne) {
    // The glossary prefers サーバ and forbids サーバー for the same source word. The first run asks for
    // the forbidden spelling as its target.
    Glossary glossary;
    glossary.Put({"server", {u"サーバ"_qs}, {}, TermStatus::Preferred});
    glossary.Put({"server", {u"サーバー"_qs}, {}, TermStatus::Forbidden});
    QString error;
    ASSERT_TRUE(SaveGlossary(dir_.path(), glossary, &error)) << error.toStdString();
    const QByteArray oldB = Get(kB);

    ProcessRun run = Lwtext({"variants", "--yes", "--apply", u"サーバー"_qs, dir_.path()});
    // The refusal comes before any work: no JSON is printed and the files keep their bytes, even
    // though --yes was given.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"用語集で使わない訳語"_qs))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(Get(kB), oldB);

    // A preferred spelling in a group unified to another is kept and named.
    Glossary keep;
    keep.Put({"server", {u"サーバ"_qs}, {}, TermStatus::Preferred});
    // Saving replaces the earlier glossary, so the forbidden term is gone and the same command is
    // now accepted.
    ASSERT_TRUE(SaveGlossary(dir_.path(), keep, &error));
    run = Lwtext({"variants", "--yes", "--apply", u"サーバー"_qs, dir_.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // サーバ is the only other spelling in the group and the glossary prefers it, so nothing is left
    // to change. This is a success that names the kept spelling, and it writes neither a file nor
    // a record.
    EXPECT_EQ(Json(run)["kept"].toArray(), QJsonArray({u"サーバ"_qs}));
    EXPECT_TRUE(Json(run)["changed"].toArray().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"変更はありません"_qs));
    EXPECT_EQ(Get(kB), oldB);
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(LwtextVariantsTest, ExitStatuses) {
    // The elements are never closed, so any command that reads this glossary must fail on it.
    Put(QStringLiteral("glossary.tbx"), "<martif><text><body><termEntry>");
    const QString missing = QDir(dir_.path()).filePath("missing");
    struct Case {
        QStringList args;
        int exitCode;
        const char* err;  // a piece of stderr
    };
    // Status 2 covers a wrong command line and 1 covers a folder or glossary that can't be used.
    // An empty err matches any stderr, so that case checks the status alone.
    const Case cases[] = {
        {{"variants", missing}, 1, "no such folder"},
        {{"variants"}, 2, "expected one folder"},
        {{"variants", "--yes", dir_.path()}, 2, "--yes belongs to --apply"},
        {{"variants", dir_.path(), "--apply"}, 2, "--apply takes a spelling"},
        {{"variants", "--dry-run", dir_.path()}, 2, "unknown option"},
        // The report reads no glossary; --apply reads it and names the damage.
        {{"variants", dir_.path()}, 0, ""},
        {{"variants", "--yes", "--apply", u"サーバ"_qs, dir_.path()}, 1, "glossary.tbx:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
    // The damaged glossary would stop --apply before it looks for the spelling. With the file
    // removed, the next run gets as far as the search for a group.
    QFile::remove(QDir(dir_.path()).filePath("glossary.tbx"));
    const ProcessRun run =
        Lwtext({"variants", "--yes", "--apply", u"クライアント"_qs, dir_.path()});
    // A spelling that belongs to no group is an error and not an empty success, so a mistyped word
    // doesn't look like a finished job.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no group of spellings holds")) << run.err.toStdString();
}

}  // namespace
