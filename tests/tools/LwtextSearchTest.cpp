// lwtext search and replace, run as a process over scratch work folders.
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

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Sends the input and closes the channel, so replace finds end of input at its question when a
// test gives no answer. A crash is returned as -2, apart from every status expected below.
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

// A parse error fails the test and shows the raw output. The test still goes on, with an empty
// object whose lookups give no hits.
QJsonObject Json(const ProcessRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");

// A with its original, B without one.
class LwtextSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Entry 3 is the one that tells the two sides apart: its original still says "Ember
        // Potion" but its current text does not, so it is found only when originals are searched.
        Put(kA, SixByteKeyFile({"Ember Potion", "Sword", "火の薬"}));
        Put(kA + ".org", SixByteKeyFile({"Ember Potion", "Sword", "Ember Potion"}));
        Put(kB, SixByteKeyFile({"ember", "an EMBER POTION"}));
    }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Get(const QString& name) const {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Dir() const { return dir_.path(); }
    QTemporaryDir dir_;
};

// "file:no" of every hit or change, in the printed order.
QStringList Keys(const QJsonArray& rows) {
    // The first four characters of the name are enough to tell the two tables apart: entry 3 of
    // 0001-0001_0_0.dat becomes "0001:3".
    QStringList keys;
    for (const QJsonValue& row : rows) {
        keys.append(QStringLiteral("%1:%2")
                        .arg(row[QStringLiteral("file")].toString().left(4))
                        .arg(row[QStringLiteral("no")].toInt()));
    }
    return keys;
}

struct SearchCase {
    const char* name;
    QStringList options;
    QString pattern;
    QStringList keys;
};

// GoogleTest finds this overload by the type's namespace and shows the case name for a parameter
// instead of its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class LwtextSearchCaseTest : public LwtextSearchTest,
                             public ::testing::WithParamInterface<SearchCase> {};

TEST_P(LwtextSearchCaseTest, PrintsHitsInListAndEntryOrder) {
    const SearchCase& c = GetParam();
    // Options go before the folder and the pattern, so a case that ends its options with "--" can
    // pass a pattern that itself starts with dashes.
    const ProcessRun run =
        Lwtext(QStringList{"search"} + c.options + QStringList{Dir(), c.pattern});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    EXPECT_EQ(Keys(json[QStringLiteral("hits")].toArray()), c.keys);
    // An entry matching in both its texts is one hit: "ember" is in the original and the current
    // text of 0001:1, which is listed and counted once.
    EXPECT_EQ(json[QStringLiteral("count")].toInt(), c.keys.size());
}

// Matching ignores case unless --case is given, so "ember" finds "an EMBER POTION" while "EMBER"
// with --case finds only that text. The same pattern appears with and without --regex: as a
// regular expression it finds Sword and 火の薬, and taken literally it finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LwtextSearchCaseTest,
    ::testing::Values(
        SearchCase{"BothByDefault", {}, "ember", {"0001:1", "0001:3", "0002:1", "0002:2"}},
        SearchCase{"Original", {"--in", "original"}, "ember", {"0001:1", "0001:3"}},
        SearchCase{"Current", {"--in", "current"}, "ember", {"0001:1", "0002:1", "0002:2"}},
        SearchCase{"Case", {"--case"}, "EMBER", {"0002:2"}},
        SearchCase{"RegexSyntaxIsLiteralWithoutRegex", {}, "^(sw|火)", {}},
        SearchCase{"Regex", {"--regex"}, "^(sw|火)", {"0001:2", "0001:3"}},
        SearchCase{"PatternAfterDoubleDash", {"--"}, "--x", {}},
        SearchCase{"NoHit", {}, "nothing like it", {}}));

TEST_F(LwtextSearchTest, SearchGivesBothTextsAndNullWithoutAnOriginal) {
    const ProcessRun run = Lwtext({"search", Dir(), "potion"});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonArray hits = Json(run)[QStringLiteral("hits")].toArray();
    // The hits are 0001:1, 0001:3 and 0002:2. The middle one matches through its original alone,
    // and the last belongs to the table without an original.
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[1].toObject(),
              (QJsonObject{
                  {"file", kA}, {"no", 3}, {"original", "Ember Potion"}, {"current", "火の薬"}}));
    EXPECT_TRUE(hits[2][QStringLiteral("original")].isNull());
    EXPECT_EQ(hits[2][QStringLiteral("current")].toString(), QStringLiteral("an EMBER POTION"));
}

// A text holding a lone surrogate is searched and replaced with a regular
// expression like any other; the surrogate itself stays as it was.
TEST_F(LwtextSearchTest, RegexFindsAndReplacesTextsHoldingALoneSurrogate) {
    // U+D800 is the first half of a surrogate pair with no second half after it, so the text is
    // not valid UTF-16. The pattern's \W+ has to run over both the space and this unit to reach
    // "potion".
    const QString lone = QStringLiteral("ember ") + QChar(0xD800);
    Put(kB, SixByteKeyFile({lone + "potion", "an EMBER POTION"}));
    const ProcessRun search =
        Lwtext({"search", "--regex", "--in", "current", Dir(), "ember\\W+potion"});
    ASSERT_EQ(search.exitCode, 0) << search.err.toStdString();
    EXPECT_EQ(Keys(Json(search)[QStringLiteral("hits")].toArray()),
              (QStringList{"0001:1", "0002:1", "0002:2"}));

    const ProcessRun replace =
        Lwtext({"replace", "--regex", "--yes", Dir(), "(\\W+)potion$", "\\1薬"});
    ASSERT_EQ(replace.exitCode, 0) << replace.err.toStdString();
    EXPECT_EQ(Keys(Json(replace)[QStringLiteral("changed")].toArray()),
              (QStringList{"0001:1", "0002:1", "0002:2"}));
    // Group 1 holds the space and the surrogate, and \1 puts them back before 薬, so the unit must
    // survive the matching, the replacement and the saving of the table.
    EXPECT_EQ(Get(kB), SixByteKeyFile({lone + "薬", "an EMBER 薬"}));
}

struct FailureCase {
    const char* name;
    QStringList args;  // "DIR" stands for the scratch folder
    int exitCode;
    // Null when the wording is not fixed by the case; the test then asks only for some message on
    // standard error.
    const char* firstLine;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LwtextSearchFailureTest : public LwtextSearchTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LwtextSearchFailureTest, FailsWithItsStatusAndReasonAndChangesNothing) {
    const FailureCase& c = GetParam();
    const QByteArray before = Get(kA);
    QStringList args = c.args;
    // Replaces "DIR" anywhere inside an argument, not just where it is the whole argument, so no
    // other argument of a case may contain these capitals.
    args.replaceInStrings(QStringLiteral("DIR"), Dir());
    const ProcessRun run = Lwtext(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    if (c.firstLine != nullptr) {
        // Only the first line is compared, so a message may be followed by more text.
        EXPECT_EQ(run.err.split('\n').value(0), QByteArray(c.firstLine)) << run.err.toStdString();
    } else {
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_EQ(Get(kA), before);
}

// Status 1 is for a command that was understood but cannot be carried out: no such folder, an
// empty pattern or a broken regular expression. Status 2 is for the command line itself. The
// options of the two commands are not shared: --in belongs to search and --dry-run to replace, and
// each is unknown to the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, LwtextSearchFailureTest,
    ::testing::Values(
        FailureCase{"MissingFolder",
                    {"search", "/nonexistent/x", "a"},
                    1,
                    "lwtext: no such folder: /nonexistent/x"},
        FailureCase{"MissingFolderOnReplace",
                    {"replace", "--yes", "/nonexistent/x", "a", "b"},
                    1,
                    "lwtext: no such folder: /nonexistent/x"},
        FailureCase{"EmptyPattern", {"search", "DIR", ""}, 1, "lwtext: empty pattern"},
        FailureCase{"BadRegexOnSearch", {"search", "--regex", "DIR", "(ember"}, 1, nullptr},
        FailureCase{
            "BadRegexOnReplace", {"replace", "--regex", "--yes", "DIR", "[a", "b"}, 1, nullptr},
        FailureCase{"NoPattern", {"search", "DIR"}, 2, "lwtext: expected a folder and a pattern"},
        FailureCase{"NoReplacement",
                    {"replace", "DIR", "a"},
                    2,
                    "lwtext: expected a folder, a pattern and a replacement"},
        FailureCase{"BadScope",
                    {"search", "--in", "notes", "DIR", "a"},
                    2,
                    "lwtext: --in takes original, current or both"},
        FailureCase{"ScopeOnReplace",
                    {"replace", "--in", "current", "DIR", "a", "b"},
                    2,
                    "lwtext: unknown option --in"},
        FailureCase{"DryRunOnSearch",
                    {"search", "--dry-run", "DIR", "a"},
                    2,
                    "lwtext: unknown option --dry-run"}));

TEST_F(LwtextSearchTest, ABadPatternSaysWhatIsWrong) {
    const ProcessRun run = Lwtext({"search", "--regex", Dir(), "(ember"});
    EXPECT_EQ(run.exitCode, 1);
    // Only the start of the message is fixed, as the rest describes the fault in the expression.
    EXPECT_TRUE(run.err.startsWith("lwtext: bad pattern: ")) << run.err.toStdString();
}

TEST_F(LwtextSearchTest, ReplaceChangesCurrentTextsOnlyAfterYes) {
    const QByteArray beforeA = Get(kA);
    const QByteArray beforeB = Get(kB);
    // Matches the current texts of 0001:1 and 0002:2, which makes the two texts in two files named
    // in the question.
    const QStringList args{"replace", Dir(), "ember potion", "火の薬"};
    // No answer, a "n", and --dry-run all leave the files alone.
    for (const QByteArray& answer : {QByteArray(), QByteArray("n\n")}) {
        const ProcessRun declined = Lwtext(args, answer);
        EXPECT_EQ(declined.exitCode, 0);
        EXPECT_TRUE(declined.err.contains("2件のテキスト（2ファイル）を置換します。"));
        // A declined run reports 0 files, because the number counts what was written.
        EXPECT_EQ(Json(declined)[QStringLiteral("files")].toInt(), 0);
    }
    // mid(1) drops the command name so that the option can stand right after it.
    const ProcessRun dry = Lwtext(QStringList{"replace", "--dry-run"} + args.mid(1));
    EXPECT_EQ(dry.exitCode, 0);
    // A dry run reports the 2 files it would write. Its whole output must later equal that of the
    // real run, so it can be used as a preview.
    EXPECT_EQ(Json(dry)[QStringLiteral("files")].toInt(), 2);
    EXPECT_EQ(Get(kA), beforeA);
    EXPECT_EQ(Get(kB), beforeB);
    EXPECT_FALSE(QDir(Dir()).exists(QStringLiteral(".history")));

    const ProcessRun run = Lwtext(args, "y\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    EXPECT_EQ(json, Json(dry));
    // Entry 3 of A matches in its original only: the original is never replaced.
    EXPECT_EQ(Keys(json[QStringLiteral("changed")].toArray()), QStringList({"0001:1", "0002:2"}));
    EXPECT_EQ(json[QStringLiteral("changed")][1].toObject(),
              (QJsonObject{
                  {"file", kB}, {"no", 2}, {"before", "an EMBER POTION"}, {"after", "an 火の薬"}}));
    EXPECT_EQ(Get(kA), SixByteKeyFile({"火の薬", "Sword", "火の薬"}));
    EXPECT_EQ(Get(kA + ".org"), SixByteKeyFile({"Ember Potion", "Sword", "Ember Potion"}));
    // The backup holds the bytes from before the replacement, and the whole run makes one
    // directory in .history although it changed two files.
    EXPECT_EQ(Get(kA + ".bak"), beforeA);
    EXPECT_EQ(QDir(Dir() + "/.history").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // No current text holds the pattern any more, though two originals still do. Finding nothing
    // to replace is a success with empty lists.
    const ProcessRun again = Lwtext({"replace", "--yes", Dir(), "ember potion", "x"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "{\"changed\": [], \"skipped\": [], \"files\": 0}\n");
}

TEST_F(LwtextSearchTest, ReplaceWithGroupsListsTheTextsItCannotStore) {
    // The first text is 1021 + 2 = 1023 characters long. Turning "ab" into "baa" would make it
    // 1024, which is refused as too long, while the short text in the same table is still changed.
    Put(kB, SixByteKeyFile({QString(1021, u'x') + "ab", "ab ab"}));
    const ProcessRun run = Lwtext({"replace", "--regex", "--yes", Dir(), "(a)(b)", "\\2\\1\\1"});
    // Skipped texts do not make the command fail; they are seen only in the "skipped" list.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    EXPECT_EQ(json[QStringLiteral("skipped")].toArray(),
              (QJsonArray{QJsonObject{{"file", kB}, {"no", 1}, {"reason", "too-long"}}}));
    // \2\1\1 gives "baa" for each "ab", and both matches in the text are replaced.
    EXPECT_EQ(json[QStringLiteral("changed")][0][QStringLiteral("after")].toString(),
              QStringLiteral("baa baa"));
    EXPECT_EQ(json[QStringLiteral("files")].toInt(), 1);
}

}  // namespace
