#pragma once

#include "TextMeasure.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <memory>

// Measures lines for one box: runs of text with the box's font or width
// table, and each printf conversion or control code the box gives a fixed
// width as that width, wherever it stands. A conversion or control code the
// box does not list is measured as the characters it is written with.
class BoxMeasurer {
  public:
    BoxMeasurer(std::shared_ptr<const TextMeasure> measure, QMap<QString, int> fixed)
        : measure_(std::move(measure)), fixed_(std::move(fixed)) {}

    // Width of a line without breaks, in whole pixels.
    int LineWidth(QStringView line) const;
    // Each unit's advance in a line, as TextMeasure::AddUnitAdvances gives
    // them, a fixed code's width at its first unit; zeros `advances` first.
    void UnitAdvances(QStringView line, int* advances) const;

  private:
    // Length of the fixed-width code at `at`, 0 when none starts there;
    // `width` gets its width.
    qsizetype FixedCodeAt(QStringView line, qsizetype at, int& width) const;

    std::shared_ptr<const TextMeasure> measure_;
    QMap<QString, int> fixed_;
};

// Control codes the game acts on: C0 without TAB, LF and CR, then DEL and C1.
bool IsControlCode(char16_t unit);
