#include "CaseFolding.h"

#include <array>

namespace {

constexpr char16_t kLastBmpUnit = 0xFFFF;
constexpr size_t kUnitCount = 0x10000;
// U+0130 (İ): its full lower case is two characters, so QChar::toLower keeps
// it; its simple lower case is "i".
constexpr char16_t kCapitalIWithDot = 0x0130;

// The simple lower-case mapping of a unit outside a surrogate pair.
char16_t LowerUnit(char16_t unit) {
    if (unit == kCapitalIWithDot) {
        return u'i';
    }
    const char32_t lower = QChar::toLower(static_cast<char32_t>(unit));
    return lower <= kLastBmpUnit ? static_cast<char16_t>(lower) : unit;
}

// LowerUnit of every unit, worked out once: a search looks up each unit of
// every text, and one table load is cheaper than the mapping's own lookups.
// Surrogate units map to themselves.
const std::array<char16_t, kUnitCount>& LowerTable() {
    static const auto table = [] {
        std::array<char16_t, kUnitCount> lower{};
        for (size_t unit = 0; unit < kUnitCount; ++unit) {
            const auto u = static_cast<char16_t>(unit);
            lower[unit] = QChar::isSurrogate(u) ? u : LowerUnit(u);
        }
        return lower;
    }();
    return table;
}

// The lowered unit at `i` of a surrogate pair, mapped as the character the
// pair makes. The simple lower case of a character beyond the BMP lies beyond
// it too, so each unit of the pair maps to one unit of the lowered pair. A
// lone half stays as it is.
Q_NEVER_INLINE char16_t LowerInPair(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    const qsizetype high = QChar::isLowSurrogate(unit) ? i - 1 : i;
    if (high < 0 || high + 1 >= text.size() || !text[high].isHighSurrogate() ||
        !text[high + 1].isLowSurrogate()) {
        return unit;
    }
    const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(text[high], text[high + 1]));
    if (!QChar::requiresSurrogates(lower)) {
        return unit;
    }
    return high == i ? QChar::highSurrogate(lower) : QChar::lowSurrogate(lower);
}

// The lower-cased unit at `i` of `text`, looked up in `table` (LowerTable).
inline char16_t LowerAt(const std::array<char16_t, kUnitCount>& table, QStringView text,
                        qsizetype i) {
    const char16_t unit = text[i].unicode();
    return QChar::isSurrogate(unit) ? LowerInPair(text, i) : table[unit];
}

}  // namespace

QString LowerCase(QStringView text) {
    const auto& table = LowerTable();
    QString lower(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        lower[i] = QChar(LowerAt(table, text, i));
    }
    return lower;
}

qsizetype IndexOfLowered(QStringView text, QStringView lowerKey, qsizetype from) {
    const qsizetype keyLength = lowerKey.size();
    if (keyLength == 0) {
        return from >= 0 && from <= text.size() ? from : -1;
    }
    const auto& table = LowerTable();
    const char16_t first = lowerKey[0].unicode();
    const qsizetype lastStart = text.size() - keyLength;
    for (qsizetype i = qMax<qsizetype>(from, 0); i <= lastStart; ++i) {
        if (LowerAt(table, text, i) != first) {
            continue;
        }
        qsizetype j = 1;
        while (j < keyLength && LowerAt(table, text, i + j) == lowerKey[j].unicode()) {
            ++j;
        }
        if (j == keyLength) {
            return i;
        }
    }
    return -1;
}

bool ContainsLowered(QStringView text, QStringView lowerKey) {
    return IndexOfLowered(text, lowerKey) >= 0;
}
