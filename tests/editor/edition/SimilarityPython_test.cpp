/*
 * Compares the editor's edit distance and score with Python's Levenshtein module over fixed and
 * random pairs. The pairs go to one Python run as JSON lists of UTF-16 units, and the distances
 * come back one to a line in the same order. The expected score is worked out here from Python's
 * distance. If the module is missing, that test is skipped; the second test needs no Python and
 * checks the largest distance a score allows.
 */
#include "DebianPython.h"
#include "Similarity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Each UTF-16 unit becomes one Python character (a lone surrogate included),
// so Python measures units as the editor does.
const QString kDistances = QStringLiteral(R"(
import json, sys, Levenshtein
for a, b in json.load(sys.stdin):
    print(Levenshtein.distance(''.join(map(chr, a)), ''.join(map(chr, b))))
)");

// Numbers pass through JSON unchanged, which a lone surrogate inside a string might not. U+1F600
// goes out as 55357 and 56832.
QJsonArray Units(const QString& text) {
    QJsonArray units;
    for (const QChar c : text) {
        units.append(c.unicode());
    }
    return units;
}

QString RandomText(QRandomGenerator& random, int maxLength) {
    // Few letters, so texts come out alike; kana and a surrogate pair among them.
    static const QString kAlphabet = QStringLiteral(u"abcアイウ火の \U0001F600");
    QString text;
    // bounded() leaves out its upper end, so the + 1 lets maxLength itself come up.
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i) {
        // Picks single units, so it can take one half of the surrogate pair and lone halves turn
        // up among the texts.
        text += kAlphabet[random.bounded(static_cast<int>(kAlphabet.size()))];
    }
    return text;
}

QList<std::pair<QString, QString>> Cases() {
    // Eight units times 120 make 960. The edited copy has one unit replaced and two inserted, so
    // its distance is at most 3 however long the texts are.
    const QString longText = QStringLiteral("炎の薬を使った。").repeated(120);
    QString longEdited = longText;
    longEdited[500] = u'氷';
    longEdited.insert(30, QStringLiteral("ab"));
    QList<std::pair<QString, QString>> cases = {
        {"", ""},
        {"", "abc"},
        {"Ember Potion", "Ember Potions"},
        {"kitten", "sitting"},
        {QStringLiteral("炎の薬"), QStringLiteral("氷の薬")},
        {QStringLiteral("ポーションを使った"), QStringLiteral("ポーションを使う")},
        {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F601")},  // one unit apart
        {QStringLiteral("x\U0001F600y"), QStringLiteral("xy")},
        {QString(QChar(0xD83D)), QStringLiteral("\U0001F600")},  // a lone half
        {longText, longEdited},
        {longText, QString()},
        {longText, longText.left(700)},
    };
    QRandomGenerator random(23);
    for (int i = 0; i < 300; ++i) {
        cases.append({RandomText(random, 24), RandomText(random, 24)});
    }
    return cases;
}

TEST(SimilarityPythonTest, ScoresMatchPythonLevenshtein) {
    const QString missing = debianpython::MissingModule(QStringLiteral("Levenshtein"));
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    const QList<std::pair<QString, QString>> cases = Cases();
    QJsonArray input;
    for (const auto& [a, b] : cases) {
        input.append(QJsonArray{Units(a), Units(b)});
    }
    QString error;
    const std::optional<QByteArray> out =
        debianpython::Run(kDistances, {}, QJsonDocument(input).toJson(), &error);
    ASSERT_TRUE(out) << error.toStdString();
    const QList<QByteArray> lines = out->trimmed().split('\n');
    // Answers are matched to pairs by position alone, so a missing or extra line would shift the
    // rest, and too few would be read past the end.
    ASSERT_EQ(lines.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const auto& [a, b] = cases[i];
        const int expected = lines[i].toInt();
        const int longest = static_cast<int>(std::max(a.size(), b.size()));
        // Two empty texts count as equal, which also avoids dividing by zero. The division rounds
        // down: "kitten" and "sitting" have distance 3 over 7 units, and 400 / 7 gives 57.
        const int score = longest == 0 ? 100 : (100 * (longest - expected)) / longest;
        SCOPED_TRACE(testing::Message()
                     << "case " << i << ": " << a.toStdString() << " / " << b.toStdString());
        EXPECT_EQ(LevenshteinDistance(a, b), expected);
        EXPECT_EQ(SimilarityScore(a, b), score);
        // The banded form gives the distance up to its limit and only "more"
        // beyond it.
        for (const int limit : {0, 1, 2, 5, expected - 1, expected, expected + 3}) {
            const int within = LevenshteinDistanceWithin(a, b, limit);
            if (expected <= limit) {
                EXPECT_EQ(within, expected) << "limit " << limit;
            } else {
                EXPECT_GT(within, limit) << "limit " << limit;
            }
        }
    }
}

TEST(SimilarityTest, MaxDistanceKeepsTheScore) {
    for (int longest = 1; longest <= 300; ++longest) {
        for (const int minScore : {0, 50, 70, 99, 100}) {
            // d must be the largest distance that still reaches minScore. For longest 7 and
            // minScore 50 it is 3: 400 / 7 gives 57, while a distance of 4 gives 300 / 7, which is
            // 42.
            const int d = MaxDistanceForScore(longest, minScore);
            EXPECT_GE((100 * (longest - d)) / longest, minScore) << longest << " " << minScore;
            // When d equals longest, as for minScore 0, no larger distance is left to test.
            if (d < longest) {
                EXPECT_LT((100 * (longest - d - 1)) / longest, minScore)
                    << longest << " " << minScore;
            }
        }
    }
}

}  // namespace
