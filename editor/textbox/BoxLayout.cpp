#include "BoxLayout.h"

#include "BoxLineBreaks.h"

#include <algorithm>

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kSpace = u' ';

QStringView WithoutTrailingSpaces(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == kSpace) {
        --end;
    }
    return text.first(end);
}

// Width of the line from `start` to `end` as the box shows it: spaces before
// a break inside the line hang.
int PieceWidth(QStringView line, qsizetype start, qsizetype end, const BoxMeasurer& measurer) {
    const QStringView piece = line.sliced(start, end - start);
    return measurer.LineWidth(end == line.size() ? piece : WithoutTrailingSpaces(piece));
}

struct LineEnd {
    qsizetype end = 0;
    int width = 0;
};

// The end of the next line from `start`, and the line's width: the furthest
// allowed break (or the line's end) whose piece fits, else the first one.
// Widths grow with the piece, so the furthest fitting break is found by
// halving.
LineEnd NextLineEnd(QStringView line, qsizetype start, const QList<qsizetype>& breaks, int boxWidth,
                    const BoxMeasurer& measurer) {
    const int whole = PieceWidth(line, start, line.size(), measurer);
    if (whole <= boxWidth) {
        return {line.size(), whole};
    }
    // Candidates [low, high): low is past the last known fit.
    qsizetype low = std::upper_bound(breaks.begin(), breaks.end(), start) - breaks.begin();
    qsizetype high = breaks.size();
    const qsizetype first = low;
    int fitWidth = 0;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const int width = PieceWidth(line, start, breaks[middle], measurer);
        if (width <= boxWidth) {
            low = middle + 1;
            fitWidth = width;
        } else {
            high = middle;
        }
    }
    if (low > first) {
        return {breaks[low - 1], fitWidth};
    }
    if (first == breaks.size()) {
        return {line.size(), whole};
    }
    return {breaks[first], PieceWidth(line, start, breaks[first], measurer)};
}

}  // namespace

QList<TypedLine> SplitTypedLines(QStringView text) {
    QList<TypedLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != kCr && text[i] != kLf) {
            continue;
        }
        const qsizetype breakLength =
            text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf ? 2 : 1;
        lines.append(TypedLine{start, i - start, breakLength});
        i += breakLength - 1;
        start = i + 1;
    }
    lines.append(TypedLine{start, text.size() - start, 0});
    return lines;
}

QList<LaidOutLine> WrapTypedLine(QStringView line, qsizetype offset, int boxWidth,
                                 const BoxMeasurer& measurer) {
    const QList<qsizetype> breaks = AllowedLineBreaks(line);
    QList<LaidOutLine> lines;
    qsizetype start = 0;
    do {
        const LineEnd next = NextLineEnd(line, start, breaks, boxWidth, measurer);
        const QStringView piece = line.sliced(start, next.end - start);
        const QStringView shown = next.end == line.size() ? piece : WithoutTrailingSpaces(piece);
        lines.append(LaidOutLine{shown.toString(), next.width, offset + start});
        start = next.end;
    } while (start < line.size());
    return lines;
}

BoxLayout LayOutText(QStringView text, const BoxProfile& box, const BoxMeasurer& measurer) {
    BoxLayout layout;
    layout.boxWidth = box.width;
    layout.maxLines = box.lines;
    for (const TypedLine& typed : SplitTypedLines(text)) {
        const QStringView line = text.sliced(typed.start, typed.length);
        if (box.wraps) {
            layout.lines.append(WrapTypedLine(line, typed.start, box.width, measurer));
        } else {
            layout.lines.append(
                LaidOutLine{line.toString(), measurer.LineWidth(line), typed.start});
        }
    }
    MeasureExcess(layout);
    return layout;
}

void MeasureExcess(BoxLayout& layout) {
    int widest = 0;
    for (const LaidOutLine& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    layout.pixelsOver = std::max(0, widest - layout.boxWidth);
    layout.linesOver = std::max<int>(0, static_cast<int>(layout.lines.size()) - layout.maxLines);
}
