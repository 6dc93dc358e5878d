/*
 * Holds the fixed UTF-16 texts for the demonstration tables as two separate lists, one per
 * language. Each list is built when its function is first called and then kept until the program
 * ends, so callers share one unchanging list by reference. The lists are independent: they differ
 * in length and order, so an index in one does not give the translation in the other.
 */
#include "DemoTexts.h"

namespace lwdemo {

// Each character here is one UTF-16 unit below 0x100; the é of one line (0xE9) is the only one
// outside ASCII.
const std::vector<std::u16string>& LatinLines() {
    static const std::vector<std::u16string> lines = {
        u"Welcome to Emberfall, traveller.",
        u"The gate is closed until dawn.",
        u"Bring me three frost lilies and I shall teach you the rune.",
        u"You found a Silver Key.",
        u"Not enough gold.",
        u"Save your journey?",
        u"The crown remembers every oath.",
        u"Attack",
        u"Defend",
        u"Flee",
        u"Items",
        u"Equipment",
        u"Magic",
        u"Status",
        u"A cold wind rises from the north.",
        u"The ferryman asks for a single coin.",
        u"Your party rests at the inn. HP and MP restored.",
        u"Level up!",
        u"New spell learned: Ember Lance.",
        u"The door is locked.",
        u"Quest complete: The Lost Caravan",
        u"Talk to the elder in Ashford.",
        u"Options",
        u"Music volume",
        u"Sound volume",
        u"Text speed",
        u"Really quit the game?",
        u"Yes",
        u"No",
        u"Café du Givre",
        u"Sir Aldric: Stand fast!",
        u"Mira: I can see the lights of the city.",
        u"The bridge collapsed behind you.",
        u"A chest! It holds 120 gold.",
        u"Poisoned!",
        u"Continue",
        u"New Game",
        u"Load Game",
        u"Chapter 1: The Ashen Road",
        u"Chapter 2: Beyond the Frost Gate",
    };
    return lines;
}

// Index 2 is the silver key line here but the frost lilies line in LatinLines, which has its key
// line at index 3. ASCII letters and digits (HP, 120) stand among the Japanese characters.
const std::vector<std::u16string>& JapaneseLines() {
    static const std::vector<std::u16string> lines = {
        u"エンバーフォールへようこそ、旅の方。",
        u"門は夜明けまで閉ざされている。",
        u"銀の鍵を手に入れた。",
        u"ゴールドが足りない。",
        u"冒険を記録しますか？",
        u"王冠はすべての誓いを覚えている。",
        u"たたかう",
        u"ぼうぎょ",
        u"にげる",
        u"どうぐ",
        u"そうび",
        u"まほう",
        u"北から冷たい風が吹いてくる。",
        u"宿屋で休んだ。HPとMPが回復した。",
        u"レベルが上がった！",
        u"扉には鍵がかかっている。",
        u"アッシュフォードの長老に話しかけよう。",
        u"ゲームを終了しますか？",
        u"はい",
        u"いいえ",
        u"騎士アルドリック「持ちこたえろ！」",
        u"ミラ「街の灯りが見えるわ。」",
        u"宝箱だ！120ゴールドが入っていた。",
        u"第1章　灰の道",
        u"第2章　霜の門の彼方へ",
    };
    return lines;
}

}  // namespace lwdemo
