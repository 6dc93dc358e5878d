#pragma once

#include "EditionReplace.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class EntryBoxes;
class Reporter;

// 改行を整える over a work folder: each text that has a box gets its line
// breaks where the box needs them (WrapText), the files with a change then
// written as one "wrap" operation of the history of bulk operations. Only
// the translator's work is wrapped: texts that differ from their original,
// or every text of a file without a usable original. State files are left
// alone.

struct WrapEntry {
    QString file;
    int number = 0;  // 1-based
};

// What a wrap would do, worked out from the files as they are on disk.
struct WrapPlan {
    QList<ReplaceChange> changed;  // in file name order, then entry order
    QList<ReplaceSkip> skipped;    // wrapped texts a file could not hold
    QList<WrapEntry> unfit;        // texts the box cannot hold however they break
    QStringList files;             // the files with a change
    QList<TextTable> tables;       // their new tables, in the order of `files`
    QStringList unreadable;        // data files that did not read
    QStringList boxErrors;         // fonts or width tables that did not read
};

// Wraps the texts of `files` (data file names in `folder`; all its data files
// when empty) in the boxes of `boxes`. Entries without a box are passed over,
// and so are those whose box's font does not read (named in boxErrors).
WrapPlan PlanWrap(const QString& folder, const EntryBoxes& boxes,
                  const QStringList& files = QStringList());

// Records the plan's files as one "wrap" operation, then writes each whole as
// ApplyReplace does; Replaced means written.
ReplaceOutcome ApplyWrap(const QString& folder, const WrapPlan& plan, Reporter* reporter = nullptr);
