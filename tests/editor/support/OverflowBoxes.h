#pragma once

#include "WorkFolderFixture.h"

// A text box measured by a width table, so that widths are exact: every
// character 10 px, "W" 30; 50 px wide, two lines, wrapped by the game, for
// entries 1-4 of the data files "0001-*.dat" only.
namespace fixture {

inline constexpr char kBoxesJson[] =
    R"({"version": 1, "boxes": [{"files": "0001-*.dat", "entries": "1-4",
        "widths": "widths.csv", "default-width": 10, "width": 50, "lines": 2,
        "wraps": true}]})";

// Writes the boxes file and its width table into the current folder.
inline void WriteTestBoxes() {
    WriteFile(QStringLiteral("widths.csv"), "U+0057,30\n");
    WriteFile(QStringLiteral("lorewright-boxes.json"), kBoxesJson);
}

}  // namespace fixture
