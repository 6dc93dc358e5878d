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

// The end of the next line from `start`: the furthest allowed break (or the
// line's end) whose piece fits, else the first one.
qsizetype NextLineEnd(QStringView line, qsizetype start, const QList<qsizetype>& breaks,
                      int boxWidth, const BoxMeasurer& measurer) {
    auto candidate = std::upper_bound(breaks.begin(), breaks.end(), start);
    qsizetype best = -1;
    for (;; ++candidate) {
        const qsizetype end = candidate == breaks.end() ? line.size() : *candidate;
        const QStringView piece = line.sliced(start, end - start);
        const bool last = end == line.size();
        const int width = measurer.LineWidth(last ? piece : WithoutTrailingSpaces(piece));
        if (width > boxWidth) {
            return best < 0 ? end : best;
        }
        best = end;
        if (last) {
            return best;
        }
    }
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
        const qsizetype end = NextLineEnd(line, start, breaks, boxWidth, measurer);
        const QStringView piece = line.sliced(start, end - start);
        const QStringView shown = end == line.size() ? piece : WithoutTrailingSpaces(piece);
        lines.append(LaidOutLine{shown.toString(), measurer.LineWidth(shown), offset + start});
        start = end;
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
