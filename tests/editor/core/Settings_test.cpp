/*
 * Checks how editor state is stored in and read from an INI file. Window placement is tested first
 * as a bare hex record, encoded and decoded without a file, and then through the file. Column
 * widths, search history and archive paths go through save and load on a temporary file, often
 * with the saved bytes compared whole. Damaged or missing values must load as defaults, and lines
 * the program does not own must stay. One test uses the process-wide state and the current folder
 * instead of explicit arguments.
 */
#include "Settings.h"

#include "ScopedCurrentDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    QString Path() const { return dir_.filePath("Lorewright.ini"); }

    void WriteFile(const QByteArray& bytes) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray ReadFile() {
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Each call starts from a new state, so nothing set earlier in a test can pass for a loaded
    // value.
    EditorState Loaded() {
        EditorState state;
        LoadSettings(state, Path());
        return state;
    }

    QTemporaryDir dir_;
};

// What a default state saves as. The placement is 44 record bytes and one checksum byte at two
// digits each, hence 90 zeros. An empty history writes no keyword lines.
const QByteArray kEmptyFile =
    "[Lorewright]\r\n"
    "WindowPlacement=" +
    QByteArray(90, '0') +
    "\r\n"
    "ColumnWidth0=0\r\n"
    "ColumnWidth1=0\r\n"
    "ColumnWidth2=0\r\n"
    "ColumnWidth3=0\r\n";

// The fields are filled with stale values first, because loading from a missing file has to reset
// them rather than leave them alone.
TEST_F(SettingsTest, NoFileLoadsEmptyAndSaveCreatesDefaults) {
    EditorState state;
    state.ReplaceAllSameOriginal = true;
    state.SelectColumnWidths = {1, 2, 3, 4};
    state.SearchHistory = {"stale"};
    state.SelectDialogPlacement.length = 44;
    LoadSettings(state, Path());
    EXPECT_FALSE(state.ReplaceAllSameOriginal);
    EXPECT_EQ(state.SelectDialogPlacement, WindowPlacement{});
    EXPECT_EQ(state.SelectColumnWidths, (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(state.SearchHistory.isEmpty());

    ASSERT_TRUE(SaveSettings(state, Path()));
    EXPECT_EQ(ReadFile(), kEmptyFile);
}

// The values are picked to show the encoding: -1 gives all F digits, while 300 and 0x1234 span two
// bytes and so reveal the byte order.
WindowPlacement SamplePlacement() {
    WindowPlacement p;
    p.length = 44;
    p.showCmd = 1;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.normalLeft = 10;
    p.normalTop = 20;
    p.normalRight = 300;
    p.normalBottom = 0x1234;
    return p;
}

// Each field is four bytes, low byte first: 300 is 0x12C and is written 2C010000. The last two
// digits are the sum of the 44 bytes before them, modulo 256: here 4270, which leaves 174, or AE.
const char kSampleHex[] =
    "2C000000"
    "00000000"
    "01000000"
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
    "0A000000"
    "14000000"
    "2C010000"
    "34120000"
    "AE";

TEST(PlacementTest, EncodesFieldsInOrderWithChecksum) {
    EXPECT_EQ(EncodePlacement(SamplePlacement()).toStdString(), std::string(kSampleHex));
    EXPECT_EQ(EncodePlacement(WindowPlacement{}), QString(90, u'0'));
}

TEST(PlacementTest, DecodesEncodedRecord) {
    EXPECT_EQ(DecodePlacement(QString::fromLatin1(kSampleHex)), SamplePlacement());
    // Digits are accepted in either case, although the encoder writes capitals.
    EXPECT_EQ(DecodePlacement(QString::fromLatin1(kSampleHex).toLower()), SamplePlacement());
}

// Expects exactly 88 hex digits. It adds up their 44 byte values and appends the low eight bits as
// two capital digits, padded with a zero, so a sum of 0x105 appends 05. This lets a test alter a
// field and still have a matching checksum.
QString WithChecksum(QString hex88) {
    unsigned sum = 0;
    for (int i = 0; i < 88; i += 2) {
        sum += hex88.mid(i, 2).toUInt(nullptr, 16);
    }
    return hex88 + QStringLiteral("%1").arg(sum & 0xFF, 2, 16, QChar(u'0')).toUpper();
}

// Every malformed form of the value loads as the empty record.
TEST(PlacementTest, MalformedValuesLoadAsZero) {
    const QString good = QString::fromLatin1(kSampleHex);
    QString digitChanged = good;
    digitChanged[20] = u'1';  // a byte of showCmd: the checksum no longer matches
    QString badChecksum = good;
    badChecksum[89] = u'F';
    QString nonHex = good;
    nonHex[10] = u'G';
    QString spaceInside = good;
    spaceInside[30] = u' ';
    // The checksum is worked out again for the altered record, so only the length field can be the
    // cause of the rejection.
    QString length7 = WithChecksum(QStringLiteral("07") + good.mid(2, 86));
    // The cut and extended strings fail by their size. The last entry has the right 90 characters,
    // so it has to be refused for its x.
    const QStringList cases = {
        "",          good.left(88), good.left(89),     good + "0",
        good + "00", digitChanged,  badChecksum,       nonHex,
        spaceInside, length7,       QString(90, u'g'), QStringLiteral("0x") + good.left(88),
    };
    for (const QString& value : cases) {
        EXPECT_EQ(DecodePlacement(value), WindowPlacement{}) << value.toStdString();
    }
    // A record whose fields are all zero but whose checksum matches is a valid
    // empty record, and a filled length with matching checksum is accepted.
    EXPECT_EQ(DecodePlacement(QString(90, u'0')), WindowPlacement{});
    EXPECT_EQ(DecodePlacement(WithChecksum(good.left(88))), SamplePlacement());
}

TEST_F(SettingsTest, PlacementFromFile) {
    WriteFile(QByteArray("[Lorewright]\r\nWindowPlacement=") + kSampleHex + "\r\n");
    EXPECT_EQ(Loaded().SelectDialogPlacement, SamplePlacement());

    QByteArray changed(kSampleHex);
    // Position 40 lies in the run of F digits, so it becomes A. That byte drops from FF to AF and
    // the sum no longer fits the stored checksum.
    changed[40] = changed[40] == 'A' ? 'B' : 'A';
    WriteFile(QByteArray("[Lorewright]\r\nWindowPlacement=") + changed + "\r\n");
    EXPECT_EQ(Loaded().SelectDialogPlacement, WindowPlacement{});
}

struct WidthCase {
    const char* stored;  // nullptr: key missing
    int32_t expected;
};

// Reading takes an optional sign and the leading decimal digits and stops at the first other
// character: "12px" gives 12, "1 2" gives 1 and "0x10" gives 0. Numbers beyond 32 bits are held at
// the nearest limit instead of wrapping.
TEST_F(SettingsTest, ColumnWidthsReadAsIntegers) {
    const WidthCase cases[] = {
        {nullptr, 0},
        {"", 0},
        {"12", 12},
        {"  12  ", 12},
        {"-5", -5},
        {"+7", 7},
        {"12px", 12},
        {"abc", 0},
        {"0x10", 0},
        {"007", 7},
        {"1 2", 1},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const WidthCase& c : cases) {
        QByteArray file = "[Lorewright]\r\n";
        if (c.stored != nullptr) {
            file += QByteArray("ColumnWidth2=") + c.stored + "\r\n";
        }
        WriteFile(file);
        const EditorState state = Loaded();
        EXPECT_EQ(state.SelectColumnWidths[2], c.expected) << (c.stored ? c.stored : "(missing)");
        // Only the third width is in the file, so a value landing in the wrong column would show
        // here.
        EXPECT_EQ(state.SelectColumnWidths[0], 0);
    }
}

// Loading skips the empty slot, so B moves from the third place to the second. Saving then writes
// slots 000 and 001 only and does not clear 002, which is why B stands in the file twice.
TEST_F(SettingsTest, GapInKeywordsClosesUpAndOldSlotStays) {
    WriteFile(
        "[Lorewright]\r\n"
        "SearchKeyword000=A\r\n"
        "SearchKeyword001=\r\n"
        "SearchKeyword002=B\r\n");
    EditorState state = Loaded();
    EXPECT_EQ(state.SearchHistory, (QStringList{"A", "B"}));

    ASSERT_TRUE(SaveSettings(state, Path()));
    EXPECT_EQ(ReadFile(), QByteArray("[Lorewright]\r\n"
                                     "SearchKeyword000=A\r\n"
                                     "SearchKeyword001=B\r\n"
                                     "SearchKeyword002=B\r\n"
                                     "WindowPlacement=") +
                              QByteArray(90, '0') +
                              "\r\n"
                              "ColumnWidth0=0\r\n"
                              "ColumnWidth1=0\r\n"
                              "ColumnWidth2=0\r\n"
                              "ColumnWidth3=0\r\n");
    // ...and so the next start reads B twice, as the store has always done.
    EXPECT_EQ(Loaded().SearchHistory, (QStringList{"A", "B", "B"}));
}

// The file holds 26 slots, 000 to 025, with the index padded to three digits as the key requires.
// Reading ends after slot 019, so k19 is the last entry.
TEST_F(SettingsTest, OnlyTwentySlotsAreRead) {
    QByteArray file = "[Lorewright]\r\n";
    for (int i = 0; i <= 25; ++i) {
        file +=
            QStringLiteral("SearchKeyword%1=k%2\r\n").arg(i, 3, 10, QChar(u'0')).arg(i).toUtf8();
    }
    WriteFile(file);
    const QStringList history = Loaded().SearchHistory;
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.front(), "k0");
    EXPECT_EQ(history.back(), "k19");
}

// The limit counts UTF-16 units, not bytes in the file: this character is one unit but three bytes
// in UTF-8.
TEST_F(SettingsTest, LongKeywordIsCutTo1023Units) {
    const QString longValue = QString(1500, u'あ');
    WriteFile("[Lorewright]\r\nSearchKeyword000=" + longValue.toUtf8() + "\r\n");
    EXPECT_EQ(Loaded().SearchHistory, QStringList{longValue.left(1023)});

    // A pair of surrogates that straddles the limit is dropped whole.
    const QString pairs = QString(1022, u'x') + QStringLiteral("😀😀");
    // After 1022 single units, the first emoji would take units 1023 and 1024. A plain cut at 1023
    // would keep half of it, so the result ends at 1022.
    WriteFile("[Lorewright]\r\nSearchKeyword000=" + pairs.toUtf8() + "\r\n");
    EXPECT_EQ(Loaded().SearchHistory, QStringList{QString(1022, u'x')});
}

TEST_F(SettingsTest, RoundTrip) {
    EditorState state;
    state.SelectDialogPlacement = SamplePlacement();
    state.SelectColumnWidths = {0, 40, -3, 2147483647};
    state.SearchHistory = {
        QStringLiteral("検索"),           "a, b", " lead", "trail ", "\"q\"", "x=y", "back\\slash",
        QStringLiteral("全角スペース　"), "%d"};
    ASSERT_TRUE(SaveSettings(state, Path()));
    // Set after the save so that the two states differ in this field; the loaded one must come
    // back false.
    state.ReplaceAllSameOriginal = true;  // never stored
    EditorState back = Loaded();
    EXPECT_FALSE(back.ReplaceAllSameOriginal);
    back.ReplaceAllSameOriginal = true;
    EXPECT_EQ(back.SelectDialogPlacement, state.SelectDialogPlacement);
    EXPECT_EQ(back.SelectColumnWidths, state.SelectColumnWidths);
    EXPECT_EQ(back.SearchHistory, state.SearchHistory);
}

// The lower-case width line is found regardless of case and replaced where it stands, now in the
// writer's spelling. Keys not yet in the section follow its last line in the order they are saved,
// and the LF line ends become CRLF.
TEST_F(SettingsTest, SaveKeepsForeignLines) {
    WriteFile("; hand-made\n[Other]\nX=1\n[LOREWRIGHT]\ncolumnwidth1 = 9\nMine=keep\n");
    EditorState state = Loaded();
    EXPECT_EQ(state.SelectColumnWidths[1], 9);
    state.SelectColumnWidths[1] = 55;
    ASSERT_TRUE(SaveSettings(state, Path()));
    EXPECT_EQ(ReadFile(), QByteArray("; hand-made\r\n[Other]\r\nX=1\r\n[LOREWRIGHT]\r\n"
                                     "ColumnWidth1=55\r\n"
                                     "Mine=keep\r\n"
                                     "WindowPlacement=") +
                              QByteArray(90, '0') +
                              "\r\n"
                              "ColumnWidth0=0\r\n"
                              "ColumnWidth2=0\r\n"
                              "ColumnWidth3=0\r\n");
}

TEST_F(SettingsTest, FolderInPlaceOfFile) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Lorewright.ini"));
    EditorState state;
    state.SearchHistory = {"x"};
    // The load has nothing to read here, yet it must still clear the history that was set before.
    LoadSettings(state, Path());
    EXPECT_TRUE(state.SearchHistory.isEmpty());
    state.SearchHistory = {"x"};
    EXPECT_FALSE(SaveSettings(state, Path()));
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(SettingsTest, DefaultFormsUseProcessStateAndCurrentFolder) {
    // Without arguments the file is looked up by name in the current folder, so the test has to
    // stand in its own folder. This local is destroyed before dir_, so the folder is left before
    // it is deleted.
    ScopedCurrentDirectory inside(dir_.path());
    ASSERT_TRUE(inside.Switched());
    // The state is shared by the whole process; the copy is put back at the end so that other
    // tests do not see these values.
    const EditorState saved = TheEditorState();
    TheEditorState() = EditorState{};
    TheEditorState().SearchHistory = {QStringLiteral("語")};
    TheEditorState().SelectColumnWidths[3] = 77;
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(QFile::exists(dir_.filePath("Lorewright.ini")));
    // Cleared between save and load, so the values checked below can only have come from the file.
    TheEditorState() = EditorState{};
    LoadSettings();
    EXPECT_EQ(TheEditorState().SearchHistory, QStringList{QStringLiteral("語")});
    EXPECT_EQ(TheEditorState().SelectColumnWidths[3], 77);
    TheEditorState() = saved;
}

}  // namespace

TEST_F(SettingsTest, ArchiveFolderAndNameRoundTripAndAreWrittenOnlyOnceKnown) {
    EditorState state;
    ASSERT_TRUE(SaveSettings(state, Path()));
    // This prefix covers both the folder key and the archive key. While they are empty they are
    // left out, unlike the column widths, which are written even when zero.
    EXPECT_FALSE(ReadFile().contains("LastCff"));
    EXPECT_FALSE(ReadFile().contains("SetupArchive"));
    state.LastCffFolder = QStringLiteral("C:/ゲーム/cff");
    state.LastCffArchive = QStringLiteral("C:/ゲーム/cff/Runeveil2.cff");
    state.SetupArchives = {QStringLiteral("C:/ゲーム/cff/Runeveil2.cff"),
                           QStringLiteral("D:/old/Runeveil2.cff")};
    ASSERT_TRUE(SaveSettings(state, Path()));
    EXPECT_TRUE(ReadFile().contains("LastCffFolder="));
    // The list is numbered from 0, so its second entry is stored under 1.
    EXPECT_TRUE(ReadFile().contains("SetupArchive1=D:/old/Runeveil2.cff"));
    const EditorState loaded = Loaded();
    EXPECT_EQ(loaded.LastCffFolder, state.LastCffFolder);
    EXPECT_EQ(loaded.LastCffArchive, state.LastCffArchive);
    EXPECT_EQ(loaded.SetupArchives, state.SetupArchives);
}
