/*
 * Checks what ReadTextTable does whatever the layout: its result, its messages and the table it
 * leaves. A failure gives 0, an empty table and exactly one message to the owner, while a good
 * read gives 1 and no message. The message cases go through ReadCase, which can swap the bytes for
 * a file that fails to open.
 */
#include "RecordingReporter.h"
#include "TableFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    const char* name;
    QByteArray bytes;
    QString text;
    QString caption;
    MessageIcon icon;
    bool unopened = false;  // a file that cannot be opened in place of the bytes
};

ReadResult ReadCase(const MessageCase& c, Reporter* owner) {
    if (!c.unopened) {
        return ReadFrom(c.bytes, owner);
    }
    // The folder does not exist, so open fails and the reader gets a closed device. Empty bytes
    // could not stand in for this, since they are reported as an empty file.
    QFile missing(QStringLiteral("/nonexistent/0001-0002_3_4.dat"));
    missing.open(QIODevice::ReadOnly);
    ReadResult r;
    r.result = ReadTextTable(owner, missing, r.table);
    return r;
}

TEST(ReadTextTable, FailuresAreReportedToTheOwnerOnly) {
    const QString error = QStringLiteral("エラー");
    // A zero lead value counts as an empty file even with bytes behind it, while two bytes are too
    // few to hold a lead value. 0x3c is 60, one more than a name may have.
    const MessageCase cases[] = {
        {"no bytes", QByteArray(), "このファイルは空です。", "", MessageIcon::None},
        {"zero lead value", Hex("00000000 0100 0000"), "このファイルは空です。", "",
         MessageIcon::None},
        {"two bytes", Hex("0102"), "不明なフォーマットです。", error, MessageIcon::Error},
        {"name beyond 59 bytes", Hex("05000000 01 3c000000"), "不明なフォーマットです。", error,
         MessageIcon::Error},
        {"file that cannot be opened", QByteArray(), "ファイルを読み込めません。", error,
         MessageIcon::Error, true},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter owner;
        const ReadResult withOwner = ReadCase(c, &owner);
        EXPECT_EQ(withOwner.result, 0);
        EXPECT_EQ(withOwner.table.Count(), 0);
        ASSERT_EQ(owner.messages.size(), 1);
        EXPECT_EQ(owner.messages[0].text, c.text);
        EXPECT_EQ(owner.messages[0].caption, c.caption);
        EXPECT_EQ(owner.messages[0].icon, c.icon);
        EXPECT_EQ(owner.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(ReadCase(c, nullptr).result, 0);  // silent without an owner
    }
}

TEST(ReadTextTable, ReadingSaysNothingAndKeepsTheLeadValueOfAFileWithoutEntries) {
    RecordingReporter owner;
    // The lead value alone is a whole file. It is stored low byte first, so 78 56 34 12 reads as
    // 0x12345678.
    const ReadResult r = ReadFrom(Hex("78563412"), &owner);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.table.LeadValue, 0x12345678u);
    EXPECT_EQ(r.table.Count(), 0);
    EXPECT_TRUE(owner.messages.isEmpty());
    EXPECT_EQ(WriteToBytes(r.table), Hex("78563412"));
}

TEST(ReadTextTable, ReadsFromTheStartWhereverTheDeviceStands) {
    QByteArray bytes = Bytes().U32(9).U32(0x10).LengthAndText("abcd");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Offset 6 lies inside the key at bytes 4 to 7. Read from here, the lead value would come out
    // as 00 00 04 00, half key and half text length.
    buffer.seek(6);
    TextTable table;
    ASSERT_EQ(ReadTextTable(nullptr, buffer, table), 1);
    EXPECT_EQ(EntriesOf(table), (std::vector<Entry>{{Hex("10000000"), "abcd"}}));
}

}  // namespace
