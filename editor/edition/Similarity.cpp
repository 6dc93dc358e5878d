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
    const qsizetype distance = LevenshteinDistance(a, b);
    // floor(100 * (1 - d / n)) in integers: (100 * (n - d)) / n rounds down.
    return static_cast<int>((kFullScore * (longest - distance)) / longest);
}
