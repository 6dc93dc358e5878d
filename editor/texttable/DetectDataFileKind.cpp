/*
 * Tells the layout of a data file from its leading bytes alone, by testing signatures in a fixed
 * order where the first match wins and WordKeyed is what remains. The device overload only fetches
 * those bytes and rewinds.
 */
#include "DataFile.h"
#include "DataFileFormat.h"

#include <QIODevice>

#include <cstring>

namespace {
// Leading value 0x00000136, first tag 0x0142 and two zero key bytes.
constexpr uint8_t kTaggedRunSignature[] = {0x36, 0x01, 0x00, 0x00, 0x42, 0x01, 0x00, 0x00};
constexpr uint8_t kSevenByteKeyMark[] = {0x02, 0x00, 0x00};  // bytes 8 to 10
constexpr uint8_t kSixByteKeyMark[] = {0x03, 0x00};          // bytes 8 and 9
constexpr size_t kKeyMarkOffset = 8;
constexpr size_t kNameKeyedFieldOffset = 4;
constexpr uint8_t kNameKeyedField = 0x01;

// Bytes past the end of a short file are absent and match no test.
bool HasBytesAt(const uint8_t* data, size_t size, size_t offset, const uint8_t* want,
                size_t count) {
    return offset + count <= size && std::memcmp(data + offset, want, count) == 0;
}
}  // namespace

DataFileKind DetectDataFileKind(const uint8_t* data, size_t size) {
    if (size == 0) {
        return Empty;
    }
    if (size < kLeadValueSize) {
        return TooShort;
    }
    if (data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0) {
        return Empty;
    }
    if (HasBytesAt(data, size, 0, kTaggedRunSignature, sizeof kTaggedRunSignature)) {
        return TaggedRun;
    }
    // Testing byte 8 before the NameKeyed field takes no readable NameKeyed file away: there byte
    // 8 is the top byte of the name length, which is 0 for any length the reader accepts.
    if (HasBytesAt(data, size, kKeyMarkOffset, kSevenByteKeyMark, sizeof kSevenByteKeyMark)) {
        return SevenByteKey;
    }
    if (HasBytesAt(data, size, kKeyMarkOffset, kSixByteKeyMark, sizeof kSixByteKeyMark)) {
        return SixByteKey;
    }
    if (HasBytesAt(data, size, kNameKeyedFieldOffset, &kNameKeyedField, 1)) {
        return NameKeyed;
    }
    return WordKeyed;
}

DataFileKind DetectDataFileKind(QIODevice& file) {
    uint8_t head[kDetectionBytes] = {};
    if (!file.isReadable() || !file.seek(0)) {
        return ReadFailed;
    }
    // A short file yields fewer bytes, and passing on the count keeps the zero padding of `head`
    // from being tested as content.
    const qint64 got = file.read(reinterpret_cast<char*>(head), sizeof head);
    file.seek(0);
    if (got < 0) {
        return ReadFailed;
    }
    return DetectDataFileKind(head, static_cast<size_t>(got));
}
