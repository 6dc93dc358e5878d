/*
 * Searches and replaces with a pattern prepared once in the constructor. Literal patterns go
 * through plain or lowered searches; regular expressions first pass a cheap test for a piece of
 * text every match must hold, then run on a subject in which lone surrogates are substituted. The
 * substitution keeps every offset, so spans found in the subject are cut from the caller's own
 * text. The const methods all give a harmless result when the pattern is not valid: no match, no
 * spans, or the text unchanged.
 */
#include "TextMatcher.h"

#include "CaseFolding.h"
#include "RegexLiteral.h"

namespace {

constexpr char16_t kEscape = u'\\';
// What a lone surrogate is matched as: the character shown in its place.
constexpr char16_t kLoneSurrogateStandIn = u'\uFFFD';

// The regular expression engine refuses to search a text that is not valid
// UTF-16: a text holding a lone surrogate is searched as a copy of it with
// U+FFFD for each, unit for unit, so every match is a span of the text.
QStringView RegexSubject(QStringView text, QString& copy) {
    // The returned view may point into `copy`, so the caller has to keep `copy` alive as long as
    // the view or any match made from it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            // An empty `copy` means no lone surrogate has turned up yet; well-formed texts are
            // never duplicated.
            if (copy.isEmpty()) {
                copy = text.toString();
            }
            copy[i] = QChar(kLoneSurrogateStandIn);
        }
    }
    return copy.isEmpty() ? text : QStringView(copy);
}

QString RegexError(const QRegularExpression& regex) {
    return QStringLiteral("%1 (位置 %2)").arg(regex.errorString()).arg(regex.patternErrorOffset());
}

}  // namespace

TextMatcher::TextMatcher(const QString& pattern, MatchOptions options) : options_(options) {
    if (pattern.isEmpty()) {
        return;
    }
    // Lowering the pattern once here is what the lowered searches in Matches and Find rely on;
    // they are given it as already folded.
    if (!options.regex) {
        pattern_ = options.caseSensitive ? pattern : LowerCase(pattern);
        valid_ = true;
        return;
    }
    // Makes classes such as \w and \d follow Unicode properties instead of ASCII alone.
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.caseSensitive) {
        flags |= QRegularExpression::CaseInsensitiveOption;
    }
    regex_ = QRegularExpression(pattern, flags);
    valid_ = regex_.isValid();
    if (!valid_) {
        error_ = RegexError(regex_);
        return;
    }
    regex_.optimize();
    // An empty literal leaves hasRequired_ false, and MayMatch then lets every text through to the
    // engine.
    const QString required = RequiredLiteral(pattern, options.caseSensitive);
    if (!required.isEmpty()) {
        required_ = QStringMatcher(required,
                                   options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        hasRequired_ = true;
    }
}

bool TextMatcher::Matches(QStringView text) const {
    if (!valid_) {
        return false;
    }
    if (!options_.regex) {
        return options_.caseSensitive ? text.contains(pattern_) : ContainsLowered(text, pattern_);
    }
    if (!MayMatch(text)) {
        return false;
    }
    QString copy;
    const QStringView subject = RegexSubject(text, copy);
    // The first non-empty match decides; most patterns never match empty.
    const QRegularExpressionMatch first = regex_.match(subject);
    if (!first.hasMatch() || first.capturedLength() > 0) {
        return first.hasMatch();
    }
    // The first match was empty, but a later one may not be: `a*` on "baa" matches nothing at 0
    // and then "aa" at 1.
    auto it = regex_.globalMatch(subject);
    while (it.hasNext()) {
        if (it.next().capturedLength() > 0) {
            return true;
        }
    }
    return false;
}

QList<MatchSpan> TextMatcher::Find(QStringView text) const {
    QList<MatchSpan> spans;
    if (!valid_) {
        return spans;
    }
    if (options_.regex) {
        // Most texts hold no match: one plain match settles those, and costs
        // far less than setting up the walk over every match.
        if (!MayMatch(text)) {
            return spans;
        }
        QString copy;
        const QStringView subject = RegexSubject(text, copy);
        if (!regex_.match(subject).hasMatch()) {
            return spans;
        }
        auto it = regex_.globalMatch(subject);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength() > 0) {
                spans.append({match.capturedStart(), match.capturedLength()});
            }
        }
        return spans;
    }
    const qsizetype length = pattern_.size();
    qsizetype at = 0;
    while (true) {
        // Resuming after the whole match keeps spans apart: "aa" in "aaa" gives one span, at 0.
        // The step is never zero, since an empty pattern is not valid, so the loop ends.
        at = options_.caseSensitive ? text.indexOf(pattern_, at)
                                    : IndexOfLowered(text, pattern_, at);
        if (at < 0) {
            return spans;
        }
        spans.append({at, length});
        at += length;
    }
}

QString TextMatcher::ReplaceAll(const QString& text, const QString& replacement) const {
    if (!valid_) {
        return text;
    }
    QString result;
    // End of the last replaced match in `text`; everything before it is already in `result`.
    qsizetype copied = 0;
    if (!options_.regex) {
        for (const MatchSpan& span : Find(text)) {
            result += QStringView(text).mid(copied, span.start - copied);
            result += replacement;
            copied = span.start + span.length;
        }
    } else if (MayMatch(text)) {
        // Declared outside the loop because the iterator and its matches refer to this buffer.
        QString copy;
        auto it = regex_.globalMatch(RegexSubject(text, copy));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength() == 0) {
                continue;
            }
            result += QStringView(text).mid(copied, match.capturedStart() - copied);
            result += ExpandGroups(text, match, replacement);
            copied = match.capturedEnd();
        }
    }
    // Replaced matches are never empty, so any replacement moves `copied` past 0; still 0 means
    // nothing matched.
    if (copied == 0) {
        return text;
    }
    result += QStringView(text).mid(copied);
    return result;
}

// Groups are taken from `text` itself, not from the copy that was searched.
QString TextMatcher::ExpandGroups(QStringView text, const QRegularExpressionMatch& match,
                                  const QString& replacement) const {
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != kEscape || i + 1 >= replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next >= u'1' && next <= u'9') {
            const int group = next.unicode() - u'0';
            // A group that took no part reports start -1; it adds nothing, yet its two characters
            // are still consumed.
            if (group <= regex_.captureCount() && match.capturedStart(group) >= 0) {
                out += text.mid(match.capturedStart(group), match.capturedLength(group));
            }
            ++i;
        } else if (next == kEscape) {
            // Consuming both backslashes here keeps `\\1` from being read as a group: it yields a
            // backslash and then "1".
            out += kEscape;
            ++i;
        } else {
            // Only the backslash is emitted; the character after it is handled in the next round.
            out += c;
        }
    }
    return out;
}
