#pragma once

#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Checks that catch a broken translation before the game shows it. A text is
// checked only against its original wording, and only when it was changed.

// The problems, in the order in which they are reported.
enum class CheckKind : int {
    LineBreaks,
    Placeholders,
    Whitespace,
    Empty,
    TooLong,
    Unstorable,
    Control,
    BreakForm,
    // Another translated entry of the edition has the same original and a
    // different text (the edition-wide rule is in Consistency.h).
    Inconsistent,
    // A line wider than the entry's text box, or more lines than it shows,
    // once laid out as the game lays it out (OverflowCheck.h measures it).
    Overflow,
    // The glossary's kinds (GlossaryCheck.h): a preferred term of the original
    // without any of its translations, a forbidden translation, a term to keep
    // as it is missing from the translation.
    Term,
    Forbidden,
    UntranslatedTerm,
    Count
};

// A set of CheckKind, one bit per kind; 0 means no problem.
using CheckKinds = uint32_t;

inline constexpr CheckKinds KindBit(CheckKind kind) {
    return CheckKinds{1} << static_cast<int>(kind);
}

// The longest text the readers take back from a data file.
inline constexpr int kMaxStoredTextLength = 1023;

// The problems of `current` against `original` in a file of layout `kind`.
// Equal texts have none.
CheckKinds CheckText(const QString& original, const QString& current, DataFileKind kind);

// Parts of the checks, for the tables of cases.
int CountLineBreaks(const QString& text);  // CR LF, lone CR, lone LF: one each
// printf conversions and bracket or backslash tokens, in text order.
QStringList PlaceholderTokens(const QString& text);

// "line-breaks", "placeholders", ... as lwtext names them.
QString CheckKindName(CheckKind kind);
// The kind's Japanese description, as the dialogs show it.
QString CheckKindText(CheckKind kind);
// The names or descriptions of every kind in `kinds`, in report order.
QStringList CheckKindNames(CheckKinds kinds);
QStringList CheckKindTexts(CheckKinds kinds);

// One entry with at least one problem.
struct EntryProblem {
    int position = 0;  // 0-based
    CheckKinds kinds = 0;
};

// The problems of every changed entry of a table paired with its usable
// original (same entry count); nothing when the counts differ.
QList<EntryProblem> CheckTables(const TextTable& original, const TextTable& current);
