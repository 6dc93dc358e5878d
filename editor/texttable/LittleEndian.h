#pragma once

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The one place where byte order is decoded and encoded: every number in a
// data file or a text file is little-endian, whatever the host.
namespace le {

inline uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void AppendU16(QByteArray& out, uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.append(bytes, 2);
}

inline void AppendU32(QByteArray& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

// Appends UTF-16 units as 2 bytes each; a plain copy on a little-endian host.
inline void AppendUnits(QByteArray& out, const QString& text) {
    if constexpr (std::endian::native == std::endian::little) {
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        for (QChar c : text) {
            AppendU16(out, c.unicode());
        }
    }
}

// Builds a string from `count` little-endian units at `p`.
inline QString Units(const uint8_t* p, qsizetype count) {
    QString text(count, Qt::Uninitialized);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), p, static_cast<size_t>(count) * 2);
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            text[i] = QChar(U16(p + 2 * i));
        }
    }
    return text;
}

}  // namespace le
