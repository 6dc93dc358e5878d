/*
 * Checks WriteTmx, ParseTmx and ReadTmxFile against each other and against the Python
 * translate-toolkit. The first tests stay in memory: units are written to bytes and parsed back,
 * or hand-written XML is parsed and gives either units or an error. The last two exchange files
 * with Python in a temporary folder, one in each direction, and are skipped when the needed module
 * is missing.
 */
#include "Tmx.h"
#include "DebianPython.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

}  // namespace

// Shows a unit's texts when a comparison fails. It stands outside the unnamed namespace because
// gtest finds PrintTo by argument-dependent lookup, which would not look in there.
void PrintTo(const TmxUnit& unit, std::ostream* os) {
    *os << "{" << unit.source.toStdString() << " | " << unit.target.toStdString() << " | "
        << unit.place.toStdString() << "}";
}

namespace {

// Texts that are easily damaged on the way through XML. A parser turns a raw CR or CR LF into LF,
// so the third unit comes back equal only if the writer keeps CR in another form, such as a
// character reference. The fourth has outer blanks and a character that takes a surrogate pair.
const QList<TmxUnit> kUnits = {
    {"Ember Potion", "火の薬", "0001-0002_3_4.dat:1"},
    {"<b>Tom & \"Jerry\"</b>", "トム＆ジェリー", "0001-0002_3_4.dat:2"},
    {"Line one\r\nLine two\nthree\rfour", "一行目\r\n二行目", "a.dat:3"},
    {"\ttabbed  ", "\U0001F600 絵文字", "a.dat:4"},
    {"no place", "場所なし", ""},
};

TEST(TmxTest, WrittenUnitsReadBackUnitForUnit) {
    // Starts at a count that cannot occur, so the check for 0 also proves that WriteTmx sets it.
    int skipped = -1;
    const QByteArray bytes = WriteTmx(kUnits, "en", "ja", &skipped);
    EXPECT_EQ(skipped, 0);
    const TmxRead read = ParseTmx(bytes, "en", "ja");
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.units, kUnits);
    EXPECT_TRUE(bytes.contains("<tmx version=\"1.4\">"));
    EXPECT_TRUE(bytes.contains("srclang=\"en\""));
    EXPECT_TRUE(bytes.contains("<prop type=\"x-lorewright-source\">a.dat:3</prop>"));
}

// XML 1.0 forbids a bell character, half a surrogate pair and U+FFFF, even as character
// references. One bad side drops the whole unit, be it the source or the target: four units go in,
// three are skipped, one is read back.
TEST(TmxTest, TextsXmlCannotCarryAreLeftOut) {
    const QList<TmxUnit> units = {
        {"ok", "よし", ""},
        {QStringLiteral("bell\x07"), "ベル", ""},
        {"lone", QString(QChar(0xDC00)), ""},
        {"nonchar", QString(QChar(0xFFFF)), ""},
    };
    int skipped = 0;
    const TmxRead read = ParseTmx(WriteTmx(units, "en", "ja", &skipped), "en", "ja");
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(skipped, 3);
    EXPECT_EQ(read.units, units.mid(0, 1));
}

struct ReadCase {
    const char* name;
    const char* body;  // inside <tmx>
    bool ok;
    QList<TmxUnit> units;
};

// A unit lacking one language is passed over while another unit has both, but if units exist and
// none gives a pair, as with en and fr, the read is refused. Codes inside a seg go with their
// content: "Press " + "now" + "!" gives "Press now!".
TEST(TmxTest, ReadsByPrimaryLanguageAndRefusesWhatItCannotUse) {
    const ReadCase cases[] = {
        {"regions_and_case",
         R"(<body><tu><tuv xml:lang="EN-us"><seg>Hi</seg></tuv><tuv xml:lang="ja-JP"><seg>やあ</seg></tuv></tu></body>)",
         true,
         {{"Hi", "やあ", ""}}},
        {"old_lang_attribute_and_order",
         R"(<body><tu><tuv lang="ja"><seg>はい</seg></tuv><tuv lang="en"><seg>Yes</seg></tuv></tu></body>)",
         true,
         {{"Yes", "はい", ""}}},
        {"inline_codes_skipped",
         R"(<body><tu><tuv xml:lang="en"><seg>Press <ph>{0}</ph>now<bpt i="1">&lt;b&gt;</bpt>!</seg></tuv><tuv xml:lang="ja"><seg>押せ</seg></tuv></tu></body>)",
         true,
         {{"Press now!", "押せ", ""}}},
        {"unit_without_target_passed_over",
         R"(<body><tu><tuv xml:lang="en"><seg>A</seg></tuv></tu><tu><tuv xml:lang="en"><seg>B</seg></tuv><tuv xml:lang="ja"><seg>ビー</seg></tuv><note>n</note></tu></body>)",
         true,
         {{"B", "ビー", ""}}},
        {"no_units", "<body/>", true, {}},
        {"missing_language",
         R"(<body><tu><tuv xml:lang="en"><seg>A</seg></tuv><tuv xml:lang="fr"><seg>Eh</seg></tuv></tu></body>)",
         false,
         {}},
        {"malformed", R"(<body><tu><tuv xml:lang="en"><seg>A</tuv></tu></body>)", false, {}},
    };
    for (const ReadCase& c : cases) {
        const QByteArray bytes =
            QByteArray("<?xml version=\"1.0\"?><tmx version=\"1.4\"><header srclang=\"en\"/>") +
            c.body + "</tmx>";
        const TmxRead read = ParseTmx(bytes, "en", "ja");
        EXPECT_EQ(read.ok, c.ok) << c.name;
        // Refused cases expect an empty list, so a failed read must not hand back units.
        EXPECT_EQ(read.units, c.units) << c.name;
        EXPECT_EQ(read.error.isEmpty(), c.ok) << c.name;
    }
    EXPECT_FALSE(ParseTmx("<html/>", "en", "ja").ok);
    EXPECT_FALSE(ParseTmx("", "en", "ja").ok);
}

// translate-toolkit's TMX reader sees the pairs we wrote.
const QString kReadWithToolkit = QStringLiteral(R"(
import json, sys
from translate.storage import tmx
store = tmx.tmxfile.parsefile(sys.argv[1])
print(json.dumps([[u.source, u.target] for u in store.units]))
)");

TEST(TmxTest, TranslateToolkitReadsTheSamePairs) {
    const QString missing = debianpython::MissingModule(QStringLiteral("translate.storage.tmx"));
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.tmx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteTmx(kUnits, "en", "ja"));
    // Python opens the file by its path, so buffered bytes have to be written out first.
    file.close();
    QString error;
    const std::optional<QByteArray> out = debianpython::Run(kReadWithToolkit, {path}, {}, &error);
    ASSERT_TRUE(out) << error.toStdString();
    const QJsonArray pairs = QJsonDocument::fromJson(*out).array();
    ASSERT_EQ(pairs.size(), kUnits.size()) << out->toStdString();
    for (qsizetype i = 0; i < kUnits.size(); ++i) {
        EXPECT_EQ(pairs[i].toArray()[0].toString(), kUnits[i].source) << i;
        EXPECT_EQ(pairs[i].toArray()[1].toString(), kUnits[i].target) << i;
    }
}

// A memory po2tmx made feeds ours.
TEST(TmxTest, ReadsWhatPo2tmxWrites) {
    const QString missing = debianpython::MissingModule(QStringLiteral("translate.convert.po2tmx"));
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile po(dir.filePath("in.po"));
    ASSERT_TRUE(po.open(QIODevice::WriteOnly));
    // The entry with the empty msgid is the PO header. Neither it nor the untranslated entry may
    // turn up as a unit, so four entries give two.
    po.write(
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"Ember Potion\"\nmsgstr \"火の薬\"\n\n"
        "msgid \"Two\\nlines & <more>\"\nmsgstr \"二行\\nです\"\n\n"
        "msgid \"Untranslated\"\nmsgstr \"\"\n");
    po.close();
    // po2tmx.main takes its options from sys.argv, so the script rebuilds that list from the two
    // paths given to Run.
    const QString script = QStringLiteral(
        "import sys\nfrom translate.convert import po2tmx\n"
        "sys.argv = ['po2tmx', '-l', 'ja', sys.argv[1], sys.argv[2]]\npo2tmx.main()\n");
    QString error;
    ASSERT_TRUE(debianpython::Run(script, {po.fileName(), dir.filePath("out.tmx")}, {}, &error))
        << error.toStdString();
    const TmxRead read = ReadTmxFile(dir.filePath("out.tmx"), "en-US", "ja");
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const QList<TmxUnit> expected = {{"Ember Potion", "火の薬", ""},
                                     {"Two\nlines & <more>", "二行\nです", ""}};
    EXPECT_EQ(read.units, expected);
}

}  // namespace
