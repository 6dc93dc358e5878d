#pragma once

#include "BoxMeasurer.h"
#include "BoxProfile.h"

#include <QList>
#include <QString>
#include <QStringView>

// One line as the box shows it, and where it comes from in the text.
struct LaidOutLine {
    QString text;
    int width = 0;
    qsizetype start = 0;  // offset of the line's first unit in the text
};

// A text laid out in its box, and how far it is over. A view draws `lines`
// at the box's pixel size (the part of a line past `boxWidth`, and the lines
// past `maxLines`, are what overflows); a check reports `pixelsOver` and
// `linesOver`. One FontCache serves every entry and thread of such a pass.
struct BoxLayout {
    QList<LaidOutLine> lines;
    int boxWidth = 0;
    int maxLines = 0;
    int pixelsOver = 0;  // the widest line's excess over the box's width
    int linesOver = 0;   // lines past the box's last line
    bool Fits() const { return pixelsOver == 0 && linesOver == 0; }
};

// A line of the text between its typed breaks (CR LF, LF or a lone CR).
struct TypedLine {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype breakLength = 0;  // the break after it; 0 for the last line
};

QList<TypedLine> SplitTypedLines(QStringView text);

// The lines of one typed line when the box wraps it: greedily as many
// characters as fit, breaking only where AllowedLineBreaks allows. Spaces at
// the end of a wrapped line hang past the edge and are not shown. A piece
// with no allowed break inside (a Latin word) wider than the box stands alone
// on its overflowing line. `offset` is added to each line's start.
QList<LaidOutLine> WrapTypedLine(QStringView line, qsizetype offset, int boxWidth,
                                 const BoxMeasurer& measurer);

// `text` as the box shows it: each typed line wrapped where the box wraps,
// else the text's own lines.
BoxLayout LayOutText(QStringView text, const BoxProfile& box, const BoxMeasurer& measurer);

// Sets the excess of `layout` over its box from its lines.
void MeasureExcess(BoxLayout& layout);
