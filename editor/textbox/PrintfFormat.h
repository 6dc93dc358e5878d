#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// printf conversions as the game's C library reads them:
// %[argnum$][flags][width][.precision][length]conversion, with flags from
// "-+ #0'", width and precision as digits, '*' or '*m$', the lengths
// hh h l ll L q j z t I I32 I64 w and the conversions diouxXeEfFgGaAcCsSpn.
// "%%" is a literal percent; a '%' that starts no valid conversion is text.

// Length of the conversion starting at `at` (a '%'), or 0 when none starts
// there. "%%" is no conversion.
qsizetype PrintfConversionLength(QStringView text, qsizetype at);

// Every conversion of `text`, in text order.
QList<QStringView> PrintfConversions(QStringView text);

// One argument a format reads: its number (1-based) and its type, which is
// the conversion's length and letter ("ld", "I64d"), or "*" for a width or
// precision read from the arguments.
struct PrintfArgument {
    int number = 0;
    QString type;
    friend bool operator==(const PrintfArgument&, const PrintfArgument&) = default;
};

// The arguments `text` reads, sorted by number and type, each once. A
// conversion without "n$" (and a '*' without "m$") takes the next number in
// text order, so "%s %d" and "%2$d %1$s" read the same arguments.
QList<PrintfArgument> PrintfArguments(QStringView text);

// False when `original` holds a conversion and `translation` does not read
// the same arguments; an original without any conversion sets no rule.
bool PrintfArgumentsMatch(QStringView original, QStringView translation);
