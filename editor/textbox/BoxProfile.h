#pragma once

#include <QList>
#include <QMap>
#include <QString>

// One text box of the game: which entries of which data files it holds, how
// their text is measured (a font at a pixel size, or a glyph-width table) and
// how much it holds.
struct BoxProfile {
    // Glob on the data file's name ("0003-*.dat"), matched without case.
    QString files;
    // Entry numbers (1-based, both ends included); 0 and 0 for every entry.
    int firstEntry = 0;
    int lastEntry = 0;
    // A TrueType/OpenType file and its pixel size, or else a width table and
    // the width of a character it does not list. Paths are relative to the
    // work folder, or absolute.
    QString font;
    int size = 0;
    QString widths;
    int defaultWidth = 0;
    // The box: its width in pixels, how many lines it shows, and whether the
    // game breaks long lines itself.
    int width = 0;
    int lines = 0;
    bool wraps = false;
    // Width of a printf conversion ("%s") or a control code wherever it stands.
    QMap<QString, int> fixed;

    bool HasEntryRange() const { return firstEntry > 0; }
    bool UsesFont() const { return !font.isEmpty(); }
    // True when the box holds entry `entryNo` of the file named `fileName`.
    bool Matches(const QString& fileName, int entryNo) const;
    // The two halves of Matches: the file's name against the glob (the costly
    // half, worth doing once a file), and the entry against the range.
    bool MatchesFile(const QString& fileName) const;
    bool HoldsEntry(int entryNo) const {
        return !HasEntryRange() || (entryNo >= firstEntry && entryNo <= lastEntry);
    }
    friend bool operator==(const BoxProfile&, const BoxProfile&) = default;
};

// The first box of `boxes` that holds the entry, or nullptr.
const BoxProfile* FindBox(const QList<BoxProfile>& boxes, const QString& fileName, int entryNo);
