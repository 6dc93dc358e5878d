/*
 * Checks the writer at two levels. WriteTextTable puts a table's bytes on an open device at its
 * current position and returns 1, or 0 when the table cannot be stored or the device fails.
 * SaveTextTableFile replaces a file on disk, and its tests start from a small TaggedRun file,
 * change one text and look at both the content and the folder afterwards. A refused table must
 * leave no trace in either place.
 */
#include "TableFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TextEntry MakeEntry(const QByteArray& key, const QString& text) {
    TextEntry e;
    // The key must fit into the Key array, because all of its bytes are copied there without a
    // check.
    std::copy(key.begin(), key.end(), e.Key.begin());
    e.KeyLength = static_cast<uint32_t>(key.size());
    e.Text = text;
    return e;
}

TextTable MakeTable(DataFileKind kind, uint32_t lead, std::initializer_list<TextEntry> entries) {
    TextTable t;
    t.Kind = kind;
    t.LeadValue = lead;
    for (const TextEntry& e : entries) {
        t.Append(e);
    }
    return t;
}

struct WriteCase {
    const char* name;
    TextTable table;
    // With 0 the expected bytes are empty: a refused table writes nothing, not even its lead
    // value.
    int result;
    QByteArray bytes;
};

TEST(WriteTextTable, ExactBytes) {
    // The 1100-unit text shows that the writer does not share the reader's limit of 1023. The
    // length counts units, so "日" and U+1F600 together make 3. In the tagged run the empty second
    // text adds nothing after its key.
    const WriteCase cases[] = {
        {"no entries", MakeTable(SixByteKey, 0x04030201, {}), 1, Hex("01020304")},
        {"length-prefixed", MakeTable(NameKeyed, 7, {MakeEntry(Hex("01 02000000 6162"), "A")}), 1,
         Hex("07000000 01 02000000 6162 01000000 4100")},
        {"empty key and text", MakeTable(WordKeyed, 7, {MakeEntry(QByteArray(), "")}), 1,
         Hex("07000000 00000000")},
        {"a changed text longer than the reader takes",
         MakeTable(SevenByteKey, 1, {MakeEntry(Hex("01020304050607"), TextOfLength(1100))}), 1,
         Bytes().U32(1).Raw({1, 2, 3, 4, 5, 6, 7}).LengthAndText(TextOfLength(1100))},
        {"non-BMP and Japanese units",
         MakeTable(WordKeyed, 1, {MakeEntry(Hex("05000000"), u"日\U0001F600"_qs)}), 1,
         Hex("01000000 05000000 03000000 e565 3dd8 00de")},
        // A TaggedRun table keeps its layout: key bytes, then units without a length.
        {"tagged run",
         MakeTable(TaggedRun, 0x136,
                   {MakeEntry(Hex("4201 0000 0102030405 06"), "Hi"),
                    MakeEntry(Hex("4301 0102030405060708"), "")}),
         1, Hex("36010000 42010000010203040506 48006900 43010102030405060708")},
        {"tagged run text above 0x00FF is refused",
         MakeTable(TaggedRun, 0x136, {MakeEntry(Hex("42010000010203040506"), u"\u0100"_qs)}), 0,
         QByteArray()},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither valid result, so a result that is never set fails the check.
        int result = -1;
        const QByteArray bytes = WriteToBytes(c.table, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bytes.toHex(' '), c.bytes.toHex(' '));
    }
}

TEST(WriteTextTable, WritesAtTheCurrentPositionAndDoesNotTruncate) {
    QByteArray bytes = Hex("aaaaaaaa bbbbbbbb cccccccc dddd");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // The lead value and the zero length take eight bytes, so offsets 4 to 11 are replaced while
    // the bytes before and after them stay.
    buffer.seek(4);
    EXPECT_EQ(WriteTextTable(buffer, MakeTable(WordKeyed, 1, {MakeEntry(QByteArray(), "")})), 1);
    EXPECT_EQ(bytes, Hex("aaaaaaaa 01000000 00000000 dddd"));
}

TEST(WriteTextTable, FailedWriteIsNotSuccess) {
    // The file is never opened, so even a table without entries fails on its lead value.
    QFile closed(QStringLiteral("/nonexistent/x.dat"));
    EXPECT_EQ(WriteTextTable(closed, MakeTable(WordKeyed, 1, {})), 0);
}

class SaveTextTableFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("0001-0002_3_4.dat");
        // The file closes when SetUp returns, so its bytes are on disk before a test reads or
        // replaces it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOld);
    }
    QByteArray Content() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    // One TaggedRun entry with the text "H".
    const QByteArray kOld = Hex("36010000 42010000010203040506 4800");
    QTemporaryDir dir;
    QString path;
};

TEST_F(SaveTextTableFileTest, ReplacesTheFileWhole) {
    TextTable table = ReadFrom(kOld).table;
    table.At(0).Text = "Hey";
    EXPECT_TRUE(SaveTextTableFile(path, table));
    EXPECT_EQ(Content(), Hex("36010000 42010000010203040506 480065007900"));
    // The saved file must be the only one in the folder, with no helper file left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"0001-0002_3_4.dat"});
}

TEST_F(SaveTextTableFileTest, RefusedTableLeavesTheFileAsItWas) {
    TextTable table = ReadFrom(kOld).table;
    // 0x65E5 is above 0x00FF, so it would be read back as a tag. CanWriteTextTable and the save
    // must agree on the refusal.
    table.At(0).Text = u"日"_qs;
    EXPECT_FALSE(CanWriteTextTable(table));
    EXPECT_FALSE(SaveTextTableFile(path, table));
    EXPECT_EQ(Content(), kOld);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"0001-0002_3_4.dat"});
}

TEST_F(SaveTextTableFileTest, FolderThatCannotBeWrittenLeavesNoFile) {
    TextTable table = ReadFrom(kOld).table;
    // The subfolder does not exist and is not created for the save. The table came from the file
    // in the parent folder, which must stay untouched.
    EXPECT_FALSE(SaveTextTableFile(dir.filePath("missing/0001-0002_3_4.dat"), table));
    EXPECT_EQ(Content(), kOld);
}

}  // namespace
