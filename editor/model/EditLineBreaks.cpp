#include "EditLineBreaks.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;
// Largest middle part (old units x new units) that the diff takes on; beyond
// it the breaks inside the changed middle count as new. Two texts of the edit
// box's 1023 units fit.
constexpr int64_t kMaxDiffCells = int64_t{1} << 20;

bool IsSingleUnitBreak(char16_t unit) {
    return unit == kLineFeed || unit == kCarriageReturn || unit == kParagraphSeparator ||
           unit == kFrameStart || unit == kFrameEnd;
}

// For each position of `text` that holds a LF: the number of LFs before it.
std::vector<int> BreakOrdinals(QStringView text) {
    std::vector<int> ordinals(static_cast<size_t>(text.size()), -1);
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kLineFeed) {
            ordinals[static_cast<size_t>(i)] = count++;
        }
    }
    return ordinals;
}

// Pairs each LF of `b` with a LF of `a` where a longest common subsequence of
// the two texts keeps both; unpaired LFs of `b` stay -1. Offsets are relative.
std::vector<qsizetype> MatchBreaks(QStringView a, QStringView b) {
    std::vector<qsizetype> match(static_cast<size_t>(b.size()), -1);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    if ((n + 1) * (m + 1) > kMaxDiffCells) {
        return match;
    }
    // lcs[i][j]: common subsequence length of a[i..] and b[j..]; at most 1023.
    const auto width = static_cast<size_t>(m + 1);
    std::vector<uint16_t> lcs(static_cast<size_t>(n + 1) * width, 0);
    auto at = [&](qsizetype i, qsizetype j) -> uint16_t& {
        return lcs[static_cast<size_t>(i) * width + static_cast<size_t>(j)];
    };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            at(i, j) = a[i] == b[j] ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                    : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            match[static_cast<size_t>(j)] = b[j] == kLineFeed ? i : -1;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

}  // namespace

EditableText ToEditableText(const QString& stored) {
    EditableText result;
    result.text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t unit = stored[i].unicode();
        if (!IsSingleUnitBreak(unit)) {
            result.text.append(stored[i]);
            continue;
        }
        const bool crlf =
            unit == kCarriageReturn && i + 1 < stored.size() && stored[i + 1] == kLineFeed;
        result.breaks.append(stored.mid(i, crlf ? 2 : 1));
        result.text.append(QChar(kLineFeed));
        i += crlf ? 1 : 0;
    }
    return result;
}

QString FromEditableText(const EditableText& before, const QString& edited,
                         const QString& newBreak) {
    const QString& old = before.text;
    const qsizetype shorter = std::min(old.size(), edited.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old[prefix] == edited[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           old[old.size() - 1 - suffix] == edited[edited.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::vector<int> oldOrdinal = BreakOrdinals(old);
    const qsizetype middleEnd = edited.size() - suffix;
    const std::vector<qsizetype> middleMatch =
        MatchBreaks(QStringView(old).mid(prefix, old.size() - suffix - prefix),
                    QStringView(edited).mid(prefix, middleEnd - prefix));
    QString stored;
    stored.reserve(edited.size() + before.breaks.size());
    for (qsizetype j = 0; j < edited.size(); ++j) {
        if (edited[j] != kLineFeed) {
            stored.append(edited[j]);
            continue;
        }
        // The same LF of the old text: before the change, in the diffed middle,
        // or after the change (the same distance from the end).
        qsizetype oldPosition = -1;
        if (j < prefix) {
            oldPosition = j;
        } else if (j >= middleEnd) {
            oldPosition = j - edited.size() + old.size();
        } else if (middleMatch[static_cast<size_t>(j - prefix)] >= 0) {
            oldPosition = prefix + middleMatch[static_cast<size_t>(j - prefix)];
        }
        const int ordinal = oldPosition >= 0 ? oldOrdinal[static_cast<size_t>(oldPosition)] : -1;
        stored +=
            ordinal >= 0 && ordinal < before.breaks.size() ? before.breaks[ordinal] : newBreak;
    }
    return stored;
}
