/*
 * Checks two shortcuts of near-text search against plainer, slower ways to the same answer: the
 * distance that may stop at a limit against the full one, and the index's best match against a
 * loop that scores every text. Inputs are random but come from fixed seeds, so a failure can be
 * run again. For each kind of text one matcher is built, then asked with edited copies of its own
 * texts at two score thresholds.
 */
#include "OriginalMatcher.h"
#include "Similarity.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The length runs from 0 to maxLength inclusive, so empty texts come up too.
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
        // Both sides are capped at limit + 1, because past the limit the bounded form need only
        // return something larger. With limit 2 and a full distance of 5, a result of 3, 4 or 5
        // passes, while 2 fails.
        ASSERT_EQ(std::min(LevenshteinDistanceWithin(a, b, limit), limit + 1),
                  std::min(full, limit + 1))
            << a.toStdString() << " / " << b.toStdString() << " limit " << limit;
    }
}

// The index must find exactly what scoring every text would find: short texts
// of a small alphabet, where trigrams say little, and long ones built from a
// few stock words, as a game's lines are, queried with a few edits or none
// near at all.
TEST(OriginalMatcherTest, FindsWhatAFullScanFinds) {
    struct Case {
        const char* name;
        int texts;
        std::function<QString(std::mt19937&)> make;
        int maxEdits;
    };
    const QStringList words = {QStringLiteral("the "),  QStringLiteral("ember "),
                               QStringLiteral("gate "), QStringLiteral("剣の"),
                               QStringLiteral("hero "), QStringLiteral("falls ")};
    auto phrase = [&](std::mt19937& random) {
        QString text;
        for (int n = std::uniform_int_distribution<int>(2, 14)(random); n > 0; --n) {
            text += words[std::uniform_int_distribution<int>(0, words.size() - 1)(random)];
        }
        return text;
    };
    const Case cases[] = {
        {"short", 300, [](std::mt19937& random) { return RandomText(random, 24); }, 1},
        {"stock phrases", 400, phrase, 12},
    };
    for (const Case& c : cases) {
        std::mt19937 random(11);
        QStringList texts;
        for (int i = 0; i < c.texts; ++i) {
            texts.append(c.make(random));
        }
        const OriginalMatcher matcher(texts);
        for (int round = 0; round < 300; ++round) {
            // Rounds 9, 19 and so on ask with a fresh text that need not be near anything stored;
            // the others start from a stored text, so a good match is likely.
            QString query =
                round % 10 == 9
                    ? c.make(random)
                    : texts[std::uniform_int_distribution<int>(0, texts.size() - 1)(random)];
            const int edits = std::uniform_int_distribution<int>(1, c.maxEdits)(random);
            // Emptiness is checked before each edit, since removals can use up the query and the
            // range 0 to size - 1 would then be invalid.
            for (int e = 0; e < edits && !query.isEmpty(); ++e) {
                const int at = std::uniform_int_distribution<int>(0, query.size() - 1)(random);
                switch (random() % 3) {
                    case 0:
                        // Neither z nor y occurs in the stored texts, so a replacement or an
                        // insertion brings in a unit that none of them holds.
                        query[at] = u'z';
                        break;
                    case 1:
                        query.remove(at, 1);
                        break;
                    default:
                        query.insert(at, u'y');
                        break;
                }
            }
            for (int minScore : {50, 80}) {
                int bestIndex = -1;
                int bestScore = 0;
                for (int i = 0; i < texts.size(); ++i) {
                    const int score = SimilarityScore(query, texts[i]);
                    // The strict > keeps the lowest index among equal scores, so the index must
                    // break ties the same way. A text equal to the query is passed over. If
                    // nothing reaches minScore, the expected answer is index -1 with score 0.
                    if (texts[i] != query && score >= minScore && score > bestScore) {
                        bestIndex = i;
                        bestScore = score;
                    }
                }
                const OriginalMatcher::Match match = matcher.Best(query, minScore);
                ASSERT_EQ(match.index, bestIndex)
                    << c.name << ": " << query.toStdString() << " at " << minScore;
                ASSERT_EQ(match.score, bestScore) << c.name;
            }
        }
    }
}

}  // namespace
