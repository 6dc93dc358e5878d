#include "TextMatcher.h"

#include "CaseFolding.h"
#include "RegexLiteral.h"

namespace {

constexpr char16_t kEscape = u'\\';

QString RegexError(const QRegularExpression& regex) {
    return QStringLiteral("%1 (位置 %2)").arg(regex.errorString()).arg(regex.patternErrorOffset());
}

}  // namespace

TextMatcher::TextMatcher(const QString& pattern, MatchOptions options) : options_(options) {
    if (pattern.isEmpty()) {
        return;
    }
    if (!options.regex) {
        pattern_ = options.caseSensitive ? pattern : LowerCase(pattern);
        valid_ = true;
        return;
    }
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
    // The first non-empty match decides; most patterns never match empty.
    const QRegularExpressionMatch first = regex_.match(text);
    if (!first.hasMatch() || first.capturedLength() > 0) {
        return first.hasMatch();
    }
    auto it = regex_.globalMatch(text);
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
        if (!MayMatch(text) || !regex_.match(text).hasMatch()) {
            return spans;
        }
        auto it = regex_.globalMatch(text);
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
    qsizetype copied = 0;
    if (!options_.regex) {
        for (const MatchSpan& span : Find(text)) {
            result += QStringView(text).mid(copied, span.start - copied);
            result += replacement;
            copied = span.start + span.length;
        }
    } else if (MayMatch(text)) {
        auto it = regex_.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength() == 0) {
                continue;
            }
            result += QStringView(text).mid(copied, match.capturedStart() - copied);
            result += ExpandGroups(match, replacement);
            copied = match.capturedEnd();
        }
    }
    if (copied == 0) {
        return text;
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString TextMatcher::ExpandGroups(const QRegularExpressionMatch& match,
                                  const QString& replacement) const {
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != kEscape || i + 1 >= replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next >= u'1' && next <= u'9') {
            const int group = next.unicode() - u'0';
            if (group <= regex_.captureCount()) {
                out += match.capturedView(group);
            }
            ++i;
        } else if (next == kEscape) {
            out += kEscape;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
