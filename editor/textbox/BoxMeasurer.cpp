/*
 * Measures a line by cutting it at the codes that have a fixed width and measuring the runs of
 * text between them. LineWidth and UnitAdvances walk the line in the same way, both asking
 * FixedCodeAt at each unit, so a change to one walk belongs in the other too.
 */
#include "BoxMeasurer.h"

#include "PrintfFormat.h"

#include <algorithm>

namespace {

constexpr char16_t kLastC0 = 0x1F;
constexpr char16_t kFirstC1 = 0x7F;
constexpr char16_t kLastC1 = 0x9F;
constexpr char16_t kPercent = u'%';
constexpr QStringView kLiteralPercent = u"%%";

}  // namespace

bool IsControlCode(char16_t unit) {
    if (unit <= kLastC0) {
        return unit != u'\t' && unit != u'\n' && unit != u'\r';
    }
    return unit >= kFirstC1 && unit <= kLastC1;
}

qsizetype BoxMeasurer::FixedCodeAt(QStringView line, qsizetype at, int& width) const {
    qsizetype length = 0;
    if (line[at] == kPercent) {
        length = line.mid(at).startsWith(kLiteralPercent) ? kLiteralPercent.size()
                                                          : PrintfConversionLength(line, at);
    } else if (IsControlCode(line[at].unicode())) {
        length = 1;
    }
    if (length == 0) {
        return 0;
    }
    // The lookup takes the code's exact text, so an entry for "%d" does not serve a code spelt
    // "%5d".
    const auto it = fixed_.constFind(line.mid(at, length).toString());
    if (it == fixed_.constEnd()) {
        return 0;
    }
    width = it.value();
    return length;
}

int BoxMeasurer::LineWidth(QStringView line) const {
    if (fixed_.isEmpty()) {
        return measure_->Width(line);
    }
    int width = 0;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < line.size();) {
        int fixedWidth = 0;
        const qsizetype length = FixedCodeAt(line, i, fixedWidth);
        if (length == 0) {
            ++i;
            continue;
        }
        // With "%s" fixed at 80, "ab%sc" gives the width of "ab", plus 80, plus the width of "c"
        // after the loop.
        width += measure_->Width(line.mid(runStart, i - runStart)) + fixedWidth;
        i += length;
        runStart = i;
    }
    return width + measure_->Width(line.mid(runStart));
}

void BoxMeasurer::UnitAdvances(QStringView line, int* advances) const {
    std::fill(advances, advances + line.size(), 0);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < line.size();) {
        int fixedWidth = 0;
        const qsizetype length = fixed_.isEmpty() ? 0 : FixedCodeAt(line, i, fixedWidth);
        if (length == 0) {
            ++i;
            continue;
        }
        measure_->AddUnitAdvances(line.mid(runStart, i - runStart), advances + runStart);
        // The code's other units keep their 0, so sums over the whole code count its width once.
        advances[i] += fixedWidth;
        i += length;
        runStart = i;
    }
    measure_->AddUnitAdvances(line.mid(runStart), advances + runStart);
}
