/*
 * Checks an INI reader and writer by the exact bytes they take in and put out. Tests write a file
 * into a temporary folder, load it, look up values by section and key, or set values, save, and
 * compare the result byte for byte. Reading rules sit in one table that drives a parameterized
 * test. Writing rules are checked separately: in-place updates, placement of new keys and
 * sections, and values that must survive a save followed by a load.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// GoogleTest builds a new fixture for each test and each table row, so every run gets its own
// empty folder and fixed names such as in.ini cannot collide.
class IniFileTest : public ::testing::Test {
  protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // A failed ASSERT leaves only this helper, not the calling test; the size check also catches a
    // short write.
    void WriteBytes(const QString& name, const QByteArray& bytes) {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // open the caller still gets an empty array to compare.
    QByteArray ReadBytes(const QString& name) {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir_;
};

// A file that does not exist counts as a successful load of nothing, which is how a first start
// looks; only a path that exists but cannot be read as a file gives false.
TEST_F(IniFileTest, MissingFileLoadsEmpty) {
    IniFile ini;
    EXPECT_TRUE(ini.Load(PathOf("none.ini")));
    EXPECT_TRUE(ini.Lines().isEmpty());
    EXPECT_FALSE(ini.Value("Lorewright", "ColumnWidth0").has_value());
}

TEST_F(IniFileTest, FolderInPlaceOfFileDoesNotLoad) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("taken.ini"));
    IniFile ini;
    EXPECT_FALSE(ini.Load(PathOf("taken.ini")));
    // The object still takes values after a failed load, so the false from Save comes from the
    // folder holding the name and not from having nothing to write.
    ini.SetValue("S", "K", "v");
    EXPECT_FALSE(ini.Save(PathOf("taken.ini")));
}

// The reading conventions of the platform's private-profile functions.
struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: no value
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing row would be
// printed as the raw bytes of its pointers.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, Reads) {
    const ReadCase& c = GetParam();
    // Built from a C string, the array ends at the first zero byte, so rows cannot hold UTF-16
    // text; that encoding has its own test.
    WriteBytes("in.ini", QByteArray(c.file));
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("in.ini")));
    const std::optional<QString> value =
        ini.Value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    if (c.expected == nullptr) {
        // The streamed part is evaluated only when the check fails, that is, when a value is
        // there, so an empty optional is not dereferenced.
        EXPECT_FALSE(value.has_value()) << value->toStdString();
    } else {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toStdString(), std::string(c.expected));
    }
}

// The first column becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores. Escapes are resolved by the compiler first: in BackslashKept the file
// holds a backslash followed by n, not a line break. In LoneQuoteKept one character is both first
// and last, so quotes may be stripped only from a value of at least two characters. In Utf8Mark
// the mark must be skipped, or the first line would not begin with its bracket.
const ReadCase kReadCases[] = {
    {"Plain", "[S]\r\nKey=value\r\n", "S", "Key", "value"},
    {"LfOnly", "[S]\nKey=value\n", "S", "Key", "value"},
    {"NoFinalLineBreak", "[S]\nKey=value", "S", "Key", "value"},
    {"SpacesAroundEquals", "[S]\n  Key  =  value  \n", "S", "Key", "value"},
    {"InnerSpacesKept", "[S]\nKey=a  b\n", "S", "Key", "a  b"},
    {"KeyCaseIgnored", "[S]\nkEY=value\n", "S", "Key", "value"},
    {"SectionCaseIgnored", "[lorewright]\nKey=v\n", "LOREWRIGHT", "Key", "v"},
    {"SectionSpaces", "  [ S ]  \nKey=v\n", "S", "Key", "v"},
    {"CommentSkipped", "[S]\n;Key=no\nKey=yes\n", "S", "Key", "yes"},
    {"CommentOnly", "[S]\n; Key=no\n", "S", "Key", nullptr},
    {"BlankLines", "\n\n[S]\n\n\nKey=v\n\n", "S", "Key", "v"},
    {"OtherSection", "[A]\nKey=a\n[B]\nKey=b\n", "B", "Key", "b"},
    {"NotInOtherSection", "[A]\nKey=a\n[B]\nOther=b\n", "B", "Key", nullptr},
    {"KeyBeforeAnySection", "Key=top\n[S]\n", "S", "Key", nullptr},
    {"FirstOfTwo", "[S]\nKey=1\nKey=2\n", "S", "Key", "1"},
    {"EmptyValue", "[S]\nKey=\n", "S", "Key", ""},
    {"NoEquals", "[S]\nKey\n", "S", "Key", nullptr},
    {"EqualsInValue", "[S]\nKey=a=b\n", "S", "Key", "a=b"},
    {"CommaKept", "[S]\nKey=a, b,c\n", "S", "Key", "a, b,c"},
    {"BackslashKept", "[S]\nKey=a\\nb\\\\\n", "S", "Key", "a\\nb\\\\"},
    {"DoubleQuotesStripped", "[S]\nKey=\" a \"\n", "S", "Key", " a "},
    {"SingleQuotesStripped", "[S]\nKey='x'\n", "S", "Key", "x"},
    {"UnmatchedQuotesKept", "[S]\nKey=\"x'\n", "S", "Key", "\"x'"},
    {"LoneQuoteKept", "[S]\nKey=\"\n", "S", "Key", "\""},
    {"Utf8", "[S]\nKey=日本語\n", "S", "Key", "日本語"},
    {"Utf8Mark", "\xEF\xBB\xBF[S]\nKey=v\n", "S", "Key", "v"},
    {"MissingSection", "[S]\nKey=v\n", "T", "Key", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Conventions, IniReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, ReadsUtf16LeWithMark) {
    const QString text = QStringLiteral("[S]\r\nKey=検索\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // Little-endian order puts the low byte first: U+005B becomes 5B 00 and U+691C becomes 1C 69.
    // The zero bytes survive because WriteBytes goes by the array's size.
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    WriteBytes("u16.ini", bytes);
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("u16.ini")));
    // An empty optional compares unequal to any string, so a missing key fails here without a
    // separate check.
    EXPECT_EQ(ini.Value("S", "Key"), QStringLiteral("検索"));
}

// Saving without a prior load pins the format of a fresh file: UTF-8 without a mark, CRLF line
// ends and no blank line before the first section.
TEST_F(IniFileTest, NewFileBytes) {
    IniFile ini;
    ini.SetValue("Lorewright", "A", "1");
    ini.SetValue("Lorewright", "B", "日本");
    ASSERT_TRUE(ini.Save(PathOf("new.ini")));
    EXPECT_EQ(ReadBytes("new.ini"),
              QByteArray("[Lorewright]\r\nA=1\r\nB=\xE6\x97\xA5\xE6\x9C\xAC\r\n"));
}

// The section is matched without regard to case and its header keeps its spelling, while the
// changed line is rewritten whole with the caller's key and no padding. The added key goes after
// the section's last non-blank line, so the blank line still separates it from the next section.
// The keys named A in the other two sections stay as they were.
TEST_F(IniFileTest, UpdateKeepsEveryOtherLine) {
    WriteBytes("keep.ini",
               "; my settings\r\n"
               "[Other]\r\n"
               "A=x\r\n"
               "\r\n"
               "[lorewright]\r\n"
               "  a = old  \r\n"
               "; note\r\n"
               "Unknown=u\r\n"
               "\r\n"
               "[Tail]\r\n"
               "A=t\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("keep.ini")));
    ini.SetValue("Lorewright", "A", "new");
    ini.SetValue("Lorewright", "B", "added");
    ASSERT_TRUE(ini.Save(PathOf("keep.ini")));
    EXPECT_EQ(ReadBytes("keep.ini"), QByteArray("; my settings\r\n"
                                                "[Other]\r\n"
                                                "A=x\r\n"
                                                "\r\n"
                                                "[lorewright]\r\n"
                                                "A=new\r\n"
                                                "; note\r\n"
                                                "Unknown=u\r\n"
                                                "B=added\r\n"
                                                "\r\n"
                                                "[Tail]\r\n"
                                                "A=t\r\n"));
}

// The input has bare LF line ends, and the untouched lines come out with CRLF too.
TEST_F(IniFileTest, MissingSectionIsAppendedAfterBlankLine) {
    WriteBytes("add.ini", "[Other]\nA=x\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("add.ini")));
    ini.SetValue("Lorewright", "K", "v");
    ASSERT_TRUE(ini.Save(PathOf("add.ini")));
    EXPECT_EQ(ReadBytes("add.ini"), QByteArray("[Other]\r\nA=x\r\n\r\n[Lorewright]\r\nK=v\r\n"));
}

// Every value reads back as written, with spaces, quotes, commas and
// backslashes, as long as it holds no line break.
TEST_F(IniFileTest, ValuesRoundTrip) {
    // Several entries would change if written bare, given the reading rules above: outer spaces
    // would be trimmed and a matching pair of quotes stripped. The full-width space is included
    // because Qt counts it as white space as well.
    const QStringList values = {
        "",
        "plain",
        " lead",
        "trail ",
        "  both  ",
        "\"quoted\"",
        "'single'",
        "\"",
        "'",
        "\"half",
        "a,b,c",
        "a\\b",
        "=x=",
        ";x",
        "[x]",
        "\t",
        "全角　",
        "　全角",
        "検索語",
        QString(1000, u'z'),
        QStringLiteral("😀 emoji"),
    };
    IniFile ini;
    for (int i = 0; i < values.size(); ++i) {
        ini.SetValue("S", QStringLiteral("K%1").arg(i), values[i]);
    }
    ASSERT_TRUE(ini.Save(PathOf("round.ini")));
    IniFile back;
    ASSERT_TRUE(back.Load(PathOf("round.ini")));
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back.Value("S", QStringLiteral("K%1").arg(i)), values[i]) << i;
    }
}

// Without the cut, the rest of the value would become a line of its own in the file. For the
// second value the cut falls before the CR, so no stray CR stays at the end.
TEST_F(IniFileTest, ValueIsCutAtLineBreak) {
    IniFile ini;
    ini.SetValue("S", "A", "one\ntwo");
    ini.SetValue("S", "B", "x\r\ny");
    ASSERT_TRUE(ini.Save(PathOf("lines.ini")));
    EXPECT_EQ(ReadBytes("lines.ini"), QByteArray("[S]\r\nA=one\r\nB=x\r\n"));
}

}  // namespace
