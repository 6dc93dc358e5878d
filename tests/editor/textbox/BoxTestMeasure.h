/*
 * Supplies the measurer and the box that the layout and wrap tests share, with exact widths that
 * need no font.
 */
#pragma once

#include "BoxMeasurer.h"
#include "BoxProfile.h"
#include "GlyphWidthTable.h"

#include <memory>

// Every character 10px wide, so a box of N0px holds N characters.
inline constexpr int kCharWidth = 10;

inline BoxMeasurer TenPixelMeasurer() {
    QString error;
    int line = 0;
    // The table is parsed from no rows at all, so each character falls back to the default width,
    // kCharWidth.
    return BoxMeasurer(std::make_shared<const GlyphWidthTable>(
                           *GlyphWidthTable::Parse({}, kCharWidth, error, line)),
                       {});
}

inline BoxProfile CharacterBox(int characters, int lines, bool wraps) {
    BoxProfile box;
    box.files = u"*"_qs;
    box.widths = u"w.csv"_qs;
    box.defaultWidth = kCharWidth;
    box.width = characters * kCharWidth;
    box.lines = lines;
    box.wraps = wraps;
    return box;
}
