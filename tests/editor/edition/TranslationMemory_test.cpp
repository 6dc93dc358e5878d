#include "TranslationMemory.h"
#include "Similarity.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

QList<MemoryOrigin> ThreeEditionsAndTmx() {
    return {{"Ashen", false}, {"Cinder", false}, {"Dusk", false}, {"old.tmx", true}};
}

MemorySource At(int origin, const char* file, int no) {
    return {origin, QString::fromLatin1(file), no};
}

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
    EXPECT_EQ(memory.PairCount(), 2);
    SuggestionQuery query;
    query.original = "Open the gate";
    query.exclude = At(0, "a.dat", 1);
    EXPECT_TRUE(memory.Suggest(query).isEmpty());
    query.exclude.reset();
    EXPECT_EQ(memory.Suggest(query), QList<Suggestion>({{100, "門を開けよ", At(0, "a.dat", 1)}}));
    query.original.clear();
    EXPECT_TRUE(memory.Suggest(query).isEmpty());
    query.original = "Open the door";
    query.minScore = 60;
    EXPECT_EQ(memory.Suggest(query).size(), 2);
}

// What every pair scores, the slow way: the index must find the same.
QList<Suggestion> BruteForce(const QList<MemoryPair>& pairs, const QString& text) {
    QList<Suggestion> all;
    for (const MemoryPair& pair : pairs) {
        const int score = SimilarityScore(text, pair.original);
        if (!pair.original.isEmpty() && score >= kMinSuggestionScore) {
            all.append({score, pair.translation, pair.source});
        }
    }
    std::sort(all.begin(), all.end(), [](const Suggestion& a, const Suggestion& b) {
        return std::make_tuple(-a.score, a.source.origin, a.source.file, a.source.no) <
               std::make_tuple(-b.score, b.source.origin, b.source.file, b.source.no);
    });
    QList<Suggestion> best;
    QSet<QString> seen;
    for (const Suggestion& s : all) {
        if (!seen.contains(s.text) && best.size() < kSuggestionLimit) {
            seen.insert(s.text);
            best.append(s);
        }
    }
    return best;
}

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

}  // namespace
