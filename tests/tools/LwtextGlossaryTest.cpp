// lwtext glossary: the edition's glossary.tbx from the command line, and its
// files against translate-toolkit's own tools (csv2tbx and its TBX reader).
#include "DebianPython.h"
#include "WorkFolderFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The path is fixed, so a csv2tbx installed elsewhere is not found and the tests that need it are
// skipped.
constexpr char kCsv2Tbx[] = "/usr/bin/csv2tbx";
constexpr int kTimeoutMs = 60000;

// The -1 stands until a run is stored, and Lwtext reports a crash as -2. Both differ from the
// statuses 0, 1 and 2 that the tests expect.
struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Prints [[source, target, notes], ...] for the units of a TBX file as
// translate-toolkit reads them (target null when the entry has none).
constexpr char kReadTbx[] =
    "import json, sys\n"
    "from translate.storage import tbx\n"
    "store = tbx.tbxfile.parsefile(sys.argv[1])\n"
    "print(json.dumps([[u.source, u.target, u.getnotes()] for u in store.units]))\n";

class LwtextGlossaryTest : public ::testing::Test {
  protected:
    // The edition's folder has to exist, since lwtext exits with 1 for a missing one. No glossary
    // is put in it, so each test starts without the file.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ed")));
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Edition() const { return Path(QStringLiteral("ed")); }
    QString GlossaryFile() const { return Path(QStringLiteral("ed/glossary.tbx")); }

    // The scratch folder is the current folder of the run, so relative names in the tests, such as
    // in.csv or nowhere, are looked up there and not where the test program was started.
    LwtextRun Lwtext(const QStringList& args) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(LWTEXT_PATH), args);
        EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }
    // The edition goes between "glossary" and the action. Tests that need another folder or a
    // malformed command line call Lwtext directly.
    LwtextRun Glossary(const QStringList& args) const {
        return Lwtext(QStringList{QStringLiteral("glossary"), Edition()} + args);
    }
    // The terms `list` prints.
    QJsonArray Terms() const {
        // Output that does not parse would also read as an empty list, so the exit status is
        // checked as well.
        const LwtextRun run = Glossary({QStringLiteral("list")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out).object().value(QStringLiteral("terms")).toArray();
    }
    // This is for preparing a test. When the add fails, ASSERT ends only this helper and the test
    // goes on, already marked as failed.
    void Add(const QStringList& args) const {
        const LwtextRun run = Glossary(QStringList{QStringLiteral("add")} + args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    QTemporaryDir dir_;
};

// This builds one element of the list output. Entries added without a status are expected as
// "preferred", and a term without targets has an empty array and not a missing key.
QJsonObject TermJson(const QString& source, const QStringList& targets, const QString& note,
                     const QString& status) {
    return QJsonObject{{"source", source},
                       {"targets", QJsonArray::fromStringList(targets)},
                       {"note", note},
                       {"status", status}};
}

// The three counts are of terms and not of rows or targets: a term with two targets counts once.
QJsonObject Counts(int added, int changed, int same) {
    return QJsonObject{{"new", added}, {"changed", changed}, {"same", same}};
}

// An empty result means that both the Python module and the program are there. Otherwise the text
// is the reason, which the tests pass on as their skip message.
QString MissingCsv2Tbx() {
    const QString missing = debianpython::MissingModule(QStringLiteral("translate.storage.tbx"));
    if (!missing.isEmpty()) {
        return missing;
    }
    return QFileInfo(QString::fromLatin1(kCsv2Tbx)).isExecutable()
               ? QString()
               : QStringLiteral("%1 is not installed").arg(QLatin1String(kCsv2Tbx));
}

// The exit values are read only once waitForFinished has succeeded, since they mean nothing
// earlier. A crash, a timeout and a nonzero status all give false, and the caller asserts on that.
bool RunCsv2Tbx(const QString& csv, const QString& tbx) {
    QProcess process;
    process.start(QString::fromLatin1(kCsv2Tbx), {QStringLiteral("--progress=none"), csv, tbx});
    return process.waitForFinished(kTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The steps build on each other and show that an entry is found by its source and status together,
// so their order cannot be changed without changing the counts.
TEST_F(LwtextGlossaryTest, AddListAndRemove) {
    EXPECT_EQ(Terms(), QJsonArray());
    EXPECT_FALSE(QFileInfo::exists(GlossaryFile()));  // list writes nothing
    LwtextRun run = Glossary({"add", "--note", "回復", "Ember Potion", "エンバーポーション"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(1, 0, 0));
    // The same source with another status counts as new and stands beside the first entry. The
    // option also comes after the source here, so options need not come first.
    run = Glossary({"add", "Ember Potion", "--status", "forbidden", "火の薬"});
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(1, 0, 0));
    // This repeats the first add exactly, so the one entry is reported as the same.
    run = Glossary({"add", "--note", "回復", "Ember Potion", "エンバーポーション"});
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(0, 0, 1));
    // The source and status match the first entry but the targets differ, so that entry is changed
    // and no new one is made.
    run = Glossary({"add", "--note", "回復", "Ember Potion", "エンバーポーション", "エンバー薬"});
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(0, 1, 0));
    // A keep term is accepted without a target. Without that status the missing target is an
    // error, as ExitStatuses checks.
    Add({"--status", "keep", "Runeveil"});
    // The lone -- ends the options, so a source that begins with dashes is taken as text.
    Add({"--", "--dash", "ダッシュ"});
    EXPECT_EQ(
        Terms(),
        (QJsonArray{
            TermJson("Ember Potion", {"エンバーポーション", "エンバー薬"}, "回復", "preferred"),
            TermJson("Ember Potion", {"火の薬"}, "", "forbidden"),
            TermJson("Runeveil", {}, "", "keep"),
            TermJson("--dash", {"ダッシュ"}, "", "preferred"),
        }));
    // Remove goes by the source alone and takes the preferred and the forbidden entry together,
    // hence 2. A second call finds nothing and reports 0.
    run = Glossary({"remove", "Ember Potion"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), (QJsonObject{{"removed", 2}}));
    run = Glossary({"remove", "Ember Potion"});
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), (QJsonObject{{"removed", 0}}));
    EXPECT_EQ(Terms().size(), 2);
}

struct StatusCase {
    const char* name;
    QStringList args;  // after "glossary"; "ED" stands for the edition
    int exitCode;
    const char* err;  // a part of stderr
};

// Status 2 stands for a command line that cannot be right, and 1 for a correct one that fails on
// the files it names. In both cases stdout stays empty.
TEST_F(LwtextGlossaryTest, ExitStatuses) {
    fixture::WriteFile(Path("bad.csv"), "source,target\n\"open,a\n");
    const StatusCase cases[] = {
        {"no action", {"ED"}, 2, "usage:"},
        {"unknown action", {"ED", "show"}, 2, "usage:"},
        {"list with more", {"ED", "list", "x"}, 2, "usage:"},
        {"add without a target", {"ED", "add", "Ember"}, 2, "TARGET"},
        {"add without a source", {"ED", "add", "--note", "n"}, 2, "SOURCE"},
        {"add with a blank source", {"ED", "add", " ", "a"}, 2, "SOURCE"},
        {"add with an unknown status", {"ED", "add", "--status", "ok", "A", "a"}, 2, "status"},
        {"add with an unknown option", {"ED", "add", "--notes", "n", "A", "a"}, 2, "option"},
        {"remove without a source", {"ED", "remove"}, 2, "usage:"},
        {"import of another kind of file", {"ED", "import", "a.txt"}, 2, ".tbx or .csv"},
        {"export without a file", {"ED", "export"}, 2, "usage:"},
        {"missing folder", {"nowhere", "list"}, 1, "no such folder"},
        {"missing import file", {"ED", "import", "none.tbx"}, 1, "none.tbx"},
        {"import file that does not read", {"ED", "import", "bad.csv"}, 1, "bad.csv:2: "},
    };
    for (const StatusCase& c : cases) {
        QStringList args = c.args;
        // The replacement works on parts of strings too, so no other argument in the table may
        // contain a capital ED.
        args.replaceInStrings(QStringLiteral("ED"), Edition());
        const LwtextRun run = Lwtext(QStringList{QStringLiteral("glossary")} + args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    // None of the failed commands may have created a glossary, not even the add cases that came
    // close to being valid.
    EXPECT_FALSE(QFileInfo::exists(GlossaryFile()));
}

// A glossary.tbx that does not read is named with its line by every action
// and no action replaces it.
TEST_F(LwtextGlossaryTest, DamagedGlossaryIsNamedWithItsLineAndKept) {
    Add({"Ember", "エンバー"});
    QByteArray damaged = fixture::ReadFile(GlossaryFile());
    damaged.replace("</term>", "</trem>");
    fixture::WriteFile(GlossaryFile(), damaged);
    // This CSV is valid, so a failing import can only be due to the glossary.
    fixture::WriteFile(Path("in.csv"), "source,target\nFrost,フロスト\n");
    const QList<QStringList> actions = {{"list"},
                                        {"add", "Frost", "フロスト"},
                                        {"remove", "Ember"},
                                        {"import", Path("in.csv")},
                                        {"export", Path("out.csv")}};
    for (const QStringList& action : actions) {
        const LwtextRun run = Glossary(action);
        EXPECT_EQ(run.exitCode, 1) << action[0].toStdString();
        EXPECT_TRUE(run.err.contains("glossary.tbx:16: "))
            << action[0].toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << action[0].toStdString();
        // The check comes after each action, so a failure names the action that touched the file.
        EXPECT_EQ(fixture::ReadFile(GlossaryFile()), damaged) << action[0].toStdString();
    }
    // Export must fail before it creates its output.
    EXPECT_FALSE(QFileInfo::exists(Path("out.csv")));
}

// Ember is the same, Frost gets another target and so is changed, and the two Tom rows form one
// new term beside the new Runeveil. That gives 2 new, 1 changed and 1 same from five rows.
TEST_F(LwtextGlossaryTest, CsvImportCountsAndExportWritesOneRowPerTarget) {
    Add({"Ember", "エンバー"});
    Add({"Frost", "フロスト"});
    fixture::WriteFile(Path("in.csv"),
                       "source,target,note,status\r\n"
                       "Ember,エンバー,,preferred\r\n"
                       "Frost,氷,,\r\n"
                       "\"Tom, \"\"the\"\" cat\",トム,\"two\nlines\",preferred\r\n"
                       "\"Tom, \"\"the\"\" cat\",猫,\"two\nlines\",preferred\r\n"
                       "Runeveil,,brand,keep\r\n");
    const LwtextRun run = Glossary({"import", "in.csv"});  // relative to the current folder
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(2, 1, 1));
    const LwtextRun exported = Glossary({"export", Path("out.csv")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Four terms are counted although five rows are written, because the Tom term has two targets.
    EXPECT_EQ(QJsonDocument::fromJson(exported.out).object(), (QJsonObject{{"exported", 4}}));
    // Frost's empty status comes back as "preferred", and its new target has replaced the old one.
    // Fields with a comma, a quote or a line break are quoted, with inner quotes doubled, and the
    // line break inside the note stays a bare LF while rows end in CR LF.
    EXPECT_EQ(fixture::ReadFile(Path("out.csv")),
              "source,target,note,status\r\n"
              "Ember,エンバー,,preferred\r\n"
              "Frost,氷,,preferred\r\n"
              "\"Tom, \"\"the\"\" cat\",トム,\"two\nlines\",preferred\r\n"
              "\"Tom, \"\"the\"\" cat\",猫,\"two\nlines\",preferred\r\n"
              "Runeveil,,brand,keep\r\n");
}

// What csv2tbx makes of a CSV, markup and quotes included, reads in.
TEST_F(LwtextGlossaryTest, TbxOfCsv2TbxReadsIn) {
    const QString missing = MissingCsv2Tbx();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    // The third row repeats the first source with another target, so the three rows are to give
    // two terms, the first with both targets in the order of the rows.
    fixture::WriteFile(Path("tt.csv"),
                       "\"source\",\"target\"\n"
                       "\"Ember Potion\",\"エンバーポーション\"\n"
                       "\"<b>Tom & \"\"Jerry\"\"</b>\",\"トム＆ジェリー\"\n"
                       "\"Ember Potion\",\"火の薬\"\n");
    ASSERT_TRUE(RunCsv2Tbx(Path("tt.csv"), Path("tt.tbx")));
    const LwtextRun run = Glossary({"import", Path("tt.tbx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(2, 0, 0));
    EXPECT_EQ(Terms(),
              (QJsonArray{
                  TermJson("Ember Potion", {"エンバーポーション", "火の薬"}, "", "preferred"),
                  TermJson("<b>Tom & \"Jerry\"</b>", {"トム＆ジェリー"}, "", "preferred"),
              }));  // csv2tbx's file as the glossary itself: an import that changes no term
    // leaves it byte for byte.
    const QByteArray theirs = fixture::ReadFile(Path("tt.tbx"));
    fixture::WriteFile(GlossaryFile(), theirs);
    const LwtextRun again = Glossary({"import", Path("tt.tbx")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(again.out).object(), Counts(0, 0, 2));
    // A file written anew in lwtext's own layout would differ from csv2tbx's bytes, so equality
    // shows that the file was left alone.
    EXPECT_EQ(fixture::ReadFile(GlossaryFile()), theirs);
}

// translate-toolkit reads the source, the first target and the note of each
// of our entries, a keep term without targets included.
TEST_F(LwtextGlossaryTest, OurTbxReadsInTranslateToolkit) {
    const QString missing = debianpython::MissingModule(QStringLiteral("translate.storage.tbx"));
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    // The ampersands and angle brackets have to be escaped in the XML and come back unchanged. The
    // second target is missing from the expected result because the script prints only the unit's
    // one target.
    Add({"--note", "回復 & <heal>", "<b>Ember & \"Potion\"</b>", "エンバー＆ポーション", "火の薬"});
    Add({"--status", "forbidden", "<b>Ember & \"Potion\"</b>", "燃えさし薬"});
    Add({"--status", "keep", "--note", "brand", "Runeveil"});
    QString error;
    const std::optional<QByteArray> out =
        debianpython::Run(QString::fromLatin1(kReadTbx), {GlossaryFile()}, {}, &error);
    // The result is optional and is dereferenced below, so the test must stop here when the script
    // failed.
    ASSERT_TRUE(out) << error.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(*out).array(),
              (QJsonArray{
                  QJsonArray{"<b>Ember & \"Potion\"</b>", "エンバー＆ポーション", "回復 & <heal>"},
                  QJsonArray{"<b>Ember & \"Potion\"</b>", "燃えさし薬", ""},
                  QJsonArray{"Runeveil", QJsonValue::Null, "brand"},
              }))
        << out->toStdString();
}

// Our CSV through csv2tbx and back: translate-toolkit's CSV reader takes our
// quoting, and every source and target comes home.
TEST_F(LwtextGlossaryTest, OurCsvReadsInCsv2Tbx) {
    const QString missing = MissingCsv2Tbx();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    // The target holds a comma and must stay one target. Written without quotes it would be split
    // into two fields.
    Add({"Tom, \"the\" cat", "トム,猫"});
    Add({"Ember", "エンバー"});
    ASSERT_EQ(Glossary({"export", Path("ours.csv")}).exitCode, 0);
    ASSERT_TRUE(RunCsv2Tbx(Path("ours.csv"), Path("back.tbx")));
    // A second, empty edition takes the import, so both terms count as new and its list can be
    // compared with that of the first.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("other")));
    const LwtextRun run = Lwtext({"glossary", Path("other"), "import", Path("back.tbx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), Counts(2, 0, 0));
    const LwtextRun list = Lwtext({"glossary", Path("other"), "list"});
    EXPECT_EQ(QJsonDocument::fromJson(list.out).object().value("terms").toArray(), Terms());
}

}  // namespace
