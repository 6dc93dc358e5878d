/*
 * Measures how many single-unit edits separate two texts and turns that count into a percentage.
 * Both distance functions fill the classic edit table one row at a time, the banded one giving up
 * early. A caller with a minimum score can turn it into a distance limit and pass that to the
 * banded function, so that hopeless pairs cost little.
 */
#include "Similarity.h"

#include <algorithm>
#include <vector>

int LevenshteinDistance(const QString& a, const QString& b) {
    const QString& shorter = a.size() <= b.size() ? a : b;
    const QString& longer = a.size() <= b.size() ? b : a;
    // One row over the shorter text: memory stays linear in the shorter one.
    std::vector<int> row(static_cast<size_t>(shorter.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j) {
        row[j] = static_cast<int>(j);
    }
    for (qsizetype i = 0; i < longer.size(); ++i) {
        // Holds the up-left cell of the previous row, saved before row[0] is overwritten.
        int diagonal = row[0];
        row[0] = static_cast<int>(i) + 1;
        const QChar unit = longer[i];
        for (qsizetype j = 0; j < shorter.size(); ++j) {
            const int above = row[static_cast<size_t>(j) + 1];
            const int substitute = diagonal + (shorter[j] == unit ? 0 : 1);
            row[static_cast<size_t>(j) + 1] =
                std::min({above + 1, row[static_cast<size_t>(j)] + 1, substitute});
            diagonal = above;
        }
    }
    return row.back();
}

int SimilarityScore(const QString& a, const QString& b) {
    const qsizetype longest = std::max(a.size(), b.size());
    if (longest == 0) {
        return kFullScore;
    }
    // Three edits over seven units give 100 * 4 / 7 = 57.
    const qsizetype distance = LevenshteinDistance(a, b);
    // floor(100 * (1 - d / n)) in integers: (100 * (n - d)) / n rounds down.
    return static_cast<int>((kFullScore * (longest - distance)) / longest);
}

int LevenshteinDistanceWithin(QStringView a, QStringView b, int limit) {
    const QStringView shorter = a.size() <= b.size() ? a : b;
    const QStringView longer = a.size() <= b.size() ? b : a;
    const int n = static_cast<int>(shorter.size());
    const int m = static_cast<int>(longer.size());
    // Each surplus unit of the longer text costs an edit, so the length gap is a lower bound.
    // Passing this test also keeps the final cell, row[n], inside the last band.
    if (limit < 0 || m - n > limit) {
        return limit + 1;
    }
    const int over = limit + 1;
    // row[j]: distance of longer[0, i) to shorter[0, j); cells outside the band
    // hold `over`, which is as good as infinite here.
    std::vector<int> row(static_cast<size_t>(n) + 1, over);
    for (int j = 0; j <= std::min(n, limit); ++j) {
        row[static_cast<size_t>(j)] = j;
    }
    for (int i = 1; i <= m; ++i) {
        const int from = std::max(1, i - limit);
        const int to = std::min(n, i + limit);
        int diagonal = row[static_cast<size_t>(from - 1)];
        // Column 0 costs i deletions while the band touches it; later the cell left of the band
        // must not lend its stale value.
        row[static_cast<size_t>(from - 1)] = from - 1 == 0 && i <= limit ? i : over;
        int best = row[static_cast<size_t>(from - 1)];
        const QChar unit = longer[i - 1];
        for (int j = from; j <= to; ++j) {
            const int above = row[static_cast<size_t>(j)];
            const int value = std::min({above + 1, row[static_cast<size_t>(j) - 1] + 1,
                                        diagonal + (shorter[j - 1] == unit ? 0 : 1)});
            diagonal = above;
            row[static_cast<size_t>(j)] = std::min(value, over);
            best = std::min(best, row[static_cast<size_t>(j)]);
        }
        if (to < n) {
            row[static_cast<size_t>(to) + 1] = over;  // the band's right edge moves on
        }
        // Later rows build on this one and costs never fall, so the result cannot come back under
        // the limit.
        if (best > limit) {
            return over;
        }
    }
    return row[static_cast<size_t>(n)];
}

int MaxDistanceForScore(int longest, int minScore) {
    // score >= minScore  <=>  100 * (n - d) >= minScore * n  (integer floor kept)
    if (longest <= 0) {
        return 0;
    }
    // Rounds the required matching part up: for 10 units and score 75, (750 + 99) / 100 = 8, so 2
    // edits are allowed.
    return longest - (minScore * longest + kFullScore - 1) / kFullScore;
}
