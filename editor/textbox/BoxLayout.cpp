#include "BoxLayout.h"

#include "BoxLineBreaks.h"

#include <QVarLengthArray>

#include <algorithm>
#include <numeric>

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

// Width estimates of the pieces of one line from the advances of the line
// shaped whole: exact but for kerning and shaping across a piece's end.
class PieceEstimate {
  public:
    PieceEstimate(QStringView line, const BoxMeasurer& measurer)
        : line_(line), sums_(line.size() + 1, 0) {
        QVarLengthArray<int, 256> advances(line.size());
        measurer.UnitAdvances(line, advances.data());
        std::partial_sum(advances.begin(), advances.end(), sums_.begin() + 1);
    }
    int Width(qsizetype start, qsizetype end) const {
        const qsizetype shownEnd =
            end == line_.size()
                ? end
                : start + WithoutTrailingSpaces(line_.sliced(start, end - start)).size();
        return sums_[shownEnd] - sums_[start];
    }

  private:
    QStringView line_;
    QVarLengthArray<int, 256> sums_;
};

// The end of the next line from `start`, and the line's width: the furthest
// allowed break (or the line's end) whose piece fits, else the first one.
// The estimate picks the break; measuring it, and its neighbours while the
// estimate was off, makes it exact.
LineEnd NextLineEnd(QStringView line, qsizetype start, const QList<qsizetype>& ends,
                    const PieceEstimate& estimate, int boxWidth, const BoxMeasurer& measurer) {
    if (start >= line.size()) {
        return {line.size(), 0};  // an empty line
    }
    const qsizetype first = std::upper_bound(ends.begin(), ends.end(), start) - ends.begin();
    qsizetype pick = first;
    while (pick + 1 < ends.size() && estimate.Width(start, ends[pick + 1]) <= boxWidth) {
        ++pick;
    }
    int width = PieceWidth(line, start, ends[pick], measurer);
    while (width > boxWidth && pick > first) {
        --pick;
        width = PieceWidth(line, start, ends[pick], measurer);
    }
    while (width <= boxWidth && pick + 1 < ends.size()) {
        const int next = PieceWidth(line, start, ends[pick + 1], measurer);
        if (next > boxWidth) {
            break;
        }
        ++pick;
        width = next;
    }
    return {ends[pick], width};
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
    QList<qsizetype> ends = AllowedLineBreaks(line);
    ends.append(line.size());
    const PieceEstimate estimate(line, measurer);
    QList<LaidOutLine> lines;
    qsizetype start = 0;
    do {
        const LineEnd next = NextLineEnd(line, start, ends, estimate, boxWidth, measurer);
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
