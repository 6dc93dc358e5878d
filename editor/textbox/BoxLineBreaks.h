#pragma once

#include <QList>
#include <QStringView>

// Where a line of text may break when a box wraps it: where Unicode's line
// breaking allows (QTextBoundaryFinder), except before a character that never
// starts a line (、。，．・：；？！ー」』）】〕〉》 and the small kana) and after
// one that never ends a line (「『（【〔〈《) - the rules of 禁則処理.

// The offsets inside `line` (0 < offset < size) where a new line may start,
// ascending. `line` holds no break.
QList<qsizetype> AllowedLineBreaks(QStringView line);

bool NeverStartsLine(char16_t unit);
bool NeverEndsLine(char16_t unit);
