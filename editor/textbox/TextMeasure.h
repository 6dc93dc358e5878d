#pragma once

#include <QStringView>

// Measures a run of text without breaks in whole pixels, as the game draws it.
// Implementations are safe to use from several threads at once.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual int Width(QStringView run) const = 0;
    // Adds each cluster's advance, as Width sums them, at the cluster's first
    // unit of `run` in `advances` (run.size() entries). A layout estimates
    // line widths from them and measures only the lines it keeps.
    virtual void AddUnitAdvances(QStringView run, int* advances) const = 0;
};
