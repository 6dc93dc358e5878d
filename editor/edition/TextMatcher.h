#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringMatcher>
#include <QStringView>

// What the edition-wide search looks for, compiled once: a literal text
// (ignoring case with the selection list's folding unless case counts) or a
// regular expression in Unicode mode. Matches are found left to right without
// overlapping; an empty match is never a match, so a pattern that can match
// nothing (`a*`) finds only its non-empty matches and a replace never inserts
// text between characters. A regular expression sees a lone surrogate as
// U+FFFD, so texts holding one are searched and replaced like the others.

struct MatchOptions {
    bool caseSensitive = false;
    bool regex = false;
};

// One match: `start` and `length` in UTF-16 units of the searched text.
struct MatchSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const MatchSpan&) const = default;
};

class TextMatcher {
  public:
    TextMatcher() = default;
    // An empty pattern is not valid (there is nothing to search for); a
    // regular expression that does not compile is not valid either, and
    // Error() then says why and where.
    TextMatcher(const QString& pattern, MatchOptions options);

    bool IsValid() const { return valid_; }
    const QString& Error() const { return error_; }

    bool Matches(QStringView text) const;
    QList<MatchSpan> Find(QStringView text) const;

    // `text` with every match replaced. With a regular expression, \1 to \9 in
    // `replacement` insert that group's text (empty when it took no part or
    // does not exist) and \\ a backslash; any other backslash stays as typed.
    // Without one the replacement is taken literally.
    QString ReplaceAll(const QString& text, const QString& replacement) const;

  private:
    // Whether the regular expression may match `text` at all: false when the
    // text lacks the plain piece every match holds.
    bool MayMatch(QStringView text) const { return !hasRequired_ || required_.indexIn(text) >= 0; }
    QString ExpandGroups(QStringView text, const QRegularExpressionMatch& match,
                         const QString& replacement) const;

    QString pattern_;  // lowered when case does not count and it is literal
    MatchOptions options_;
    QRegularExpression regex_;
    QStringMatcher required_;  // the piece of plain text every match holds
    bool hasRequired_ = false;
    bool valid_ = false;
    QString error_;
};
