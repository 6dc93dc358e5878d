#include "TextFile.h"

#include "DataFileFormat.h"
#include "LittleEndian.h"
#include "Messages.h"
#include "Reporter.h"

#include <QIODevice>

namespace {
constexpr uint8_t kByteOrderMark[] = {0xFF, 0xFE};
constexpr char16_t kCr = 0x000D;
constexpr char16_t kLf = 0x000A;
}  // namespace

int WriteTextFile(QIODevice& file, const TextTable& table) {
    const QString lineEnd = QStringLiteral("\r\n");
    qsizetype size = sizeof kByteOrderMark;
    for (const TextEntry& entry : table.Entries) {
        size += (entry.Text.size() + lineEnd.size()) * kUnitSize;
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append(reinterpret_cast<const char*>(kByteOrderMark), sizeof kByteOrderMark);
    for (const TextEntry& entry : table.Entries) {
        le::AppendUnits(bytes, entry.Text);
        le::AppendUnits(bytes, lineEnd);
    }
    return file.write(bytes) == bytes.size() ? 1 : 0;
}

// Lines end at CR LF. The search stops at the first zero unit, and whatever
// follows the last CR LF (a last line without one) is not a line.
static void SplitLines(const uint8_t* data, size_t units, QStringList& lines) {
    size_t lineStart = 0;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = le::U16(data + i * kUnitSize);
        if (unit == 0) {
            return;
        }
        if (unit == kCr && i + 1 < units && le::U16(data + (i + 1) * kUnitSize) == kLf) {
            lines.append(
                le::Units(data + lineStart * kUnitSize, static_cast<qsizetype>(i - lineStart)));
            ++i;
            lineStart = i + 1;
        }
    }
}

int ReadTextFileLines(Reporter* owner, QIODevice& file, QStringList& lines) {
    if (!file.isReadable() || !file.seek(0)) {
        return 0;
    }
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    const size_t markSize = sizeof kByteOrderMark;
    const bool marked =
        size >= markSize && data[0] == kByteOrderMark[0] && data[1] == kByteOrderMark[1];
    if (!marked && owner != nullptr) {
        owner->Information(messages::NoByteOrderMark());
    }
    // The first two bytes are taken as the mark whatever they hold.
    if (size > markSize) {
        SplitLines(data + markSize, (size - markSize) / kUnitSize, lines);
    }
    return 1;
}
