// Failing disks under the text tables' writers: a device that fails after N
// bytes, and a file size limit under which the real files cannot be written
// whole. A failure is reported, the old file keeps its bytes, and no half
// written file is left in its place or beside it.
#include "FaultInjection.h"
#include "RecordingReporter.h"
#include "TableFixtures.h"
#include "TextFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A six-byte-key table: lead 0x11, then two entries.
const QByteArray kOldData = Bytes()
                                .U32(0x11)
                                .Raw({1, 2, 3, 4, 3, 0})
                                .LengthAndText("one")
                                .Raw({5, 6, 7, 8, 9, 10})
                                .LengthAndText(u"二"_qs);
const QString kDataName = QStringLiteral("0001-0002_3_4.dat");
const QString kTextName = kDataName + QStringLiteral(".txt");

// The table of kOldData with longer texts, so its file is larger than the old one.
TextTable ChangedTable() {
    TextTable table = ReadFrom(kOldData).table;
    table.At(0).Text = TextOfLength(40);
    table.At(1).Text = TextOfLength(40, u'ア');
    return table;
}

// The file of ChangedTable, laid out by hand: kOldData's keys with the new
// lengths and texts.
const QByteArray kChangedData = Bytes()
                                    .U32(0x11)
                                    .Raw({1, 2, 3, 4, 3, 0})
                                    .LengthAndText(TextOfLength(40))
                                    .Raw({5, 6, 7, 8, 9, 10})
                                    .LengthAndText(TextOfLength(40, u'ア'));

QByteArray TextFileOf(const QStringList& lines) {
    Bytes b;
    b.Raw({0xFF, 0xFE});
    for (const QString& line : lines) {
        b.Units(line).Units(u"\r\n"_qs);
    }
    return b;
}

// Every length short of the whole content fails the write; the whole length
// succeeds. The device holds no more than it was given.
TEST(WriterFault, DeviceFailingAfterEveryLength) {
    const TextTable table = ChangedTable();
    const QByteArray whole = kChangedData;
    const QByteArray text = TextFileOf({table.At(0).Text, table.At(1).Text});
    struct Writer {
        const char* name;
        int (*write)(QIODevice&, const TextTable&);
        QByteArray bytes;
    };
    for (const Writer& w : {Writer{"WriteTextTable", WriteTextTable, whole},
                            Writer{"WriteTextFile", WriteTextFile, text}}) {
        for (qint64 n = 0; n <= w.bytes.size(); ++n) {
            SCOPED_TRACE(std::string(w.name) + " after " + std::to_string(n));
            FailingDevice device(n);
            const int result = w.write(device, table);
            ASSERT_EQ(result, n == w.bytes.size() ? 1 : 0);
            ASSERT_EQ(device.Taken(), w.bytes.left(n));
        }
    }
}

class DiskFaultTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Get(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList Names() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // Limits from nothing up to one byte short of `size`, in a few steps.
    static std::vector<qint64> ShortLimits(qint64 size) {
        return {0, 1, size / 3, size / 2, size - 1};
    }

    QTemporaryDir dir;
    RecordingReporter owner;
};

TEST_F(DiskFaultTest, SaveTextTableFileKeepsTheOldFile) {
    const TextTable table = ChangedTable();
    const qint64 size = kChangedData.size();
    ASSERT_GT(size, kOldData.size());
    for (qint64 limit : ShortLimits(size)) {
        SCOPED_TRACE(limit);
        Put(kDataName, kOldData);
        bool saved = true;
        {
            ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(limit));
            ASSERT_TRUE(fileSizeLimit.Applied());
            saved = SaveTextTableFile(dir.filePath(kDataName), table);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(Get(kDataName), kOldData);
        EXPECT_EQ(Names(), QStringList{kDataName});
    }
    // The same save with room for it: the failures above come from the disk.
    ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(size));
    EXPECT_TRUE(SaveTextTableFile(dir.filePath(kDataName), table));
    EXPECT_EQ(Get(kDataName).toHex(' '), kChangedData.toHex(' '));
}

TEST_F(DiskFaultTest, ImportKeepsTheOldDataFileAndReportsIt) {
    const TextTable table = ChangedTable();
    const QByteArray text = TextFileOf({table.At(0).Text, table.At(1).Text});
    const qint64 size = kChangedData.size();
    for (qint64 limit : ShortLimits(size)) {
        SCOPED_TRACE(limit);
        Put(kDataName, kOldData);
        Put(kTextName, text);
        owner.messages.clear();
        owner.answers.push_back(true);
        {
            ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(limit));
            ImportAllTexts(&owner, dir.path(), {kDataName});
        }
        EXPECT_EQ(Get(kDataName), kOldData);
        EXPECT_EQ(Names(), (QStringList{kDataName, kTextName}));
        ASSERT_EQ(owner.messages.size(), 2);  // the question, then the failure
        EXPECT_EQ(owner.messages[1].caption, QStringLiteral("エラー"));
        EXPECT_TRUE(owner.messages[1].text.contains(kDataName));
    }
}

TEST_F(DiskFaultTest, ExportKeepsTheOldTextFileAndReportsIt) {
    const QByteArray oldText = TextFileOf({"old"});
    const qint64 size = TextFileOf({"one", u"二"_qs}).size();
    for (qint64 limit : ShortLimits(size)) {
        SCOPED_TRACE(limit);
        Put(kDataName, kOldData);
        Put(kTextName, oldText);
        owner.messages.clear();
        {
            ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(limit));
            ExportAllTexts(&owner, dir.path(), {kDataName});
        }
        EXPECT_EQ(Get(kTextName), oldText);
        EXPECT_EQ(Get(kDataName), kOldData);
        EXPECT_EQ(Names(), (QStringList{kDataName, kTextName}));
        ASSERT_EQ(owner.messages.size(), 1);
        EXPECT_EQ(owner.messages[0].caption, QStringLiteral("エラー"));
        EXPECT_TRUE(owner.messages[0].text.contains(kTextName));
    }
}

// Tables whose written bytes would be taken for another layout, or would end
// an entry elsewhere, do not read back: Import leaves such a data file as it
// was and says so. The texts that still read back are stored. Each case gives,
// worked out by hand, the bytes the table is written as and the layout those
// bytes are taken for.
struct ReadBackCase {
    const char* name;
    QByteArray bytes;   // a file that reads
    QString firstText;  // the first entry's new text; null: unchanged
    bool readsBack;
    QByteArray written;
    DataFileKind writtenAs;
};

const std::vector<ReadBackCase> kReadBackCases = {
    // No key word and a one-unit first text: its length word starts 01, the
    // mark of the name-keyed layout.
    {"WordKeyedBecomesNameKeyed", Bytes().U32(7).LengthAndText("ab").U32(2).LengthAndText("cd"),
     "a", false, Bytes().U32(7).LengthAndText("a").U32(2).LengthAndText("cd"), NameKeyed},
    {"WordKeyedStaysWithTwoUnits", Bytes().U32(7).LengthAndText("ab").U32(2).LengthAndText("cd"),
     "xy", true, Bytes().U32(7).LengthAndText("xy").U32(2).LengthAndText("cd"), WordKeyed},
    // One key word and a first text of two units: bytes 8 to 10 read 02 00 00.
    {"WordKeyedBecomesSevenByteKey",
     Bytes().U32(7).U32(0x42).LengthAndText("abcd").U32(3).LengthAndText("efgh"), "ab", false,
     Bytes().U32(7).U32(0x42).LengthAndText("ab").U32(3).LengthAndText("efgh"), SevenByteKey},
    // Three units: bytes 8 and 9 read 03 00, the six-byte-key mark.
    {"WordKeyedBecomesSixByteKey",
     Bytes().U32(7).U32(0x42).LengthAndText("abcd").U32(3).LengthAndText("efgh"), "abc", false,
     Bytes().U32(7).U32(0x42).LengthAndText("abc").U32(3).LengthAndText("efgh"), SixByteKey},
    // Longer than the readers take: the file would be refused whole.
    {"TextOverTheReadersLimit", kOldData, TextOfLength(1024), false,
     Bytes()
         .U32(0x11)
         .Raw({1, 2, 3, 4, 3, 0})
         .LengthAndText(TextOfLength(1024))
         .Raw({5, 6, 7, 8, 9, 10})
         .LengthAndText(u"二"_qs),
     SixByteKey},
    {"TextAtTheReadersLimit", kOldData, TextOfLength(1023), true,
     Bytes()
         .U32(0x11)
         .Raw({1, 2, 3, 4, 3, 0})
         .LengthAndText(TextOfLength(1023))
         .Raw({5, 6, 7, 8, 9, 10})
         .LengthAndText(u"二"_qs),
     SixByteKey},
    // Zero units inside the stored length end the text early; written with the
    // shorter length the first bytes change layout (a fuzzer's find).
    {"ZeroUnitsShortenTheLength", Hex("3601000a 42010000 40000000 aa002813 0000 0000 1f00"),
     QString(), false, Hex("3601000a 42010000 02000000 aa002813"), SevenByteKey},
};

DataFileKind KindOf(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return DetectDataFileKind(buffer);
}

TEST(WriterFault, TableReadsBackOnlyWhenItsBytesOpenAsTheSameTable) {
    for (const ReadBackCase& c : kReadBackCases) {
        SCOPED_TRACE(c.name);
        const ReadResult read = ReadFrom(c.bytes);
        ASSERT_EQ(read.result, 1);
        TextTable table = read.table;
        if (!c.firstText.isNull()) {
            table.At(0).Text = c.firstText;
        }
        EXPECT_EQ(TableReadsBack(table), c.readsBack);
        EXPECT_EQ(WriteToBytes(table).toHex(' '), c.written.toHex(' '));
        EXPECT_EQ(KindOf(c.written), c.writtenAs);
        // In the same layout only a reader's limit keeps the bytes from reading.
        if (c.writtenAs == read.table.Kind) {
            EXPECT_EQ(ReadFrom(c.written).result, c.readsBack ? 1 : 0);
        }
    }
}

TEST_F(DiskFaultTest, ImportLeavesAFileThatWouldNotReadBack) {
    for (const ReadBackCase& c : kReadBackCases) {
        SCOPED_TRACE(c.name);
        const TextTable table = ReadFrom(c.bytes).table;
        QStringList lines;
        for (const TextEntry& entry : table.Entries) {
            lines.append(entry.Text);
        }
        if (!c.firstText.isNull()) {
            lines[0] = c.firstText;
        }
        Put(kDataName, c.bytes);
        Put(kTextName, TextFileOf(lines));
        owner.messages.clear();
        owner.answers.push_back(true);
        ImportAllTexts(&owner, dir.path(), {kDataName});
        if (c.readsBack) {
            EXPECT_EQ(ReadFrom(Get(kDataName)).table.At(0).Text, lines[0]);
            EXPECT_EQ(owner.messages.size(), 1);
        } else {
            EXPECT_EQ(Get(kDataName), c.bytes);
            ASSERT_EQ(owner.messages.size(), 2);
            EXPECT_TRUE(owner.messages[1].text.contains(kDataName));
        }
    }
}

}  // namespace
