#pragma once

#include <QString>

// How alike two texts are, as translation memories score them: over UTF-16
// units, d is the Levenshtein distance (insert, delete, substitute, each 1) and
// the score is floor(100 * (1 - d / max(len a, len b))). Only identical texts
// score 100; two empty texts are identical.

inline constexpr int kFullScore = 100;

int LevenshteinDistance(const QString& a, const QString& b);
int SimilarityScore(const QString& a, const QString& b);
