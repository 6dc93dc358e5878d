#pragma once

#include <QString>
#include <QStringView>

// The search's case folding: the simple Unicode lower-case mapping of every
// character (U+0130 to "i", surrogate pairs as the character they make), unit
// for unit, so a lowered text keeps every match at the same place. The text
// selection list and the edition-wide search fold with this one code.

QString LowerCase(QStringView text);

// Whether `lowerKey` (already LowerCase'd) occurs in `text` once every
// character of the text is lowered. Lowers on the fly: nothing is allocated.
bool ContainsLowered(QStringView text, QStringView lowerKey);

// The first place at or after `from` where `lowerKey` (non-empty, already
// LowerCase'd) occurs in the lowered `text`, or -1.
qsizetype IndexOfLowered(QStringView text, QStringView lowerKey, qsizetype from = 0);
