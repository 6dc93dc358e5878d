/*
 * Reads a CSV of code point ranges into a sorted list and looks character widths up in it. Parse
 * turns each line into a Range, sorts them and refuses overlaps; CharacterWidth relies on both for
 * its binary search. Width and AddUnitAdvances go through that one lookup, so a run's total always
 * equals the sum of its advances.
 */
#include "GlyphWidthTable.h"

#include <QVarLengthArray>

#include <algorithm>
#include <numeric>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kMaxWidth = 1'000'000;
constexpr int kHexBase = 16;

std::optional<char32_t> ReadCodePoint(QByteArrayView text) {
    const QByteArrayView trimmed = text.trimmed();
    if (!trimmed.startsWith("U+") && !trimmed.startsWith("u+")) {
        return std::nullopt;
    }
    bool ok = false;
    // The prefix check above guarantees the two characters sliced off. "U+0041" gives 0x41.
    const uint value = trimmed.sliced(2).toUInt(&ok, kHexBase);
    if (!ok || trimmed.size() < 3 || value > kLastCodePoint) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

// Reads one trimmed line: "U+0041-U+005A,8" has its dash at 6 and its comma at 13 and gives 0x41
// to 0x5A, both included, with width 8. Spaces around each part are allowed. Anything else after
// the width fails the number, so a remark needs its own line.
std::optional<GlyphWidthTable::Range> ReadRange(QByteArrayView line) {
    const qsizetype comma = line.indexOf(',');
    if (comma < 0) {
        return std::nullopt;
    }
    const QByteArrayView span = line.first(comma);
    const qsizetype dash = span.indexOf('-');
    const std::optional<char32_t> first = ReadCodePoint(dash < 0 ? span : span.first(dash));
    // A single code point becomes a range of one.
    const std::optional<char32_t> last = dash < 0 ? first : ReadCodePoint(span.sliced(dash + 1));
    bool ok = false;
    const int width = line.sliced(comma + 1).trimmed().toInt(&ok);
    // Both ends must be tested before they are compared, as an empty optional has no value to
    // read. Width 0 is valid.
    if (!first || !last || *last < *first || !ok || width < 0 || width > kMaxWidth) {
        return std::nullopt;
    }
    return GlyphWidthTable::Range{*first, *last, width};
}

}  // namespace

std::optional<GlyphWidthTable> GlyphWidthTable::Parse(const QByteArray& bytes, int defaultWidth,
                                                      QString& error, int& line) {
    GlyphWidthTable table;
    table.defaultWidth_ = defaultWidth;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also drops the '\r' of Windows line ends.
        const QByteArrayView text = QByteArrayView(lines[i]).trimmed();
        if (text.isEmpty() || text.startsWith('#')) {
            continue;
        }
        const std::optional<Range> range = ReadRange(text);
        if (!range) {
            error = u"\"U+XXXX[-U+YYYY],幅\" の形ではありません"_qs;
            // Skipped lines count in `i` too, so the number matches the file.
            line = static_cast<int>(i + 1);
            return std::nullopt;
        }
        table.ranges_.append(*range);
    }
    // Lines may come in any order in the file. Once sorted, comparing neighbours is enough to find
    // an overlap.
    std::stable_sort(table.ranges_.begin(), table.ranges_.end(),
                     [](const Range& a, const Range& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < table.ranges_.size(); ++i) {
        if (table.ranges_[i].first <= table.ranges_[i - 1].last) {
            error = QStringLiteral("U+%1 が二度あります")
                        .arg(static_cast<uint>(table.ranges_[i].first), 4, kHexBase, QChar(u'0'))
                        .toUpper();
            line = 0;
            return std::nullopt;
        }
    }
    return table;
}

int GlyphWidthTable::CharacterWidth(char32_t c) const {
    // This finds the first range that starts after `c`, so only the one before it can hold `c`.
    // With 41-5A and 61-7A (hex), 5B lands on the second range, lies past the end of the first and
    // gets the default width.
    const auto it =
        std::upper_bound(ranges_.begin(), ranges_.end(), c,
                         [](char32_t value, const Range& r) { return value < r.first; });
    // Testing begin() first keeps std::prev valid, for an empty table as well.
    if (it == ranges_.begin() || c > std::prev(it)->last) {
        return defaultWidth_;
    }
    return std::prev(it)->width;
}

void GlyphWidthTable::AddUnitAdvances(QStringView run, int* advances) const {
    for (qsizetype i = 0; i < run.size(); ++i) {
        char32_t c = run[i].unicode();
        // A pair's width goes to its high half; the entry of the low half is left alone. A lone
        // half is looked up by its own value.
        const qsizetype at = i;
        if (run[i].isHighSurrogate() && i + 1 < run.size() && run[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(run[i], run[i + 1]);
            ++i;
        }
        advances[at] += CharacterWidth(c);
    }
}

int GlyphWidthTable::Width(QStringView run) const {
    // The advances are added to, not set, so the buffer must start at zero.
    QVarLengthArray<int, 256> advances(run.size(), 0);
    AddUnitAdvances(run, advances.data());
    return std::accumulate(advances.begin(), advances.end(), 0);
}
