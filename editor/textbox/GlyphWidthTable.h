#pragma once

#include "TextMeasure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The widths of a bitmap font: a CSV of `U+XXXX[-U+YYYY],width` lines (blank
// lines and lines starting with '#' are skipped); a character the table does
// not list is `defaultWidth` wide. No shaping: a run is the sum of its
// characters, a surrogate pair counting as the one character it encodes.
class GlyphWidthTable : public TextMeasure {
  public:
    struct Range {
        char32_t first = 0;
        char32_t last = 0;
        int width = 0;
    };

    // The table of `bytes`, or nullopt with the first bad line in `error`
    // (1-based line number in `line`).
    static std::optional<GlyphWidthTable> Parse(const QByteArray& bytes, int defaultWidth,
                                                QString& error, int& line);

    int Width(QStringView run) const override;
    void AddUnitAdvances(QStringView run, int* advances) const override;
    int CharacterWidth(char32_t c) const;

  private:
    QList<Range> ranges_;  // sorted by first, not overlapping
    int defaultWidth_ = 0;
};
