/*
 * Checks the suggestions of TranslationMemory, first against lists worked out by hand and then
 * against a plain scan of all pairs. Each test builds a memory from origins and pairs, fills in a
 * SuggestionQuery and compares the whole result, order included. The scan, BruteForce, states the
 * ranking rules in their simplest form, so a change to those rules has to be made there as well as
 * in the memory. Random texts come from generators with fixed seeds, so a failing query can be
 * repeated.
 */
#include "TranslationMemory.h"
#include "Similarity.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// A MemorySource names its origin by the position in this list: 0 to 2 are the editions and 3 is
// the TMX file.
QList<MemoryOrigin> ThreeEditionsAndTmx() {
    return {{"Ashen", false}, {"Cinder", false}, {"Dusk", false}, {"old.tmx", true}};
}

MemorySource At(int origin, const char* file, int no) {
    return {origin, QString::fromLatin1(file), no};
}

// Pairs are listed out of order so that nothing passes by insertion order. Scores can be followed
// by hand: "Ember Potions" differs by one letter in 13, and 12/13 gives 92; "Ambor Motion" has
// three of 12 letters changed, and 9/12 gives 75.
TEST(TranslationMemoryTest, OrdersByScoreThenEditionFileAndEntryWithTmxLast) {
    const QList<MemoryPair> pairs = {
        {"Ember Potion", "TMXの薬", {3, {}, 0}},
        {"Ember Potion", "残り火の薬", At(2, "b.dat", 4)},
        {"Ember Potion", "燃えさしの薬", At(1, "b.dat", 9)},
        {"Ember Potion", "火の薬", At(1, "a.dat", 7)},
        {"Ember Potions", "火の薬たち", At(0, "a.dat", 1)},
        {"Ember Potion", "火の薬", At(0, "z.dat", 3)},  // same text: kept once, best source
        {"Ambor Motion", "氷の薬", At(0, "a.dat", 2)},  // three edits: 75
        {"Totally else", "別物", At(0, "a.dat", 5)},
    };
    const TranslationMemory memory(ThreeEditionsAndTmx(), pairs);
    SuggestionQuery query;
    query.original = "Ember Potion";
    // Puts origin 1 before origin 0 among equal scores, but not before a better score. It also
    // decides which source a repeated text keeps: a.dat entry 7 of origin 1, not z.dat entry 3 of
    // origin 0.
    query.preferredOrigin = 1;  // editing in the second edition
    query.limit = 10;
    const QList<Suggestion> expected = {
        {100, "火の薬", At(1, "a.dat", 7)},     {100, "燃えさしの薬", At(1, "b.dat", 9)},
        {100, "残り火の薬", At(2, "b.dat", 4)}, {100, "TMXの薬", {3, {}, 0}},
        {92, "火の薬たち", At(0, "a.dat", 1)},  {75, "氷の薬", At(0, "a.dat", 2)},
    };
    EXPECT_EQ(memory.Suggest(query), expected);

    query.limit = 2;
    EXPECT_EQ(memory.Suggest(query), expected.mid(0, 2));
    // Without a preference the origins' own order: the first edition's same
    // text now wins over the second's.
    query.preferredOrigin = -1;
    query.limit = 1;
    EXPECT_EQ(memory.Suggest(query), QList<Suggestion>({{100, "火の薬", At(0, "z.dat", 3)}}));
}

TEST(TranslationMemoryTest, LeavesOutTheEditedEntryEmptyOriginalsAndLowScores) {
    const QList<MemoryPair> pairs = {
        {"Open the gate", "門を開けよ", At(0, "a.dat", 1)},
        {"", "空", At(0, "a.dat", 2)},
        {"Open the door", "扉を開けよ", At(0, "a.dat", 3)},   // 69: below 70
        {"Open the gates", "門を開けろ", At(5, "a.dat", 4)},  // no such origin
    };
    const TranslationMemory memory({{"Ashen", false}}, pairs);
    // Four pairs go in and two stay: the empty original and the pair whose origin 5 is not in the
    // list are dropped when the memory is built.
    EXPECT_EQ(memory.PairCount(), 2);
    SuggestionQuery query;
    query.original = "Open the gate";
    query.exclude = At(0, "a.dat", 1);
    // With its own entry excluded, the query has only "Open the door" left. Four of its 13 letters
    // differ, and 9/13 gives 69, just under the limit. "Open the gates" would score high enough
    // but was never taken in.
    EXPECT_TRUE(memory.Suggest(query).isEmpty());
    query.exclude.reset();
    EXPECT_EQ(memory.Suggest(query), QList<Suggestion>({{100, "門を開けよ", At(0, "a.dat", 1)}}));
    query.original.clear();
    EXPECT_TRUE(memory.Suggest(query).isEmpty());
    query.original = "Open the door";
    // With the limit lowered to 60, the pair that scored 69 joins the exact match.
    query.minScore = 60;
    EXPECT_EQ(memory.Suggest(query).size(), 2);
}

// What every pair scores, the slow way: the index must find the same.
QList<Suggestion> BruteForce(const QList<MemoryPair>& pairs, const SuggestionQuery& query) {
    QList<Suggestion> all;
    for (const MemoryPair& pair : pairs) {
        const int score = SimilarityScore(query.original, pair.original);
        if (!pair.original.isEmpty() && score >= query.minScore &&
            !(query.exclude && *query.exclude == pair.source)) {
            all.append({score, pair.translation, pair.source});
        }
    }
    // Gives the preferred origin a rank below 0, the smallest position. With no preference, -1, no
    // origin matches and the positions themselves are the order.
    const auto rank = [&](const Suggestion& s) {
        return s.source.origin == query.preferredOrigin ? -1 : s.source.origin;
    };
    // The score is negated to put the highest first while the other keys rise. Sources are
    // distinct within each list of pairs used here, so no two suggestions tie and the unstable
    // sort still gives one fixed order.
    std::sort(all.begin(), all.end(), [&](const Suggestion& a, const Suggestion& b) {
        return std::make_tuple(-a.score, rank(a), a.source.file, a.source.no) <
               std::make_tuple(-b.score, rank(b), b.source.file, b.source.no);
    });
    // Repeated texts are dropped only after sorting, so the first one met is the best source of
    // that text. Dropping them earlier could keep a worse score or a less preferred origin.
    QList<Suggestion> best;
    QSet<QString> seen;
    for (const Suggestion& s : all) {
        if (!seen.contains(s.text) && best.size() < query.limit) {
            seen.insert(s.text);
            best.append(s);
        }
    }
    return best;
}

QList<Suggestion> BruteForce(const QList<MemoryPair>& pairs, const QString& text) {
    SuggestionQuery query;
    query.original = text;
    return BruteForce(pairs, query);
}

// Makes zero to four edits. The position may equal the length: an insertion then appends, while a
// removal or replacement there changes nothing, so an edit can be without effect. A short base
// such as "a" can become empty.
QString Variant(QRandomGenerator& random, const QString& base) {
    // A few random edits, so that many texts score near the threshold.
    static const QString kUnits = QStringLiteral(u"aeoの火薬 x");
    QString text = base;
    const int edits = random.bounded(5);
    for (int e = 0; e < edits; ++e) {
        const int at = random.bounded(static_cast<int>(text.size()) + 1);
        const QChar unit = kUnits[random.bounded(static_cast<int>(kUnits.size()))];
        switch (random.bounded(3)) {
            case 0:
                text.insert(at, unit);
                break;
            case 1:
                text.remove(at, 1);
                break;
            default:
                if (at < text.size()) {
                    text[at] = unit;
                }
        }
    }
    return text;
}

// Short bases and few edits give many near matches, repeated letters and some empty originals,
// which both sides must leave out. With 3000 pairs drawing from 400 translations, the same text
// often comes from several sources, so the choice of the kept source is tested too.
TEST(TranslationMemoryTest, IndexFindsWhatAFullScanFinds) {
    const QStringList bases = {"a",
                               "ab",
                               "aa",
                               "aaa",
                               "abc",
                               "aaaa",
                               "火の薬",
                               "Ember Potion",
                               "Open the gate to the east",
                               "The dragon sleeps under the mountain of fire and ash."};
    QRandomGenerator random(2323);
    QList<MemoryPair> pairs;
    for (int i = 0; i < 3000; ++i) {
        const QString original = Variant(random, bases[random.bounded(int(bases.size()))]);
        pairs.append({original, QStringLiteral("訳%1").arg(random.bounded(400)),
                      At(random.bounded(2), i % 2 ? "a.dat" : "b.dat", i)});
    }
    const TranslationMemory memory({{"Ashen", false}, {"Cinder", false}}, pairs);
    for (int q = 0; q < 200; ++q) {
        SuggestionQuery query;
        query.original = Variant(random, bases[random.bounded(int(bases.size()))]);
        ASSERT_EQ(memory.Suggest(query), BruteForce(pairs, query.original))
            << query.original.toStdString();
    }
}

// Queries that lean on each shortcut of the index: repeated bigrams (counted
// as often as both texts hold them), surrogate pairs, Japanese, a text far
// longer than the others, exact copies with many translations (the score a
// newcomer needs rises to 100), the edited entry left out, other limits.
TEST(TranslationMemoryTest, ShortcutsFindWhatAFullScanFinds) {
    // 243 characters: 60 times four, and three more. The stored shorter copy has 203 and the query
    // cut by 20 has 223, so that query scores well against both, at 223/243 and 203/223.
    const QString kLong = QStringLiteral("長い文。").repeated(60) + QStringLiteral("終わり");
    const QList<MemoryPair> pairs = {
        {"aaaaaaaaaa", "十", At(0, "a.dat", 1)},
        {"aaaaabaaaa", "九と一", At(0, "a.dat", 2)},
        {"abababab", "交互", At(0, "a.dat", 3)},
        {"babababa", "逆", At(1, "a.dat", 4)},
        {"😀😀 smile 😀", "笑顔", At(0, "b.dat", 1)},
        {"😀😁 smile 😀", "笑顔2", At(1, "b.dat", 2)},
        {"火の薬を飲んだ", "drank", At(0, "c.dat", 1)},
        {"氷の薬を飲んだ", "drank ice", At(1, "c.dat", 1)},
        {kLong, "長文", At(0, "d.dat", 1)},
        {kLong.left(kLong.size() - 40), "短め", At(1, "d.dat", 1)},
        {"Ember Potion", "訳1", At(0, "e.dat", 1)},
        {"Ember Potion", "訳2", At(1, "e.dat", 2)},
        {"Ember Potion", "訳3", At(0, "e.dat", 3)},
        {"Ember Potion", "訳4", At(1, "e.dat", 4)},
        {"Ember Potion", "訳5", At(0, "e.dat", 5)},
        {"Ember Potion", "訳6", At(1, "e.dat", 6)},
        {"Ember Potions", "訳7", At(0, "e.dat", 7)},
        {"Amber Potion", "訳1", At(1, "e.dat", 8)},
    };
    const TranslationMemory memory({{"Ashen", false}, {"Cinder", false}}, pairs);
    struct Case {
        QString text;
        int preferred;
        std::optional<MemorySource> exclude;
        int limit;
        int minScore;
    };
    // In the case with limit 8, "Ember Potion" finds only seven texts: six at 100, 訳7 at 92, and
    // 訳1 of "Amber Potion" dropped as a repeat. The emoji used here share their first surrogate,
    // so they differ in one UTF-16 unit only. For "x" with score 0 allowed, pairs that have
    // nothing in common with the query must still be returned.
    const QList<Case> cases = {
        {"aaaaaaaaaa", -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {"aaaaaaaaa", -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {"abababab", 1, {}, kSuggestionLimit, kMinSuggestionScore},
        {"😀😀 smile 😀", -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {"😁😀 smile 😁", 1, {}, 2, 50},
        {"水の薬を飲んだ", -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {kLong, -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {kLong.left(kLong.size() - 20), -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {"Ember Potion", -1, {}, kSuggestionLimit, kMinSuggestionScore},
        {"Ember Potion", 1, At(1, "e.dat", 2), kSuggestionLimit, kMinSuggestionScore},
        {"Ember Potion", -1, {}, 8, kMinSuggestionScore},
        {"Ember Potions", 1, {}, 3, 90},
        {"Ember", -1, {}, 5, 30},
        {"x", -1, {}, 5, 0},
    };
    for (const Case& c : cases) {
        SuggestionQuery query;
        query.original = c.text;
        query.preferredOrigin = c.preferred;
        query.exclude = c.exclude;
        query.limit = c.limit;
        query.minScore = c.minScore;
        const QList<Suggestion> expected = BruteForce(pairs, query);
        EXPECT_EQ(memory.Suggest(query), expected) << c.text.toStdString();
        // Guards the comparison itself: two empty lists are equal and would prove nothing.
        EXPECT_FALSE(expected.isEmpty() && c.minScore <= kMinSuggestionScore && c.text != "x")
            << "a case that finds nothing tests little: " << c.text.toStdString();
    }
}

// A memory larger than one block of the index: candidates come from several.
TEST(TranslationMemoryTest, LargeMemoryFindsWhatAFullScanFinds) {
    // The original texts have 8 to 12 units from an alphabet of eight, so chance matches are
    // common even for unrelated texts.
    QRandomGenerator random(2324);
    static const QString kUnits = QStringLiteral(u"abcde の火");
    const auto text = [&](int length) {
        QString out;
        for (int i = 0; i < length; ++i) {
            out += kUnits[random.bounded(static_cast<int>(kUnits.size()))];
        }
        return out;
    };
    QList<MemoryPair> pairs;
    for (int i = 0; i < 140000; ++i) {
        pairs.append({text(8 + random.bounded(5)), QStringLiteral("訳%1").arg(i % 997),
                      At(random.bounded(2), "a.dat", i + 1)});
    }
    const TranslationMemory memory({{"Ashen", false}, {"Cinder", false}}, pairs);
    int found = 0;
    // Few queries, because BruteForce scores all 140000 pairs for each. Even ones vary a stored
    // original and are likely to find something; odd ones are wholly random.
    for (int q = 0; q < 12; ++q) {
        SuggestionQuery query;
        query.original = q % 2 ? text(10) : Variant(random, pairs[random.bounded(140000)].original);
        const QList<Suggestion> expected = BruteForce(pairs, query);
        ASSERT_EQ(memory.Suggest(query), expected) << query.original.toStdString();
        found += static_cast<int>(expected.size());
    }
    EXPECT_GT(found, 0) << "queries that find nothing test little";
}

}  // namespace
