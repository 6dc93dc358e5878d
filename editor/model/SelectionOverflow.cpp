/*
 * Measures the open table's current texts against the text boxes of the data file's folder. Load
 * reads the boxes and forgets earlier measurements, and DetailOf measures an entry only when its
 * text differs from the one last measured.
 */
#include "SelectionOverflow.h"

#include "OverflowCheck.h"
#include "Reporter.h"
#include "TextSelection.h"

#include <QFileInfo>

void SelectionOverflow::Load(const TextSelection& selection, Reporter& reporter) {
    const QFileInfo data(selection.FileName());
    // The bare name is kept for the box lookup, while the folder part of the same path tells where
    // the boxes are read from.
    fileName_ = data.fileName();
    measured_.clear();
    boxes_ = EntryBoxes::Load(data.absolutePath());
    if (boxes_.Read().status == BoxProfileRead::Status::Unreadable) {
        reporter.Notice(
            BoxesNotMeasuredText(BoxesUnreadableText(data.absolutePath(), boxes_.Read())));
    }
}

QString SelectionOverflow::DetailOf(const TextSelection& selection, int position) const {
    if (boxes_.IsEmpty() || !selection.HasOriginal() || position < 0 ||
        position >= selection.Count()) {
        return QString();
    }
    const QString& current = selection.CurrentText(position);
    const auto known = measured_.constFind(position);
    if (known != measured_.constEnd() && known->first == current) {
        return known->second;
    }
    const QString detail = OverflowOf(boxes_, fileName_, position,
                                      selection.OriginalTable().At(position).Text, current);
    // An empty detail is kept as well, so a text that fits is not measured again each time it is
    // asked for.
    measured_.insert(position, {current, detail});
    return detail;
}

QString BoxesNotMeasuredText(const QString& unreadable) {
    return QStringLiteral("テキストボックスの設定を読めません（はみ出しは調べません）:\n") +
           unreadable;
}
