#include "TextChecks.h"

#include "DataFile.h"

#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kIdeographicSpace = 0x3000;
// Longest brace field and angle tag taken as a placeholder, brackets included.
constexpr qsizetype kMaxBraceField = 32;
constexpr qsizetype kMaxAngleTag = 64;

bool IsCheckSpace(char16_t u) {
    return u == u' ' || u == u'\t' || u == kIdeographicSpace || u == kCr || u == kLf;
}

bool IsDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}

bool IsAsciiAlnum(char16_t u) {
    return IsDigit(u) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Length of the printf conversion starting at `at` (a '%'), or 0.
qsizetype PrintfLength(QStringView text, qsizetype at) {
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'%') {
        return 2;
    }
    while (i < n && QStringView(u"-+0#").contains(text[i])) {
        ++i;
    }
    while (i < n && IsDigit(text[i].unicode())) {
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsDigit(text[i].unicode())) {
            ++i;
        }
    }
    if (i < n && QStringView(u"diouxXeEfgGcsp").contains(text[i])) {
        return i + 1 - at;
    }
    return 0;
}

// Length of the bracketed token from `at` to the first `close`, when no second
// `open` comes first and it is at most `limit` units long; else 0.
qsizetype BracketLength(QStringView text, qsizetype at, QChar open, QChar close, qsizetype limit) {
    const qsizetype end = qMin(text.size(), at + limit);
    for (qsizetype i = at + 1; i < end; ++i) {
        if (text[i] == close) {
            return i + 1 - at;
        }
        if (text[i] == open) {
            return 0;
        }
    }
    return 0;
}

qsizetype TokenLength(QStringView text, qsizetype at) {
    const qsizetype n = text.size();
    switch (text[at].unicode()) {
        case u'%':
            return PrintfLength(text, at);
        case u'{':
            return BracketLength(text, at, u'{', u'}', kMaxBraceField);
        case u'<':
            return BracketLength(text, at, u'<', u'>', kMaxAngleTag);
        case u'\\':
            return at + 1 < n && IsAsciiAlnum(text[at + 1].unicode()) ? 2 : 0;
        default:
            return 0;
    }
}

using Tokens = QVarLengthArray<QStringView, 16>;

// Calls `take` with each placeholder token of `text`, in text order; a token
// found is skipped whole, so tokens never overlap.
template <typename Take>
void ForEachToken(QStringView text, Take take) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = TokenLength(text, i);
        if (length > 0) {
            take(text.mid(i, length));
            i += length;
        } else {
            ++i;
        }
    }
}

Tokens SortedTokens(QStringView text) {
    Tokens tokens;
    ForEachToken(text, [&tokens](QStringView token) { tokens.append(token); });
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

QStringView LeadingSpace(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && IsCheckSpace(text[i].unicode())) {
        ++i;
    }
    return text.left(i);
}

QStringView TrailingSpace(QStringView text) {
    qsizetype i = text.size();
    while (i > 0 && IsCheckSpace(text[i - 1].unicode())) {
        --i;
    }
    return text.mid(i);
}

struct KindInfo {
    const char* name;
    const char* text;
};

// In CheckKind order.
constexpr KindInfo kKinds[] = {
    {"line-breaks", "改行の数が原文と違います"},
    {"placeholders", "埋め込み記号が原文と違います"},
    {"whitespace", "先頭か末尾の空白が原文と違います"},
    {"empty", "テキストが空です"},
    {"too-long", "テキストが1023文字を超えています"},
    {"unstorable", "このファイルに保存できない文字があります"},
    {"inconsistent", "同じ原文に別の訳があります"},
};
static_assert(std::size(kKinds) == static_cast<size_t>(CheckKind::Count));

}  // namespace

int CountLineBreaks(const QString& text) {
    int count = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u == kLf) {
            ++count;
        } else if (u == kCr) {
            ++count;
            if (i + 1 < n && text[i + 1] == kLf) {
                ++i;  // CR LF is one break
            }
        }
    }
    return count;
}

QStringList PlaceholderTokens(const QString& text) {
    QStringList tokens;
    ForEachToken(text, [&tokens](QStringView token) { tokens.append(token.toString()); });
    return tokens;
}

CheckKinds CheckText(const QString& original, const QString& current, DataFileKind kind) {
    if (original == current) {
        return 0;
    }
    CheckKinds kinds = 0;
    if (CountLineBreaks(original) != CountLineBreaks(current)) {
        kinds |= KindBit(CheckKind::LineBreaks);
    }
    if (SortedTokens(original) != SortedTokens(current)) {
        kinds |= KindBit(CheckKind::Placeholders);
    }
    if (LeadingSpace(original) != LeadingSpace(current) ||
        TrailingSpace(original) != TrailingSpace(current)) {
        kinds |= KindBit(CheckKind::Whitespace);
    }
    if (current.isEmpty() && !original.isEmpty()) {
        kinds |= KindBit(CheckKind::Empty);
    }
    if (current.size() > kMaxStoredTextLength) {
        kinds |= KindBit(CheckKind::TooLong);
    }
    if (kind == TaggedRun && FirstUnstorableUnit(kind, current) >= 0) {
        kinds |= KindBit(CheckKind::Unstorable);
    }
    return kinds;
}

QString CheckKindName(CheckKind kind) {
    return QString::fromLatin1(kKinds[static_cast<int>(kind)].name);
}

QString CheckKindText(CheckKind kind) {
    return QString::fromUtf8(kKinds[static_cast<int>(kind)].text);
}

QStringList CheckKindNames(CheckKinds kinds) {
    QStringList names;
    for (int k = 0; k < static_cast<int>(CheckKind::Count); ++k) {
        if (kinds & KindBit(static_cast<CheckKind>(k))) {
            names.append(CheckKindName(static_cast<CheckKind>(k)));
        }
    }
    return names;
}

QStringList CheckKindTexts(CheckKinds kinds) {
    QStringList texts;
    for (int k = 0; k < static_cast<int>(CheckKind::Count); ++k) {
        if (kinds & KindBit(static_cast<CheckKind>(k))) {
            texts.append(CheckKindText(static_cast<CheckKind>(k)));
        }
    }
    return texts;
}

QList<EntryProblem> CheckTables(const TextTable& original, const TextTable& current) {
    QList<EntryProblem> problems;
    if (original.Count() != current.Count()) {
        return problems;
    }
    for (int i = 0; i < current.Count(); ++i) {
        const CheckKinds kinds = CheckText(original.At(i).Text, current.At(i).Text, current.Kind);
        if (kinds != 0) {
            problems.append({i, kinds});
        }
    }
    return problems;
}
