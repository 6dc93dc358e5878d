#pragma once

#include "TextTable.h"

#include <QString>
#include <QStringView>

// The forms a line break takes in the game's texts: CR LF, a lone LF or a
// lone CR (LF CR is two breaks).

// How many breaks of each form a text holds.
struct BreakCounts {
    int crLf = 0;
    int lf = 0;
    int cr = 0;
    int Total() const { return crLf + lf + cr; }
};

BreakCounts CountBreakForms(QStringView text);

// The text's first break ("\r\n", "\n" or "\r"), or empty when it has none.
QString FirstBreak(QStringView text);

// The form most breaks of the table's texts take; on a tie CR LF before LF
// before CR. Empty when no text has a break.
QString MostCommonBreak(const TextTable& table);

// False when every break of `original` is CR LF (or every one LF) and a break
// of `translation` has another form. An original without breaks, or with
// mixed ones, sets no rule.
bool BreakFormsMatch(QStringView original, QStringView translation);

// The form a break typed or pasted into the edit box is stored in: the
// original's first break, else the current text's first, else the file's most
// common (`fileBreak`, empty when it has none), else CR LF.
QString TypedBreak(QStringView original, QStringView current, const QString& fileBreak);
