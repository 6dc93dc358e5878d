/*
 * Compares a changed text with its original and gives the problems as a set of bits. CheckText
 * puts both texts into a CheckedText and runs the test of each kKinds row over it, the row's index
 * being the bit it sets; CheckTables repeats this for entries paired by position. Placeholders
 * come from two readers, the printf one and the token scanner here, which PlaceholderTokens
 * merges. The same table supplies the names and descriptions, so its rows must stay in CheckKind
 * order.
 */
#include "TextChecks.h"

#include "DataFile.h"
#include "LineBreakForms.h"
#include "PrintfFormat.h"

#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kIdeographicSpace = 0x3000;
// Longest brace field and angle tag taken as a placeholder, brackets included.
constexpr qsizetype kMaxBraceField = 32;
constexpr qsizetype kMaxAngleTag = 64;
// Control codes the game acts on: C0 without TAB, LF and CR, then DEL and C1.
constexpr char16_t kLastC0 = 0x1F;
constexpr char16_t kFirstC1 = 0x7F;
constexpr char16_t kLastC1 = 0x9F;
// 32 slots for C0 and 33 for 0x7F to 0x9F, 65 in all; those of TAB, LF and CR stay at zero.
constexpr int kControlSlots = (kLastC0 + 1) + (kLastC1 - kFirstC1 + 1);

bool IsCheckSpace(char16_t u) {
    return u == u' ' || u == u'\t' || u == kIdeographicSpace || u == kCr || u == kLf;
}

bool IsDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}

bool IsAsciiAlnum(char16_t u) {
    return IsDigit(u) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Length of the bracketed token from `at` to the first `close`, when no second
// `open` comes first and it is at most `limit` units long; else 0.
qsizetype BracketLength(QStringView text, qsizetype at, QChar open, QChar close, qsizetype limit) {
    // The limit counts both brackets: with 32, the closing one may be at most 31 units after the
    // opening one.
    const qsizetype end = qMin(text.size(), at + limit);
    for (qsizetype i = at + 1; i < end; ++i) {
        if (text[i] == close) {
            return i + 1 - at;
        }
        if (text[i] == open) {
            // Giving up here lets the scan start again at the inner bracket: "{a{b}" yields only
            // "{b}".
            return 0;
        }
    }
    return 0;
}

// The brace, angle and backslash tokens; printf conversions have their own
// reader, since printf finds them inside brackets too.
qsizetype TokenLength(QStringView text, qsizetype at) {
    const qsizetype n = text.size();
    switch (text[at].unicode()) {
        case u'{':
            return BracketLength(text, at, u'{', u'}', kMaxBraceField);
        case u'<':
            return BracketLength(text, at, u'<', u'>', kMaxAngleTag);
        case u'\\':
            // A backslash escape is two units, such as a backslash and "n" as typed; a backslash
            // at the end of the text is no token.
            return at + 1 < n && IsAsciiAlnum(text[at + 1].unicode()) ? 2 : 0;
        default:
            return 0;
    }
}

using Tokens = QVarLengthArray<QStringView, 16>;

// Calls `take` with each bracket or backslash token of `text`, in text order;
// a token found is skipped whole, so tokens never overlap.
template <typename Take>
void ForEachToken(QStringView text, Take take) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = TokenLength(text, i);
        if (length > 0) {
            take(i, text.mid(i, length));
            i += length;
        } else {
            ++i;
        }
    }
}

Tokens SortedTokens(QStringView text) {
    Tokens tokens;
    ForEachToken(text, [&tokens](qsizetype, QStringView token) { tokens.append(token); });
    // Sorting lets a translation reorder its placeholders. Repeats are kept, so "{0}{0}" still
    // differs from "{0}".
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

// The slot of a control code, or -1 for any other unit.
int ControlSlot(char16_t u) {
    if (u <= kLastC0) {
        return u == u'\t' || u == kLf || u == kCr ? -1 : u;
    }
    // The second range follows straight after C0: 0x7F gets slot 32 and 0x9F slot 64.
    return u >= kFirstC1 && u <= kLastC1 ? kLastC0 + 1 + (u - kFirstC1) : -1;
}

std::array<int, kControlSlots> CountControls(QStringView text) {
    std::array<int, kControlSlots> counts{};
    for (const QChar c : text) {
        const int slot = ControlSlot(c.unicode());
        if (slot >= 0) {
            ++counts[static_cast<size_t>(slot)];
        }
    }
    return counts;
}

QStringView LeadingSpace(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && IsCheckSpace(text[i].unicode())) {
        ++i;
    }
    // A text of nothing but spaces comes back whole, here and from TrailingSpace.
    return text.left(i);
}

QStringView TrailingSpace(QStringView text) {
    qsizetype i = text.size();
    while (i > 0 && IsCheckSpace(text[i - 1].unicode())) {
        --i;
    }
    return text.mid(i);
}

// One changed text under check.
struct CheckedText {
    // Both views borrow the caller's strings, which must outlive the check.
    QStringView original;
    QStringView current;
    DataFileKind kind;
};

bool LineBreaksDiffer(const CheckedText& t) {
    // Only the number counts here: CR LF replaced by LF passes and is left to BreakFormDiffers.
    return CountBreakForms(t.original).Total() != CountBreakForms(t.current).Total();
}
bool PlaceholdersDiffer(const CheckedText& t) {
    return !PrintfArgumentsMatch(t.original, t.current) ||
           SortedTokens(t.original) != SortedTokens(t.current);
}
bool WhitespaceDiffers(const CheckedText& t) {
    // The runs are compared unit by unit, so an ideographic space in place of an ASCII one is a
    // difference.
    return LeadingSpace(t.original) != LeadingSpace(t.current) ||
           TrailingSpace(t.original) != TrailingSpace(t.current);
}
bool Emptied(const CheckedText& t) {
    return t.current.isEmpty() && !t.original.isEmpty();
}
bool TooLong(const CheckedText& t) {
    // The size is in UTF-16 units, so a surrogate pair counts as two; 1023 units pass and 1024
    // fail.
    return t.current.size() > kMaxStoredTextLength;
}
bool Unstorable(const CheckedText& t) {
    // The layout is tested first, so other layouts never get this bit and skip the copy made by
    // toString().
    return t.kind == TaggedRun && FirstUnstorableUnit(t.kind, t.current.toString()) >= 0;
}
bool ControlsDiffer(const CheckedText& t) {
    // Counts per code are compared, so control codes may move within the text but not be added,
    // dropped or exchanged.
    return CountControls(t.original) != CountControls(t.current);
}
bool BreakFormDiffers(const CheckedText& t) {
    return !BreakFormsMatch(t.original, t.current);
}

// A kind that one entry beside its original cannot show: the edition-wide
// rule (Consistency.h), the entry's text box (OverflowCheck.h) or the
// glossary (GlossaryCheck.h) sets it.
bool NeverAlone(const CheckedText&) {
    return false;
}

struct KindInfo {
    const char* name;
    const char* text;
    // CheckText calls this for every row without a null test, so a kind decided elsewhere needs
    // NeverAlone here.
    bool (*fails)(const CheckedText&);
};

// In CheckKind order.
constexpr KindInfo kKinds[] = {
    {"line-breaks", "改行の数が原文と違います", LineBreaksDiffer},
    {"placeholders", "埋め込み記号が原文と違います", PlaceholdersDiffer},
    {"whitespace", "先頭か末尾の空白が原文と違います", WhitespaceDiffers},
    {"empty", "テキストが空です", Emptied},
    {"too-long", "テキストが1023文字を超えています", TooLong},
    {"unstorable", "このファイルに保存できない文字があります", Unstorable},
    {"control", "制御文字が原文と違います", ControlsDiffer},
    {"break-form", "改行の形式が原文と違います", BreakFormDiffers},
    {"inconsistent", "同じ原文に別の訳があります", NeverAlone},
    {"overflow", "テキストボックスからはみ出しています", NeverAlone},
    {"term", "用語集の訳語が使われていません", NeverAlone},
    {"forbidden", "使用禁止の訳語が使われています", NeverAlone},
    {"untranslated-term", "原文のまま残す用語が訳文にありません", NeverAlone},
};
// This catches a missing or extra row, not two rows in the wrong order, which would compile and
// report under each other's names.
static_assert(std::size(kKinds) == static_cast<size_t>(CheckKind::Count));

}  // namespace

int CountLineBreaks(const QString& text) {
    return CountBreakForms(text).Total();
}

QStringList PlaceholderTokens(const QString& text) {
    // Both readers' tokens, merged into text order.
    QList<std::pair<qsizetype, QStringView>> found;
    for (const QStringView conversion : PrintfConversions(text)) {
        // The position is a pointer difference, which holds only because the conversions are views
        // into `text` itself.
        found.append({conversion.data() - text.constData(), conversion});
    }
    ForEachToken(text, [&found](qsizetype at, QStringView token) { found.append({at, token}); });
    // The readers may overlap: "<%s>" gives the token at 0 and the conversion at 1, and both are
    // listed.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList tokens;
    for (const auto& [at, token] : found) {
        tokens.append(token.toString());
    }
    return tokens;
}

CheckKinds CheckText(const QString& original, const QString& current, DataFileKind kind) {
    // An unchanged text has no problems even if it is too long or unstorable, since the tests for
    // those look at the current text alone.
    if (original == current) {
        return 0;
    }
    const CheckedText text{original, current, kind};
    CheckKinds kinds = 0;
    for (int k = 0; k < static_cast<int>(CheckKind::Count); ++k) {
        if (kKinds[k].fails(text)) {
            // Several tests can fail together: "Hi{0}" emptied sets Placeholders (2) and Empty
            // (8).
            kinds |= KindBit(static_cast<CheckKind>(k));
        }
    }
    return kinds;
}

QString CheckKindName(CheckKind kind) {
    // The kind indexes the table unchecked, so it must be below CheckKind::Count; the same holds
    // for CheckKindText.
    return QString::fromLatin1(kKinds[static_cast<int>(kind)].name);
}

QString CheckKindText(CheckKind kind) {
    // The descriptions are Japanese and need UTF-8, unlike the plain ASCII names.
    return QString::fromUtf8(kKinds[static_cast<int>(kind)].text);
}

QStringList CheckKindNames(CheckKinds kinds) {
    QStringList names;
    // Going through the kinds by number gives report order, whatever order the bits were set in.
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
    // Entries are paired by position alone, so unequal counts leave nothing to compare. The empty
    // list then looks like one without problems; a caller who must tell them apart has to compare
    // the counts.
    if (original.Count() != current.Count()) {
        return problems;
    }
    for (int i = 0; i < current.Count(); ++i) {
        // The layout comes from the current table; the original's is not consulted.
        const CheckKinds kinds = CheckText(original.At(i).Text, current.At(i).Text, current.Kind);
        if (kinds != 0) {
            problems.append({i, kinds});
        }
    }
    return problems;
}
