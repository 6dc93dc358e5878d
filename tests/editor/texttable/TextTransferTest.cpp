/*
 * Runs ExportAllTexts and ImportAllTexts on real files in a temporary folder. Export writes the
 * texts of each listed data file to a file of the same name with .txt added; import asks once,
 * then puts the lines of those files back into the entries by position. RecordingReporter supplies
 * the answers and keeps the messages, so a test queues its answer first, calls the import, and
 * then looks at both the files and the messages.
 */
#include "GeneratedFiles.h"
#include "RecordingReporter.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kQuestion = QStringLiteral(
    "この機能は激しくβ版です。\r\n必ずバックアップを取ってから実行してください。\r\n"
    "また、インポートすると保存していないデータは消えます。\r\n\r\n続行しますか？");
const QByteArray kMark = Hex("fffe");

class TextTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        startDir = QDir::currentPath();
    }
    // The current folder belongs to the whole process, so a transfer that left it changed would
    // disturb whatever runs next.
    void TearDown() override { EXPECT_EQ(QDir::currentPath(), startDir); }

    // Replaces any file of that name. A failed ASSERT leaves only this function, and the test
    // itself goes on.
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Get(const QString& name) const {
        QFile file(dir.filePath(name));
        // The marker text keeps a missing file apart from an empty one, which some tests expect.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool Exists(const QString& name) const { return QFile::exists(dir.filePath(name)); }
    void Import(const QStringList& names, bool answer = true) {
        // Queued before the call, because the question is asked while the import runs.
        owner.answers.push_back(answer);
        ImportAllTexts(&owner, dir.path(), names);
    }
    // Each line gets its CR LF, the last one too: "x" gives ff fe 78 00 0d 00 0a 00.
    static QByteArray TextFileOf(std::initializer_list<QString> lines) {
        Bytes b;
        b.Raw({0xFF, 0xFE});
        for (const QString& line : lines) {
            b.Units(line).Units(u"\r\n"_qs);
        }
        return b;
    }

    QTemporaryDir dir;
    QString startDir;
    RecordingReporter owner;
};

// Lead value 0x11 and two entries with six key bytes each, holding "one" and "二".
const QByteArray kSix = Bytes()
                            .U32(0x11)
                            .Raw({1, 2, 3, 4, 3, 0})
                            .LengthAndText("one")
                            .Raw({5, 6, 7, 8, 9, 10})
                            .LengthAndText(u"二"_qs);

TEST_F(TextTransferTest, ExportWritesOneTextFilePerListedDataFile) {
    Put("0001-0002_3_4.dat", kSix);
    // Neither the empty file nor the two-byte one has room for a lead value, yet both still get a
    // text file holding just the mark.
    Put("0001-0002_3_5.dat", QByteArray());
    Put("0001-0002_3_6.dat", Hex("0102"));
    Put("0001-0002_3_7.dat", kSix);  // not listed
    Put("0001-0002_3_8.dat.txt", "old");
    // The last name has no data file behind it: it gets no text file and causes no message.
    ExportAllTexts(
        &owner, dir.path(),
        {"0001-0002_3_4.dat", "0001-0002_3_5.dat", "0001-0002_3_6.dat", "0001-0002_3_9.dat"});
    EXPECT_EQ(Get("0001-0002_3_4.dat.txt"), TextFileOf({"one", u"二"_qs}));
    EXPECT_EQ(Get("0001-0002_3_5.dat.txt"), kMark);
    EXPECT_EQ(Get("0001-0002_3_6.dat.txt"), kMark);
    EXPECT_FALSE(Exists("0001-0002_3_7.dat.txt"));
    EXPECT_FALSE(Exists("0001-0002_3_9.dat.txt"));
    EXPECT_TRUE(owner.messages.isEmpty());
}

TEST_F(TextTransferTest, ExportThenImportLeavesEveryLayoutByteForByte) {
    const std::vector<GeneratedFile> files = GeneratedFiles(40);
    QStringList names;
    for (const GeneratedFile& f : files) {
        Put(f.name, f.bytes);
        names.append(f.name);
        SCOPED_TRACE(f.name);
        // Checks first that each file is read in its intended layout. Without this the comparison
        // at the end could pass just because an unreadable file was left alone.
        const ReadResult r = ReadFrom(f.bytes);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.table.Kind, f.kind);
        EXPECT_EQ(r.table.Count(), f.entries);
    }
    ExportAllTexts(&owner, dir.path(), names);
    Import(names);
    // One question covers the whole list, however many files are in it.
    ASSERT_EQ(owner.messages.size(), 1);
    EXPECT_EQ(owner.messages[0].text, kQuestion);
    EXPECT_EQ(owner.messages[0].caption, "危険な機能");
    EXPECT_EQ(owner.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(owner.messages[0].buttons, MessageButtons::YesNo);
    for (const GeneratedFile& f : files) {
        SCOPED_TRACE(f.name);
        // A plain truth check keeps a failure from printing both files in full.
        EXPECT_TRUE(Get(f.name) == f.bytes);
    }
}

TEST_F(TextTransferTest, ImportReplacesTextsByPositionAndKeepsKeys) {
    Put("0001-0002_3_4.dat", kSix);
    // Three lines for two entries: the first replaces "one", the empty one clears "二", and the
    // third has no entry to go to.
    Put("0001-0002_3_4.dat.txt", TextFileOf({u"いち"_qs, "", "ignored"}));
    Import({"0001-0002_3_4.dat"});
    // Both keys are unchanged, and the cleared text is nothing but a length of 0.
    EXPECT_EQ(Get("0001-0002_3_4.dat"), Bytes()
                                            .U32(0x11)
                                            .Raw({1, 2, 3, 4, 3, 0})
                                            .LengthAndText(u"いち"_qs)
                                            .Raw({5, 6, 7, 8, 9, 10})
                                            .U32(0)
                                            .data);
}

// The export turns two entries into the lines "a", "b" and "c". The import hands them out by
// position, so the first entry gets "a", the second gets "b", and "c" is left over.
TEST_F(TextTransferTest, TextWithCrLfShiftsTheLaterEntries) {
    const QByteArray data = Bytes()
                                .U32(0x11)
                                .Raw({1, 2, 3, 4, 3, 0})
                                .LengthAndText(u"a\r\nb"_qs)
                                .Raw({5, 6, 7, 8, 9, 10})
                                .LengthAndText("c");
    Put("0001-0002_3_4.dat", data);
    ExportAllTexts(&owner, dir.path(), {"0001-0002_3_4.dat"});
    Import({"0001-0002_3_4.dat"});
    const ReadResult r = ReadFrom(Get("0001-0002_3_4.dat"));
    EXPECT_EQ(EntriesOf(r.table),
              (std::vector<Entry>{{Hex("010203040300"), "a"}, {Hex("05060708090a"), "b"}}));
}

TEST_F(TextTransferTest, DeclinedImportChangesNothing) {
    Put("0001-0002_3_4.dat", kSix);
    Put("0001-0002_3_4.dat.txt", TextFileOf({"x", "y"}));
    Import({"0001-0002_3_4.dat"}, false);
    EXPECT_EQ(Get("0001-0002_3_4.dat"), kSix);
    // The question is the only message; declining adds none.
    EXPECT_EQ(owner.messages.size(), 1);
    // The text file has enough lines, so it is the absent owner that keeps the import from
    // running.
    ImportAllTexts(nullptr, dir.path(), {"0001-0002_3_4.dat"});  // nobody to ask
    EXPECT_EQ(Get("0001-0002_3_4.dat"), kSix);
}

struct ShortfallCase {
    const char* name;
    QByteArray textFile;
};

// Two entries need two complete lines. With fewer, the file is not filled in part; even the line
// that is there goes unused.
TEST_F(TextTransferTest, TooFewLinesLeaveTheDataFileUnchanged) {
    // In the last case bytes 0 to 7 are the mark, "x" and its CR LF, so offset 8 is the "y", and
    // the zero unit put there ends the reading after one line.
    const ShortfallCase cases[] = {
        {"one line for two entries", TextFileOf({"x"})},
        {"last line without CR LF", TextFileOf({"x"}) + Bytes().Units("y").data},
        {"mark only", kMark},
        {"one byte", Hex("ff")},
        {"no bytes", QByteArray()},
        {"zero unit before the second line", TextFileOf({"x", "y"}).replace(8, 2, Hex("0000"))},
    };
    for (const ShortfallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case looks at the last message, which must not be one left from the case before.
        owner.messages.clear();
        Put("0001-0002_3_4.dat", kSix);
        Put("0001-0002_3_4.dat.txt", c.textFile);
        Import({"0001-0002_3_4.dat"});
        EXPECT_EQ(Get("0001-0002_3_4.dat"), kSix);
        ASSERT_FALSE(owner.messages.isEmpty());
        EXPECT_EQ(owner.messages.last().caption, "注意");
        EXPECT_TRUE(owner.messages.last().text.contains("0001-0002_3_4.dat"));
    }
}

TEST_F(TextTransferTest, TextFileWithoutMarkIsReportedAndImported) {
    Put("0001-0002_3_4.dat", kSix);
    Put("0001-0002_3_4.dat.txt", Bytes().Units(u"xab\r\ncd\r\n"_qs));
    Import({"0001-0002_3_4.dat"});
    // The "x" stands where the mark belongs and is lost, so the lines are "ab" and "cd". The
    // missing mark is reported after the question and does not stop the import.
    EXPECT_EQ(owner.Texts(), (QStringList{kQuestion, "txtファイルが異常です(no BOM)"}));
    EXPECT_EQ(EntriesOf(ReadFrom(Get("0001-0002_3_4.dat")).table),
              (std::vector<Entry>{{Hex("010203040300"), "ab"}, {Hex("05060708090a"), "cd"}}));
}

TEST_F(TextTransferTest, TaggedRunTextThatItsLayoutCannotStoreIsRefused) {
    // Lead value 0x136, then two entries with ten-byte keys and the texts "H" and "I".
    const QByteArray tagged = Hex("36010000 42010000010203040506 4800 4301 0000010203040506 4900");
    Put("0001-0002_3_4.dat", tagged);
    // "Hey" would fit, but "日本" lies above 0x00FF, where this layout reads a unit as the next tag.
    // One such text refuses the whole file, so "Hey" is not stored either.
    Put("0001-0002_3_4.dat.txt", TextFileOf({"Hey", u"日本"_qs}));
    Import({"0001-0002_3_4.dat"});
    EXPECT_EQ(Get("0001-0002_3_4.dat"), tagged);
    ASSERT_EQ(owner.messages.size(), 2);
    EXPECT_EQ(owner.messages[1].caption, "エラー");
    EXPECT_TRUE(owner.messages[1].text.contains("0001-0002_3_4.dat"));

    owner.messages.clear();
    // "é" is 0x00E9 and fits. Both texts grow, which this layout allows because it stores no
    // length.
    Put("0001-0002_3_4.dat.txt", TextFileOf({"Hey", u"caf\u00e9"_qs}));
    Import({"0001-0002_3_4.dat"});
    EXPECT_EQ(Get("0001-0002_3_4.dat"),
              Hex("36010000 42010000010203040506 480065007900 4301 0000010203040506 "
                  "63006100 6600e900"));
    EXPECT_EQ(owner.messages.size(), 1);
}

TEST_F(TextTransferTest, TheRefusalNamesTheFileTheLineAndTheCharacter) {
    const QByteArray tagged = Hex("36010000 42010000010203040506 4800 4301 0000010203040506 4900");
    struct Case {
        QString second;
        QString shown;
    };
    // The last case is stored as two surrogate units but must be named as one character, U+1F600.
    const Case cases[] = {
        {u"ok\u00ff\u0100x"_qs, u"U+0100 「\u0100」"_qs},
        {u"\u65e5\u672c"_qs, u"U+65E5 「\u65e5」"_qs},
        {QStringLiteral("a\U0001F600"), QStringLiteral("U+1F600 「\U0001F600」")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        owner.messages.clear();
        Put("0001-0002_3_4.dat", tagged);
        Put("0001-0002_3_4.dat.txt", TextFileOf({"Hey", c.second}));
        Import({"0001-0002_3_4.dat"});
        EXPECT_EQ(Get("0001-0002_3_4.dat"), tagged);
        ASSERT_EQ(owner.messages.size(), 2);
        EXPECT_TRUE(owner.messages[1].text.endsWith(
            QStringLiteral("0001-0002_3_4.dat.txt の 2 行目: ") + c.shown))
            << owner.messages[1].text.toStdString();
    }
}

TEST_F(TextTransferTest, FilesThatCannotBeImportedAreLeftSilently) {
    Put("0001-0002_3_4.dat", QByteArray());  // empty data file
    Put("0001-0002_3_4.dat.txt", TextFileOf({"x"}));
    Put("0001-0002_3_5.dat", kSix);                   // no text file
    Put("0001-0002_3_6.dat.txt", TextFileOf({"x"}));  // no data file
    Import({"0001-0002_3_4.dat", "0001-0002_3_5.dat", "0001-0002_3_6.dat"});
    EXPECT_EQ(Get("0001-0002_3_4.dat"), QByteArray());
    EXPECT_EQ(Get("0001-0002_3_5.dat"), kSix);
    EXPECT_FALSE(Exists("0001-0002_3_6.dat"));
    // None of the three files adds a message of its own to the question.
    EXPECT_EQ(owner.Texts(), QStringList{kQuestion});
}

TEST_F(TextTransferTest, MissingWorkFolderTouchesNothing) {
    Put("0001-0002_3_4.dat", kSix);
    const QString missing = dir.filePath("missing");
    ExportAllTexts(&owner, missing, {"0001-0002_3_4.dat"});
    // Import works on the existing folder, so the answer is queued by hand for the missing one.
    owner.answers.push_back(true);
    ImportAllTexts(&owner, missing, {"0001-0002_3_4.dat"});
    EXPECT_FALSE(Exists("0001-0002_3_4.dat.txt"));
    EXPECT_EQ(Get("0001-0002_3_4.dat"), kSix);
}

}  // namespace
