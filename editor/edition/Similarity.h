#pragma once

#include <QString>
#include <QStringView>

// How alike two texts are, as translation memories score them: over UTF-16
// units, d is the Levenshtein distance (insert, delete, substitute, each 1) and
// the score is floor(100 * (1 - d / max(len a, len b))). Only identical texts
// score 100; two empty texts are identical.

inline constexpr int kFullScore = 100;

int LevenshteinDistance(const QString& a, const QString& b);
int SimilarityScore(const QString& a, const QString& b);

// The distance when it is at most `limit`, else any value above `limit`. Only
// the diagonal band of width 2 * limit + 1 is computed, and the walk stops as
// soon as every cell of a row exceeds the limit: what makes the memory's
// candidate checks cheap.
int LevenshteinDistanceWithin(QStringView a, QStringView b, int limit);

// The largest distance that still gives `minScore` for texts whose longer one
// has `longest` units.
int MaxDistanceForScore(int longest, int minScore);
