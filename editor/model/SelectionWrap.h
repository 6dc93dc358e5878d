#pragma once

#include "TextSelection.h"

#include <QList>
#include <QString>

class EntryBoxes;

// 改行を整える for rows of the text selection dialog: the chosen entries'
// texts wrapped in their boxes in memory, as one undo step.

struct SelectionWrap {
    EditOutcome edit;       // the step taken (nothing when no text changed)
    QList<int> unfit;       // 1-based entries the box cannot hold however they break
    QList<int> unstorable;  // 1-based entries whose wrapped text the file cannot hold
    int boxed = 0;          // how many of the chosen entries have a box
    QString problem;        // why nothing could be wrapped (boxes or a font unreadable)
};

// Wraps the texts of entries `numbers` (1-based) of `selection` in their boxes
// of `boxes`. New breaks take the text's own form, else the one a typed break
// takes. Entries without a box are passed over.
SelectionWrap WrapSelectionEntries(TextSelection& selection, const QList<int>& numbers,
                                   const EntryBoxes& boxes);

// What to tell after a wrap of rows: the problem, that no chosen text has a
// box, or which texts still do not fit or could not be stored; empty when
// every text fits. (A refusal of the step is the dialog's to show, as for any
// edit.)
QString SelectionWrapMessage(const SelectionWrap& wrap);
