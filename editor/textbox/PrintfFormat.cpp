#include "PrintfFormat.h"

#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t kPercent = u'%';
constexpr char16_t kStar = u'*';
constexpr char16_t kDollar = u'$';
constexpr QStringView kFlags = u"-+ #0'";
constexpr QStringView kConversions = u"diouxXeEfFgGaAcCsSpn";
// Length modifiers, each before any other that is a prefix of it, so the
// first that matches is the longest.
constexpr QStringView kLengths[] = {u"hh", u"h", u"ll",  u"l",   u"L", u"q", u"j",
                                    u"z",  u"t", u"I64", u"I32", u"I", u"w"};
constexpr int kNoLength = static_cast<int>(std::size(kLengths));
// Argument numbers past this are no conversion (the C library's NL_ARGMAX is
// far lower); it keeps the number inside an int.
constexpr int kMaxArgumentNumber = 9999;

// One argument use: its number (0 = the next in order), length and letter.
struct Use {
    int number = 0;
    int length = kNoLength;
    char16_t letter = kStar;
};

struct Conversion {
    qsizetype length = 0;  // 0: no conversion
    QVarLengthArray<Use, 3> uses;
};

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads "n$" at `i`: the number, or 0 (and `i` unmoved) when there is none.
int ReadArgumentNumber(QStringView text, qsizetype& i) {
    qsizetype j = i;
    int number = 0;
    while (j < text.size() && IsDigit(text[j]) && number <= kMaxArgumentNumber) {
        number = number * 10 + (text[j].unicode() - u'0');
        ++j;
    }
    if (j == i || j >= text.size() || text[j] != kDollar || number < 1 ||
        number > kMaxArgumentNumber) {
        return 0;
    }
    i = j + 1;
    return number;
}

// Reads a width or precision at `i`: digits, '*' or '*m$'. A '*' adds a use;
// false when a '*' is followed by a number without '$'.
bool ReadAmount(QStringView text, qsizetype& i, Conversion& conversion) {
    if (i < text.size() && text[i] == kStar) {
        ++i;
        const int number = ReadArgumentNumber(text, i);
        if (number == 0 && i < text.size() && IsDigit(text[i])) {
            return false;
        }
        conversion.uses.append(Use{number, kNoLength, kStar});
        return true;
    }
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return true;
}

int ReadLength(QStringView text, qsizetype& i) {
    for (int k = 0; k < kNoLength; ++k) {
        if (text.mid(i).startsWith(kLengths[k])) {
            i += kLengths[k].size();
            return k;
        }
    }
    return kNoLength;
}

Conversion ParseConversion(QStringView text, qsizetype at) {
    Conversion conversion;
    qsizetype i = at + 1;
    const int number = ReadArgumentNumber(text, i);
    while (i < text.size() && kFlags.contains(text[i])) {
        ++i;
    }
    if (!ReadAmount(text, i, conversion)) {
        return {};
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        if (!ReadAmount(text, i, conversion)) {
            return {};
        }
    }
    const int length = ReadLength(text, i);
    if (i >= text.size() || !kConversions.contains(text[i])) {
        return {};
    }
    conversion.uses.append(Use{number, length, text[i].unicode()});
    conversion.length = i + 1 - at;
    return conversion;
}

// Calls `take` with each conversion of `text` and where it starts.
template <typename Take>
void ForEachConversion(QStringView text, Take take) {
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != kPercent) {
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == kPercent) {
            i += 2;  // a literal percent
        } else {
            const Conversion conversion = ParseConversion(text, i);
            if (conversion.length > 0) {
                take(i, conversion);
            }
            i += std::max<qsizetype>(conversion.length, 1);
        }
    }
}

struct NumberedUse {
    int number;
    int length;
    char16_t letter;
    auto operator<=>(const NumberedUse&) const = default;
};

using NumberedUses = QVarLengthArray<NumberedUse, 16>;

NumberedUses ArgumentsOf(QStringView text) {
    NumberedUses uses;
    int next = 0;
    ForEachConversion(text, [&](qsizetype, const Conversion& conversion) {
        for (const Use& use : conversion.uses) {
            uses.append(NumberedUse{use.number > 0 ? use.number : ++next, use.length, use.letter});
        }
    });
    std::sort(uses.begin(), uses.end());
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    return uses;
}

}  // namespace

qsizetype PrintfConversionLength(QStringView text, qsizetype at) {
    if (at < 0 || at + 1 >= text.size() || text[at] != kPercent || text[at + 1] == kPercent) {
        return 0;
    }
    return ParseConversion(text, at).length;
}

QList<QStringView> PrintfConversions(QStringView text) {
    QList<QStringView> found;
    ForEachConversion(text, [&](qsizetype at, const Conversion& conversion) {
        found.append(text.mid(at, conversion.length));
    });
    return found;
}

QList<PrintfArgument> PrintfArguments(QStringView text) {
    QList<PrintfArgument> arguments;
    for (const NumberedUse& use : ArgumentsOf(text)) {
        const QString length = use.length < kNoLength ? kLengths[use.length].toString() : QString();
        arguments.append(PrintfArgument{use.number, length + QChar(use.letter)});
    }
    return arguments;
}

bool PrintfArgumentsMatch(QStringView original, QStringView translation) {
    const NumberedUses expected = ArgumentsOf(original);
    return expected.isEmpty() || expected == ArgumentsOf(translation);
}
