/*
 * Checks how the layout of a data file is told from its first bytes. A table of byte strings
 * covers each layout, which test wins when several would hold, and files too short for a test. The
 * other tests check how far detection reads, where it leaves the device, and what it returns when
 * the device cannot be read.
 */
#include "DataFile.h"
#include "TableFixtures.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct DetectCase {
    const char* name;
    QByteArray bytes;
    DataFileKind kind;
};

TEST(DetectDataFileKind, FirstTestThatHoldsDecides) {
    // The order shows where two marks meet. A zero lead value wins even with 03 00 at bytes 8 and
    // 9, and so does the tagged signature. Next come 02 00 00 at bytes 8 to 10, then 03 00 at
    // bytes 8 and 9, then 01 at byte 4; whatever is left is WordKeyed.
    const DetectCase cases[] = {
        {"no bytes", QByteArray(), Empty},
        {"one byte", Hex("01"), TooShort},
        {"three bytes", Hex("010203"), TooShort},
        {"zero lead value", Hex("00000000 01 000000 03 00 00 00"), Empty},
        {"zero lead value alone", Hex("00000000"), Empty},
        {"tagged run signature", Hex("36010000 4201 0000 03 00 00 00"), TaggedRun},
        {"tagged run signature only", Hex("36010000 4201 0000"), TaggedRun},
        {"signature with another tag", Hex("36010000 4301 0000 0000 0000"), WordKeyed},
        {"signature, third byte of key non-zero", Hex("36010000 4201 0001 0000 0000"), WordKeyed},
        {"seven-byte mark", Hex("01000000 aabbccdd 02 00 00 ff"), SevenByteKey},
        {"seven-byte mark beats six and name", Hex("01000000 01bbccdd 02 00 00 ff"), SevenByteKey},
        {"six-byte mark", Hex("01000000 aabbccdd 03 00 ff ff"), SixByteKey},
        {"six-byte mark beats name", Hex("01000000 01000000 03 00 ff ff"), SixByteKey},
        {"02 00 with byte 10 non-zero is no mark", Hex("01000000 aabbccdd 02 00 01 00"), WordKeyed},
        {"name field", Hex("01000000 01 03000000 616263"), NameKeyed},
        {"fallback", Hex("01000000 05000000 09000000"), WordKeyed},
        {"lead value only", Hex("05000000"), WordKeyed},
        // Bytes past the end of a short file are absent and match no test.
        {"five bytes, name field", Hex("05000000 01"), NameKeyed},
        {"nine bytes ending in 03", Hex("05000000 00000000 03"), WordKeyed},
        {"ten bytes with six-byte mark", Hex("05000000 00000000 0300"), SixByteKey},
        {"ten bytes, 02 00 but no byte 10", Hex("05000000 00000000 0200"), WordKeyed},
        {"seven bytes of the signature", Hex("36010000 420100"), WordKeyed},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // QBuffer needs an array it may change, and the case is const.
        QByteArray copy = c.bytes;
        QBuffer buffer(&copy);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(DetectDataFileKind(buffer), c.kind);
        // The device has to be back at the start, so that a reader can begin with the lead value.
        EXPECT_EQ(buffer.pos(), 0);
    }
}

// A buffer that remembers the furthest byte it handed out. Opened unbuffered,
// it sees every read as the caller makes it, without read-ahead.
class WatchedBuffer : public QBuffer {
  public:
    using QBuffer::QBuffer;
    // One past the last byte handed out, so 12 means bytes 0 to 11.
    qint64 furthest = 0;

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 got = QBuffer::readData(data, maxSize);
        // QIODevice moves pos() on only after readData returns, so the end of this read is pos()
        // plus got. A failed read gives -1 and is counted as 0.
        furthest = std::max(furthest, pos() + std::max<qint64>(got, 0));
        return got;
    }
};

// Detection reads the first twelve bytes of a longer file, wherever the device
// stands, and leaves it at the start. From byte 4 on the same bytes would read
// as another layout.
TEST(DetectDataFileKind, ReadsTheFirstTwelveBytesOnlyAndRewinds) {
    QByteArray bytes = Hex("01000000 aabbccdd 03 00 00 00 01 02 03 04 05 06 07 08");
    QByteArray fromByteFour = bytes.mid(4);
    QBuffer rest(&fromByteFour);
    ASSERT_TRUE(rest.open(QIODevice::ReadOnly));
    // Confirms that the bytes from 4 on give another answer; without this, a detection that forgot
    // to go back to the start could still pass below.
    ASSERT_EQ(DetectDataFileKind(rest), WordKeyed);
    WatchedBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    buffer.seek(4);
    EXPECT_EQ(DetectDataFileKind(buffer), SixByteKey);
    EXPECT_EQ(buffer.furthest, 12);
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(DetectDataFileKind, DeviceThatCannotBeReadIsReadFailed) {
    // Never opened, so reading fails at once. This has to differ from Empty and TooShort, which
    // describe files that could be read.
    QFile closed(QStringLiteral("/nonexistent/file.dat"));
    EXPECT_EQ(DetectDataFileKind(closed), ReadFailed);
    QByteArray bytes = Hex("01000000");
    QBuffer writeOnly(&bytes);
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    EXPECT_EQ(DetectDataFileKind(writeOnly), ReadFailed);
}

}  // namespace
