#include "NotationWords.h"

#include <array>

namespace {

// Code points the words are made of.
constexpr char16_t kLongVowel = 0x30FC;           // ー
constexpr char16_t kHalfLongVowel = 0xFF70;       // ｰ
constexpr char16_t kMiddleDot = 0x30FB;           // ・
constexpr char16_t kHalfMiddleDot = 0xFF65;       // ･
constexpr char16_t kEllipsis = 0x2026;            // …
constexpr char16_t kTwoDotLeader = 0x2025;        // ‥
constexpr char16_t kFullStop = 0xFF0E;            // ．
constexpr char16_t kWaveDash = 0x301C;            // 〜
constexpr char16_t kFullTilde = 0xFF5E;           // ～
constexpr char16_t kVoicedMark = 0x3099;          // combining dakuten
constexpr char16_t kSemiVoicedMark = 0x309A;      // combining handakuten
constexpr char16_t kHalfVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoicedMark = 0xFF9F;  // ﾟ
constexpr char16_t kFullWidthFirst = 0xFF01;      // ！, the first of the full-width ASCII forms
constexpr char16_t kFullWidthLast = 0xFF5E;
constexpr char16_t kFullWidthOffset = 0xFEE0;  // ＡＢＣ - offset = ABC
constexpr char16_t kHalfKanaFirst = 0xFF65;    // ･ to ﾟ: half-width katakana
constexpr char16_t kHalfKanaLast = 0xFF9F;

// A run of dots is an ellipsis from this many middle dots or full stops, or
// this many periods (a lone "." ends a sentence, ".." is rarely meant).
constexpr int kMinEllipsisDots = 2;
constexpr int kMinEllipsisPeriods = 3;
// A katakana word keeps its final ー as part of itself when what stands before
// it is shorter than this (カラー is not カラ); longer words drop it by habit.
constexpr int kMinLongVowelStem = 3;

enum class CharClass { Other, Kana, Dot, Latin, Period, Leader, Wave };

bool IsSoundMark(char16_t c) {
    return c == kVoicedMark || c == kSemiVoicedMark || c == kHalfVoicedMark ||
           c == kHalfSemiVoicedMark;
}

bool IsLongVowel(char16_t c) {
    return c == kLongVowel || c == kHalfLongVowel;
}

bool IsKana(char16_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= kHalfKanaLast) ||
           c == kVoicedMark || c == kSemiVoicedMark;
}

bool IsLatin(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    }
    if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
        (u >= 0xFF41 && u <= 0xFF5A)) {
        return true;
    }
    return u >= 0xC0 && c.isLetter() && c.script() == QChar::Script_Latin;
}

CharClass ClassOf(QChar c) {
    const char16_t u = c.unicode();
    if (IsKana(u)) {
        return CharClass::Kana;
    }
    if (u == kMiddleDot || u == kHalfMiddleDot) {
        return CharClass::Dot;
    }
    if (u == u'.' || u == kFullStop) {
        return CharClass::Period;
    }
    if (u == kEllipsis || u == kTwoDotLeader) {
        return CharClass::Leader;
    }
    if (u == kWaveDash || u == kFullTilde) {
        return CharClass::Wave;
    }
    return IsLatin(c) ? CharClass::Latin : CharClass::Other;
}

qsizetype RunEnd(QStringView text, qsizetype from, CharClass cls) {
    while (from < text.size() && ClassOf(text[from]) == cls) {
        ++from;
    }
    return from;
}

// A katakana run, with each single middle dot that stands between two runs.
qsizetype KatakanaEnd(QStringView text, qsizetype from) {
    qsizetype end = RunEnd(text, from, CharClass::Kana);
    while (end + 1 < text.size() && ClassOf(text[end]) == CharClass::Dot &&
           ClassOf(text[end + 1]) == CharClass::Kana) {
        end = RunEnd(text, end + 1, CharClass::Kana);
    }
    return end;
}

bool HasLetter(QStringView word) {
    for (const QChar c : word) {
        if (!IsLongVowel(c.unicode()) && !IsSoundMark(c.unicode()) &&
            ClassOf(c) == CharClass::Kana) {
            return true;
        }
    }
    return false;
}

bool IsPunctuation(CharClass cls) {
    return cls == CharClass::Dot || cls == CharClass::Period || cls == CharClass::Leader;
}

// A run of dots and leaders; whether it reads as an ellipsis.
qsizetype DotsEnd(QStringView text, qsizetype from, bool& ellipsis) {
    int dots = 0;
    int periods = 0;
    bool leader = false;
    qsizetype end = from;
    for (; end < text.size(); ++end) {
        const CharClass cls = ClassOf(text[end]);
        if (!IsPunctuation(cls)) {
            break;
        }
        leader = leader || cls == CharClass::Leader;
        dots += text[end] == u'.' ? 0 : 1;
        periods += text[end] == u'.' ? 1 : 0;
    }
    ellipsis = leader || dots >= kMinEllipsisDots || dots + periods >= kMinEllipsisPeriods;
    return end;
}

// ｶﾞ and the like as their full-width forms (NFKC of each, then composed).
QString FullWidthKatakana(QStringView word) {
    QString out;
    out.reserve(word.size());
    bool half = false;
    for (const QChar c : word) {
        if (c.unicode() >= kHalfKanaFirst && c.unicode() <= kHalfKanaLast) {
            out += QString(c).normalized(QString::NormalizationForm_KC);
            half = true;
        } else {
            out += c;
        }
    }
    return half ? out.normalized(QString::NormalizationForm_C) : out;
}

QString AsciiLatin(QStringView word) {
    QString out = word.toString();
    for (QChar& c : out) {
        if (c.unicode() >= kFullWidthFirst && c.unicode() <= kFullWidthLast) {
            c = QChar(static_cast<char16_t>(c.unicode() - kFullWidthOffset));
        }
    }
    return out;
}

QString WithoutFinalLongVowel(QStringView word) {
    const qsizetype n = word.size();
    if (n < 2 || !IsLongVowel(word[n - 1].unicode()) || IsLongVowel(word[n - 2].unicode())) {
        return word.toString();
    }
    int letters = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const char16_t c = word[i].unicode();
        letters += IsSoundMark(c) || c == kMiddleDot || c == kHalfMiddleDot ? 0 : 1;
    }
    return letters >= kMinLongVowelStem ? word.first(n - 1).toString() : word.toString();
}

QString WithoutMiddleDots(QStringView word) {
    QString out = word.toString();
    out.remove(QChar(kMiddleDot));
    out.remove(QChar(kHalfMiddleDot));
    return out;
}

// ヴ followed by a small vowel or ya-row kana, and the バ-row kana it reads as.
struct VuSpelling {
    char16_t vu;        // ヴ, or ｳ before ﾞ
    char16_t small[8];  // the small kana that may follow, 0 ended
    char16_t row[8];    // what ヴ+small[i] becomes: ba, bi, bu, be, bo, then bi for the ya-row
    char16_t plainVu;   // ヴ alone
};

constexpr VuSpelling kFullVu = {0x30F4,
                                {0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7},
                                {0x30D0, 0x30D3, 0x30D6, 0x30D9, 0x30DC, 0x30D3, 0x30D3, 0x30D3},
                                0x30D6};
constexpr VuSpelling kHalfVu = {0xFF73,
                                {0xFF67, 0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E},
                                {0xFF8A, 0xFF8B, 0xFF8C, 0xFF8D, 0xFF8E, 0xFF8B, 0xFF8B, 0xFF8B},
                                0xFF8C};
// ヷ ヸ ヹ ヺ, each one character for ヴァ ヴィ ヴェ ヴォ.
constexpr char16_t kWaRowVuFirst = 0x30F7;
constexpr std::array<char16_t, 4> kWaRowVu = {0x30D0, 0x30D3, 0x30D9, 0x30DC};
constexpr int kYaRowFrom = 5;  // small[5..7] keep their kana: ヴュ is ビュ

// The バ-row form of the ヴ at `i` (its small kana, if any, taken); how many
// units it took, 0 when no ヴ stands there.
qsizetype AppendBaRow(QStringView word, qsizetype i, QString& out) {
    const char16_t c = word[i].unicode();
    if (c >= kWaRowVuFirst && c < kWaRowVuFirst + kWaRowVu.size()) {
        out += QChar(kWaRowVu[c - kWaRowVuFirst]);
        return 1;
    }
    const bool full = c == kFullVu.vu;
    const bool half =
        c == kHalfVu.vu && i + 1 < word.size() && word[i + 1].unicode() == kHalfVoicedMark;
    if (!full && !half) {
        return 0;
    }
    const VuSpelling& vu = full ? kFullVu : kHalfVu;
    const qsizetype taken = full ? 1 : 2;
    const QChar next = i + taken < word.size() ? word[i + taken] : QChar();
    const QString voiced = half ? QString(QChar(kHalfVoicedMark)) : QString();
    for (int k = 0; k < 8; ++k) {
        if (next.unicode() == vu.small[k]) {
            out += QChar(vu.row[k]) + voiced;
            if (k >= kYaRowFrom) {
                out += next;
            }
            return taken + 1;
        }
    }
    out += QChar(vu.plainVu) + voiced;
    return taken;
}

QString BaRow(QStringView word) {
    QString out;
    out.reserve(word.size());
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype taken = AppendBaRow(word, i, out);
        if (taken == 0) {
            out += word[i];
            ++i;
        } else {
            i += taken;
        }
    }
    return out;
}

QString UnifiedWaveDashes(QStringView word) {
    QString out = word.toString();
    out.replace(QChar(kFullTilde), QChar(kWaveDash));
    return out;
}

}  // namespace

QString NotationRuleName(NotationRule rule) {
    switch (rule) {
        case NotationRule::LongVowel:
            return QStringLiteral("long-vowel");
        case NotationRule::Width:
            return QStringLiteral("width");
        case NotationRule::MiddleDot:
            return QStringLiteral("middle-dot");
        case NotationRule::Ellipsis:
            return QStringLiteral("ellipsis");
        case NotationRule::WaveDash:
            return QStringLiteral("wave-dash");
        case NotationRule::VuRow:
            return QStringLiteral("vu-row");
    }
    return QString();
}

QString NotationRuleCaption(NotationRule rule) {
    switch (rule) {
        case NotationRule::LongVowel:
            return QStringLiteral("語尾の長音符");
        case NotationRule::Width:
            return QStringLiteral("全角と半角");
        case NotationRule::MiddleDot:
            return QStringLiteral("中黒");
        case NotationRule::Ellipsis:
            return QStringLiteral("三点リーダー");
        case NotationRule::WaveDash:
            return QStringLiteral("波ダッシュ");
        case NotationRule::VuRow:
            return QStringLiteral("ヴとバ行");
    }
    return QString();
}

void SplitNotationWords(QStringView text, QList<NotationWord>& words) {
    qsizetype i = 0;
    while (i < text.size()) {
        const CharClass cls = ClassOf(text[i]);
        qsizetype end = i + 1;
        if (cls == CharClass::Kana) {
            end = KatakanaEnd(text, i);
            if (HasLetter(text.sliced(i, end - i))) {
                words.append({i, end - i, WordKind::Katakana});
            }
        } else if (cls == CharClass::Latin || cls == CharClass::Wave) {
            end = RunEnd(text, i, cls);
            words.append(
                {i, end - i, cls == CharClass::Latin ? WordKind::Latin : WordKind::WaveDash});
        } else if (IsPunctuation(cls)) {
            bool ellipsis = false;
            end = DotsEnd(text, i, ellipsis);
            if (ellipsis) {
                words.append({i, end - i, WordKind::Ellipsis});
            }
        }
        i = end;
    }
}

std::optional<QString> NotationKey(NotationRule rule, WordKind kind, QStringView word) {
    const bool katakana = kind == WordKind::Katakana;
    switch (rule) {
        case NotationRule::LongVowel:
            return katakana ? std::optional(WithoutFinalLongVowel(word)) : std::nullopt;
        case NotationRule::Width:
            return katakana                  ? std::optional(FullWidthKatakana(word))
                   : kind == WordKind::Latin ? std::optional(AsciiLatin(word))
                                             : std::nullopt;
        case NotationRule::MiddleDot:
            return katakana ? std::optional(WithoutMiddleDots(word)) : std::nullopt;
        case NotationRule::Ellipsis:
            // Every form of an ellipsis is one word spelled several ways.
            return kind == WordKind::Ellipsis ? std::optional(QString(QChar(kEllipsis)))
                                              : std::nullopt;
        case NotationRule::WaveDash:
            return kind == WordKind::WaveDash ? std::optional(UnifiedWaveDashes(word))
                                              : std::nullopt;
        case NotationRule::VuRow:
            return katakana ? std::optional(BaRow(word)) : std::nullopt;
    }
    return std::nullopt;
}
