// lwtext terms and lwtext check with the edition's glossary, run as a process
// over a scratch work folder whose glossary lwtext glossary writes.
#include "WorkFolderFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Upper limit for one lwtext run. Hitting it fails the test through the EXPECT in Lwtext, instead
// of leaving the suite hanging.
constexpr int kTimeoutMs = 60000;
constexpr char kData[] = "0001-0001_0_0.dat";

// Holds one finished run. An exitCode of -2 stands for a process that crashed, so it can't be
// mistaken for the statuses 0 to 3 that the tests expect.
struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class LwtextTermsTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its scratch
    // folder and the ed subfolder in it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ed")));
    }

    QString Edition() const { return dir_.filePath(QStringLiteral("ed")); }

    LwtextRun Lwtext(const QStringList& args) const {
        QProcess process;
        // The working directory is the scratch folder, so a relative path that lwtext might write
        // lands in a folder that is removed with the fixture.
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(LWTEXT_PATH), args);
        EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
        // The exit code has meaning only after a normal exit, so the exit status is tested first
        // and a crash becomes -2.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }
    // Adds a term through lwtext's own glossary command, so the tests read a glossary in the form
    // that the program writes. Options such as --status go in args before the term.
    void AddTerm(const QStringList& args) const {
        const LwtextRun run = Lwtext(
            QStringList{QStringLiteral("glossary"), Edition(), QStringLiteral("add")} + args);
        // In a helper, ASSERT leaves only the helper. The calling test goes on with a failure
        // already recorded.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The originals come first in the parameters, but they go to the .org file beside the data
    // file. Both lists must run in the same order, as entry N of one is compared with entry N of
    // the other.
    void WriteTexts(const QStringList& originals, const QStringList& currents) const {
        const QString data = QDir(Edition()).filePath(QString::fromLatin1(kData));
        fixture::WriteFile(data, fixture::SixByteKeyFile(currents));
        fixture::WriteFile(data + QStringLiteral(".org"), fixture::SixByteKeyFile(originals));
    }
    // The terms overlap on purpose: Potion is also part of Ember Potion, and Ember Potion has a
    // preferred and a forbidden rendering. Runeveil has the status keep and no target, as it must
    // stay as it is.
    void WriteGlossary() const {
        AddTerm({"Ember Potion", "エンバーポーション"});
        AddTerm({"--status", "forbidden", "Ember Potion", "炎の薬"});
        AddTerm({"Potion", "ポーション"});
        AddTerm({"--status", "keep", "Runeveil"});
    }
    // Leaves three elements open, so the file exists but is not well-formed XML. This replaces a
    // glossary written earlier.
    void DamageGlossary() const {
        fixture::WriteFile(QDir(Edition()).filePath(QStringLiteral("glossary.tbx")),
                           "<martif>\n<text>\n<body>\n");
    }

    QTemporaryDir dir_;
};

// Builds the expected form of one hit. The place is a pair of start and length counted from 0, not
// start and end.
QJsonObject Found(const QString& source, const QStringList& targets, int at, int length) {
    return QJsonObject{{"source", source},
                       {"targets", QJsonArray::fromStringList(targets)},
                       {"at", QJsonArray{at, length}}};
}

TEST_F(LwtextTermsTest, TermsListsEveryTermOfTheOriginalWithItsPlace) {
    WriteGlossary();
    WriteTexts({"Drink the Ember Potion, not two potions.", "ルーン"}, {"a", "b"});
    const LwtextRun run = Lwtext({"terms", Edition(), kData, "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Places in the original: "Drink the " takes 10 characters, so Ember Potion is at 10 with
    // length 12 and the Potion inside it at 16. The plural "potions" at 32 is found too, despite
    // its small p, and its length of 7 includes the s. The forbidden rendering is listed like the
    // preferred one.
    EXPECT_EQ(
        QJsonDocument::fromJson(run.out).object(),
        (QJsonObject{{"terms", QJsonArray{Found("Ember Potion", {"エンバーポーション"}, 10, 12),
                                          Found("Ember Potion", {"炎の薬"}, 10, 12),
                                          Found("Potion", {"ポーション"}, 16, 6),
                                          Found("Potion", {"ポーション"}, 32, 7)}}}));
    // An original without terms is a success with an empty list, not an error. The raw bytes are
    // compared here, so the spacing and the final newline count too.
    const LwtextRun none = Lwtext({"terms", Edition(), kData, "2"});
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(none.out, "{\"terms\": []}\n");
}

TEST_F(LwtextTermsTest, TermsRefusesWhatItCannotAnswer) {
    WriteGlossary();
    WriteTexts({"Ember Potion"}, {"a"});
    struct Case {
        QStringList args;
        int exitCode;
        const char* said;
    };
    // A wrong or missing argument ends with 2, while well-formed arguments that name something
    // absent end with 1. Entry numbers start at 1, so 2 is just past the end of this table of one
    // text.
    const Case cases[] = {
        {{"terms", Edition(), kData}, 2, "expected DIR FILE NO"},
        {{"terms", Edition(), kData, "one"}, 2, "expected DIR FILE NO"},
        {{"terms", Edition() + "-missing", kData, "1"}, 1, "no such folder"},
        {{"terms", Edition(), "0009-0001_0_0.dat", "1"}, 1, "no such data file"},
        {{"terms", Edition(), kData, "2"}, 1, "has no entry 2"},
    };
    for (const Case& c : cases) {
        const LwtextRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The damage comes after the loop, so the cases above ran with a readable glossary. The same
    // arguments are valid for the folder as it stood before, which leaves the glossary as the only
    // cause of the failure.
    DamageGlossary();
    const LwtextRun run = Lwtext({"terms", Edition(), kData, "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("glossary.tbx:")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// The kinds check lists for each entry number.
QMap<int, QStringList> KindsByNumber(const QByteArray& json) {
    // Output that is not JSON gives an empty map, so the comparison in the test then fails and
    // prints the raw output.
    QMap<int, QStringList> kinds;
    for (const QJsonValue& problem : QJsonDocument::fromJson(json).object()["problems"].toArray()) {
        QStringList names;
        for (const QJsonValue& kind : problem["kinds"].toArray()) {
            names.append(kind.toString());
        }
        // The file name is dropped and a repeated number would replace the earlier list, so this
        // works for a folder with a single data file.
        kinds.insert(problem["no"].toInt(), names);
    }
    return kinds;
}

TEST_F(LwtextTermsTest, CheckReportsTheGlossarysKinds) {
    WriteGlossary();
    // Entry 1 lacks the preferred rendering and entry 2 translates a term that must be kept. Entry
    // 3 uses the forbidden rendering although its original does not mention the potion. Entries 4
    // and 5 follow the glossary, so they must not be listed.
    WriteTexts({"Drink the Ember Potion.", "Welcome to Runeveil.", "Wait.",
                "Drink the Ember Potion now.", "Welcome to Runeveil!"},
               {"薬を飲め。", "ルーンヴェイルへ。", "炎の薬を待て。", "エンバーポーションを飲め。",
                "Runeveilへ。"});
    const LwtextRun run = Lwtext({"check", Edition()});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QMap<int, QStringList> expected{
        {1, {"term"}}, {2, {"untranslated-term"}}, {3, {"forbidden"}}};
    EXPECT_EQ(KindsByNumber(run.out), expected) << run.out.toStdString();
}

TEST_F(LwtextTermsTest, CheckGoesOnWithoutAGlossaryThatDoesNotRead) {
    WriteTexts({"Drink the Ember Potion.", "%d items"}, {"薬を飲め。", "個"});
    // Entry 1 would count as a missing term if the glossary could be read. Entry 2 has lost its
    // %d, which needs no glossary to detect.
    DamageGlossary();
    const LwtextRun run = Lwtext({"check", Edition()});
    // Status 3 tells an incomplete check from one that merely found problems, which ends with 1.
    // The placeholder problem is still reported on stdout.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains("glossary.tbx:")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("terms were not checked")) << run.err.toStdString();
    const QMap<int, QStringList> expected{{2, {"placeholders"}}};
    EXPECT_EQ(KindsByNumber(run.out), expected) << run.out.toStdString();
}

}  // namespace
