/*
 * Runs the lwtext program as a separate process and checks its translation memory commands:
 * suggest, tmx-export and check. Each test works in a fresh temporary folder, which it fills with
 * data files, their .org partners holding the originals, and TMX files before it starts the
 * process, since the program reads them from disk. What comes back is the exit status and both
 * output streams, compared with exact bytes or parsed JSON. The export test also reads the written
 * file with Python's Translate Toolkit and is skipped where that module is missing.
 */
#include "DebianPython.h"
#include "WorkFolderFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::SixByteKeyFile;

struct LwtextRun {
    // Lwtext puts -2 here when the process crashes, so neither that nor this default can pass for
    // the statuses 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class LwtextMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    LwtextRun Lwtext(const QStringList& args) {
        QProcess process;
        process.setWorkingDirectory(dir.path());  // where Lorewright.ini is looked for
        process.start(QStringLiteral(LWTEXT_PATH), args);
        // The limit is 30 seconds. ASSERT cannot be used in a function that returns a value, so
        // after a timeout the test is marked as failed but still runs on with whatever was
        // collected.
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }
    void Put(const QString& name, const QByteArray& bytes) {
        // A bare name such as mem.tmx has the path ".", for which mkpath succeeds because the
        // folder exists. A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(name).path()));
        fixture::WriteFile(dir.filePath(name), bytes);
    }
    // Entries are paired by position: originals[i] belongs to texts[i], so both lists need the
    // same length and order.
    void PutTable(const QString& name, const QStringList& originals, const QStringList& texts) {
        Put(name + ".org", SixByteKeyFile(originals));
        Put(name, SixByteKeyFile(texts));
    }
    // Two editions and a TMX file that all know "Ember Potion".
    void WriteMemory() {
        // Entry 1 still has its original as its text. It is the entry that suggestions are asked
        // for, and it must not turn up as a suggestion for itself.
        PutTable("ed/0001-0001_0_0.dat", {"Ember Potion", "Ember Potions", "Frost"},
                 {"Ember Potion", "火の薬たち", "氷"});
        PutTable("ed/0002-0001_0_0.dat", {"Ember Potion"}, {"火の薬"});
        PutTable("other/0001-0001_0_0.dat", {"Ember Potion", "Ember Lotion"},
                 {"残り火の薬", "火の水"});
        // The first unit repeats the pair in ed/0002-0001_0_0.dat, so a correct list shows that
        // text once, credited to the folder. The second unit brings a text of its own.
        Put("mem.tmx",
            "<tmx version=\"1.4\"><header srclang=\"en\"/><body>"
            "<tu><tuv xml:lang=\"en\"><seg>Ember Potion</seg></tuv>"
            "<tuv xml:lang=\"ja\"><seg>火の薬</seg></tuv></tu>"
            "<tu><tuv xml:lang=\"en\"><seg>Ember Potion</seg></tuv>"
            "<tuv xml:lang=\"ja\"><seg>TMXの薬</seg></tuv></tu></body></tmx>");
        // The elements are never closed, so this is not well-formed XML.
        Put("broken.tmx", "<tmx><body>");
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(LwtextMemoryTest, SuggestOrdersByScoreThenDirMemoryFoldersAndTmx) {
    WriteMemory();
    const QString ed = Path("ed");
    const QString other = Path("other");
    const QString tmx = Path("mem.tmx");
    const LwtextRun run = Lwtext({"suggest", "--tmx", tmx, "--tmx", Path("broken.tmx"), "--memory",
                                  other, ed, "0001-0001_0_0.dat", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Three exact matches score 100 and are ordered by source. "Ember Potions" adds one letter to
    // make 13: 12/13 is 92.3, listed as 92. "Ember Lotion" changes one letter of 12: 11/12 is
    // 91.7, listed as 91, so the fraction is dropped and not rounded. "Frost" is too far off to be
    // listed.
    const QByteArray expected =
        "{\"original\": \"Ember Potion\", \"suggestions\": ["
        "{\"score\": 100, \"text\": \"\\u706b\\u306e\\u85ac\", \"source\": {\"folder\": \"" +
        ed.toUtf8() +
        "\", \"file\": \"0002-0001_0_0.dat\", \"no\": 1}}, "
        "{\"score\": 100, \"text\": \"\\u6b8b\\u308a\\u706b\\u306e\\u85ac\", \"source\": "
        "{\"folder\": \"" +
        other.toUtf8() +
        "\", \"file\": \"0001-0001_0_0.dat\", \"no\": 1}}, "
        "{\"score\": 100, \"text\": \"TMX\\u306e\\u85ac\", \"source\": {\"tmx\": \"" +
        tmx.toUtf8() +
        "\"}}, "
        "{\"score\": 92, \"text\": \"\\u706b\\u306e\\u85ac\\u305f\\u3061\", \"source\": "
        "{\"folder\": \"" +
        ed.toUtf8() +
        "\", \"file\": \"0001-0001_0_0.dat\", \"no\": 2}}, "
        "{\"score\": 91, \"text\": \"\\u706b\\u306e\\u6c34\", \"source\": {\"folder\": \"" +
        other.toUtf8() + "\", \"file\": \"0001-0001_0_0.dat\", \"no\": 2}}]}\n";
    EXPECT_EQ(run.out, expected);
    // A TMX file that does not parse is named on stderr while the run still succeeds with the
    // other sources.
    EXPECT_TRUE(run.err.contains("broken.tmx")) << run.err.toStdString();
}

// Equal scores: DIR, the --memory folders as given, the TMX files as given,
// then by file and entry, a TMX file's units in their order. The index finds
// "abcdefghiZ" before "abcdXfghij" (it shares more pairs of letters with the
// original); the order must not follow it.
TEST_F(LwtextMemoryTest, SuggestOrdersEqualScoresAsDocumented) {
    // Each candidate in this test differs from "abcdefghij" in one letter of ten, so all score 90
    // and only the tie-breaking rules decide the order.
    PutTable("ed/0001-0001_0_0.dat", {"abcdefghij", "abcdefgXij"}, {"abcdefghij", "零"});
    // File 0002 is written before 0001 so that creation order cannot produce the expected order by
    // chance.
    PutTable("mem/0002-0001_0_0.dat", {"abcdefghiQ"}, {"四"});
    PutTable("mem/0001-0001_0_0.dat", {"abcXefghij"}, {"五"});
    const auto tmx = [](const QList<QPair<const char*, const char*>>& units) {
        QByteArray body;
        for (const auto& [source, target] : units) {
            // Source and target go in without XML escaping, so the units must not contain
            // characters such as & or <.
            body += QByteArray("<tu><tuv xml:lang=\"en\"><seg>") + source +
                    "</seg></tuv><tuv xml:lang=\"ja\"><seg>" + target + "</seg></tuv></tu>";
        }
        return "<tmx version=\"1.4\"><header srclang=\"en\"/><body>" + body + "</body></tmx>";
    };
    Put("first.tmx", tmx({{"abcdXfghij", "一"}, {"abcdefghiZ", "二"}}));
    Put("second.tmx", tmx({{"abcdefghiY", "三"}}));
    // The options are mixed on purpose: a TMX file is given before the memory folder, yet the
    // folder's entries must come first.
    const LwtextRun run =
        Lwtext({"suggest", "--tmx", Path("first.tmx"), "--memory", Path("mem"), "--tmx",
                Path("second.tmx"), Path("ed"), "0001-0001_0_0.dat", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList texts;
    QList<int> scores;
    for (const QJsonValue& s : QJsonDocument::fromJson(run.out)["suggestions"].toArray()) {
        texts.append(s["text"].toString());
        scores.append(s["score"].toInt());
    }
    // There are six candidates but five suggestions: "三" from second.tmx is last in the order and
    // falls off the end of the list.
    EXPECT_EQ(texts, (QStringList{"零", "五", "四", "一", "二"})) << run.out.toStdString();
    EXPECT_EQ(scores, QList<int>(5, 90));
}

TEST_F(LwtextMemoryTest, SuggestExitStatuses) {
    WriteMemory();
    struct Case {
        QStringList args;
        int exitCode;
    };
    const QString ed = Path("ed");
    // Status 1 is for well-formed commands whose folder, file or entry does not exist: the table
    // has 3 entries, so both 4 and 0 are out of range. Status 2 is for commands that cannot be
    // understood: a missing or non-numeric entry number, an option without its value, an unknown
    // option.
    const Case cases[] = {
        {{ed, "0002-0001_0_0.dat", "1"}, 0},
        {{Path("absent"), "0001-0001_0_0.dat", "1"}, 1},
        {{ed, "0009-0001_0_0.dat", "1"}, 1},
        {{ed, "0001-0001_0_0.dat", "4"}, 1},
        {{ed, "0001-0001_0_0.dat", "0"}, 1},
        {{"--memory", Path("absent"), ed, "0001-0001_0_0.dat", "1"}, 1},
        {{"--tmx", Path("absent.tmx"), ed, "0001-0001_0_0.dat", "1"}, 1},
        {{ed, "0001-0001_0_0.dat"}, 2},
        {{ed, "0001-0001_0_0.dat", "one"}, 2},
        {{"--memory"}, 2},
        {{"--frobnicate", ed, "0001-0001_0_0.dat", "1"}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lwtext(QStringList{"suggest"} + c.args).exitCode, c.exitCode)
            << c.args.join(' ').toStdString();
    }
}

// Sorting makes the result independent of the order of units in the file, and ensure_ascii keeps
// the output plain ASCII whatever encoding Python picks for stdout.
const QString kReadWithToolkit = QStringLiteral(R"(
import json, sys
from translate.storage import tmx
store = tmx.tmxfile.parsefile(sys.argv[1])
print(json.dumps(sorted([u.source, u.target] for u in store.units), ensure_ascii=True))
)");

TEST_F(LwtextMemoryTest, TmxExportIsReadByTranslateToolkitWithTheSamePairs) {
    const QString missing = debianpython::MissingModule(QStringLiteral("translate.storage.tmx"));
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    WriteMemory();
    // The ini file must be in the process's working folder before the export runs; its two
    // languages are expected in the TMX file below.
    Put("Lorewright.ini", "[Lorewright]\r\nSourceLanguage=en-GB\r\nTargetLanguage=ja-JP\r\n");
    const LwtextRun run = Lwtext({"tmx-export", Path("out.tmx"), Path("ed"), Path("other")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray written = fixture::ReadFile(Path("out.tmx"));
    EXPECT_TRUE(written.contains("srclang=\"en-GB\""));
    EXPECT_TRUE(written.contains("<tuv xml:lang=\"ja-JP\">"));
    // The source is file name and entry number, counted from 1, without the folder.
    EXPECT_TRUE(written.contains("<prop type=\"x-lorewright-source\">0001-0001_0_0.dat:2</prop>"));
    QString error;
    const std::optional<QByteArray> out =
        debianpython::Run(kReadWithToolkit, {Path("out.tmx")}, {}, &error);
    ASSERT_TRUE(out) << error.toStdString();
    // Distinct pairs of translated entries: "Ember Potion" left as it was is
    // no translation, and 火の薬 comes once.
    const QJsonArray expected = {
        QJsonArray{"Ember Lotion", "火の水"},
        QJsonArray{"Ember Potion", "残り火の薬"},
        QJsonArray{"Ember Potion", "火の薬"},
        QJsonArray{"Ember Potions", "火の薬たち"},
        QJsonArray{"Frost", "氷"},
    };
    EXPECT_EQ(QJsonDocument::fromJson(*out).array(), expected) << out->toStdString();

    // The option wins over SourceLanguage=en-GB from the ini file, which is still in place.
    EXPECT_EQ(Lwtext({"tmx-export", "--srclang", "de", Path("de.tmx"), Path("ed")}).exitCode, 0);
    EXPECT_TRUE(fixture::ReadFile(Path("de.tmx")).contains("<tuv xml:lang=\"de\">"));
    EXPECT_EQ(Lwtext({"tmx-export", Path("x.tmx"), Path("absent")}).exitCode, 1);
    EXPECT_EQ(Lwtext({"tmx-export", Path("x.tmx")}).exitCode, 2);
    // Here --srclang takes x.tmx as its value, which leaves ed as the output file and no folder to
    // export, hence a usage error.
    EXPECT_EQ(Lwtext({"tmx-export", "--srclang", Path("x.tmx"), Path("ed")}).exitCode, 2);
}

TEST_F(LwtextMemoryTest, CheckReportsTranslationsThatDisagree) {
    // "Potion" has two different translations, in entries 1 and 3. "Sword" occurs in both files
    // but always as "剣", so it must not be reported.
    PutTable("ed/0001-0001_0_0.dat", {"Potion", "Sword", "Potion"}, {"薬", "剣", "ポーション"});
    PutTable("ed/0002-0001_0_0.dat", {"Sword", "Bow"}, {"剣", "弓"});
    const LwtextRun run = Lwtext({"check", Path("ed")});
    // Finding problems is itself status 1, although the report on stdout is complete.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "{\"problems\": ["
              "{\"file\": \"0001-0001_0_0.dat\", \"no\": 1, \"kinds\": [\"inconsistent\"]}, "
              "{\"file\": \"0001-0001_0_0.dat\", \"no\": 3, \"kinds\": [\"inconsistent\"]}]}\n");
}

}  // namespace
