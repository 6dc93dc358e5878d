#pragma once

#include "BoxProfileFile.h"
#include "EntryBoxes.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The overflow check: a changed text that runs out of its entry's text box,
// laid out as the game lays it out. It needs the work folder's boxes, the data
// file's name and the entry's number, which CheckText does not have; one
// EntryBoxes serves a whole pass (its fonts are read once).

// How far entry `position` (0-based) of the data file `fileName` is over its
// box ("12px / 1行 超過"); empty when the text equals its original, no box
// holds the entry, its font does not read, or it fits.
QString OverflowOf(const EntryBoxes& boxes, const QString& fileName, int position,
                   const QString& original, const QString& current);

// "テキストボックスからはみ出しています (12px 超過)": the kind with its detail,
// as a problem is listed.
QString OverflowProblemText(const QString& detail);

struct EntryOverflow {
    int position = 0;  // 0-based
    QString detail;    // as OverflowOf says it
};

// The changed entries of `current` that overflow, in entry order; nothing
// when the tables' counts differ. Measured on the pool's threads. Why a box
// that may hold the file's entries could not measure (its font or width table
// does not read) is added to `unmeasured` when given.
QList<EntryOverflow> CheckOverflow(const EntryBoxes& boxes, const QString& fileName,
                                   const TextTable& original, const TextTable& current,
                                   QStringList* unmeasured = nullptr);

// "DIR/lorewright-boxes.json:LINE: REASON" (no line for a bad field) for a
// boxes file that does not read.
QString BoxesUnreadableText(const QString& workFolder, const BoxProfileRead& read);
