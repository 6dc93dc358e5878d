#include "OriginalMatcher.h"
#include "Similarity.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QString RandomText(std::mt19937& random, int maxLength) {
    // A small alphabet makes near texts common.
    const QString alphabet = QStringLiteral("abcあい ");
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    QString text;
    for (int i = 0; i < length; ++i) {
        text += alphabet[std::uniform_int_distribution<int>(0, alphabet.size() - 1)(random)];
    }
    return text;
}

TEST(BoundedDistanceTest, AgreesWithTheFullDistanceUpToTheLimit) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const QString a = RandomText(random, 14);
        const QString b = RandomText(random, 14);
        const int limit = std::uniform_int_distribution<int>(0, 8)(random);
        const int full = LevenshteinDistance(a, b);
        ASSERT_EQ(BoundedDistance(a, b, limit), std::min(full, limit + 1))
            << a.toStdString() << " / " << b.toStdString() << " limit " << limit;
    }
}

// The index must find exactly what scoring every text would find.
TEST(OriginalMatcherTest, FindsWhatAFullScanFinds) {
    std::mt19937 random(11);
    QStringList texts;
    for (int i = 0; i < 300; ++i) {
        texts.append(RandomText(random, 24));
    }
    const OriginalMatcher matcher(texts);
    for (int round = 0; round < 300; ++round) {
        QString query = texts[std::uniform_int_distribution<int>(0, texts.size() - 1)(random)];
        if (!query.isEmpty()) {
            query[std::uniform_int_distribution<int>(0, query.size() - 1)(random)] = u'z';
        }
        for (int minScore : {50, 80}) {
            int bestIndex = -1;
            int bestScore = 0;
            for (int i = 0; i < texts.size(); ++i) {
                const int score = SimilarityScore(query, texts[i]);
                if (texts[i] != query && score >= minScore && score > bestScore) {
                    bestIndex = i;
                    bestScore = score;
                }
            }
            const OriginalMatcher::Match match = matcher.Best(query, minScore);
            ASSERT_EQ(match.index, bestIndex) << query.toStdString() << " at " << minScore;
            ASSERT_EQ(match.score, bestScore);
        }
    }
}

}  // namespace
