#pragma once

#include "EntryBoxes.h"

#include <QHash>
#include <QString>

#include <utility>

class Reporter;
class TextSelection;

// The overflow check as the text selection dialog shows it: the open table's
// texts as they are being edited, against the text boxes of its work folder
// (the data file's folder), read once when the selection opens.
class SelectionOverflow {
  public:
    // Reads the boxes of the selection's work folder. A boxes file that does
    // not read is told through `reporter`, with its line, and then nothing is
    // measured.
    void Load(const TextSelection& selection, Reporter& reporter);
    // How far the current text of entry `position` is over its box ("12px /
    // 1行 超過"); empty when it fits, equals its original, or no box holds it.
    // Measured again whenever the text changed since it was last asked for.
    QString DetailOf(const TextSelection& selection, int position) const;
    // The boxes read at Load, for the views that draw a text in its box.
    const EntryBoxes& Boxes() const { return boxes_; }

  private:
    EntryBoxes boxes_;
    QString fileName_;
    // By position: the text last measured and its detail.
    mutable QHash<int, std::pair<QString, QString>> measured_;
};

// "テキストボックスの設定を読めません（はみ出しは調べません）:" and the
// file, line and reason, as the selection dialog tells it.
QString BoxesNotMeasuredText(const QString& unreadable);
