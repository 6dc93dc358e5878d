#pragma once

#include <QStringView>

// Measures a run of text without breaks in whole pixels, as the game draws it.
// Implementations are safe to use from several threads at once.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual int Width(QStringView run) const = 0;
};
