#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The words of a translation as the notation report sees them, and the rules
// by which two spellings of one word may drift apart. A word is a run of one
// script: katakana (with ー, and single middle dots between katakana), Latin
// letters and digits (either width), an ellipsis, or a wave dash. Since the
// whole run is the word, different words that share a prefix never meet.

// The ways two spellings of a word differ, in the order the report lists them.
enum class NotationRule : int {
    LongVowel,  // a final ー on a katakana word: コンピュータ / コンピューター
    Width,      // half-width against full-width: ｶﾀｶﾅ / カタカナ, ＡＢＣ / ABC
    MiddleDot,  // a middle dot between katakana words: ゲーム・オーバー / ゲームオーバー
    Ellipsis,  // the form of an ellipsis: …… / ・・・ / ...
    WaveDash,  // 〜 / ～
    VuRow,     // ヴ-row against バ-row: ヴァイオリン / バイオリン
};

inline constexpr NotationRule kNotationRules[] = {
    NotationRule::LongVowel, NotationRule::Width,    NotationRule::MiddleDot,
    NotationRule::Ellipsis,  NotationRule::WaveDash, NotationRule::VuRow,
};

// "long-vowel", "width", "middle-dot", "ellipsis", "wave-dash", "vu-row".
QString NotationRuleName(NotationRule rule);
// The rule as the dialog names it ("長音符", ...).
QString NotationRuleCaption(NotationRule rule);

enum class WordKind : int { Katakana, Latin, Ellipsis, WaveDash };

// One word: where it stands in its text (UTF-16 units).
struct NotationWord {
    qsizetype start = 0;
    qsizetype length = 0;
    WordKind kind = WordKind::Katakana;

    bool operator==(const NotationWord&) const = default;
};

// The words of `text` from left to right, appended to `words` (which the
// caller may clear and reuse). A katakana run of ー alone is no word, nor is a
// lone period or middle dot.
void SplitNotationWords(QStringView text, QList<NotationWord>& words);

// The form of `word` (of kind `kind`) with the difference `rule` looks at taken
// out: two spellings with the same key differ only by that rule. None when the
// rule does not apply to words of that kind.
std::optional<QString> NotationKey(NotationRule rule, WordKind kind, QStringView word);
