/*
 * Pins the edit distance, in both directions, and the 0 to 100 score for a few pairs worked out by
 * hand over UTF-16 units.
 */
#include "Similarity.h"

#include <gtest/gtest.h>

namespace {

struct ScoreCase {
    const char16_t* a;
    const char16_t* b;
    int distance;
    int score;
};

TEST(SimilarityTest, DistanceAndScoreOverUtf16Units) {
    // The score is measured against the longer text and rounded down: "Ember Potions" has 13
    // units, so one edit gives 1200 / 13, which is 92.
    const ScoreCase cases[] = {
        {u"", u"", 0, 100},
        {u"abc", u"", 3, 0},
        {u"kitten", u"sitting", 3, 57},  // 100 * 4/7 = 57.1
        {u"Ember Potion", u"Ember Potions", 1, 92},
        {u"火の薬", u"火の薬", 0, 100},
        {u"火の薬", u"水の薬", 1, 66},  // floor(66.67)
        {u"\U0001F600x", u"x", 2, 33},  // a surrogate pair is two units
    };
    for (const ScoreCase& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(LevenshteinDistance(a, b), c.distance) << a.toStdString();
        EXPECT_EQ(LevenshteinDistance(b, a), c.distance) << a.toStdString();
        EXPECT_EQ(SimilarityScore(a, b), c.score) << a.toStdString();
    }
}

}  // namespace
