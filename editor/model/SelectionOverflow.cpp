#include "SelectionOverflow.h"

#include "OverflowCheck.h"
#include "Reporter.h"
#include "TextSelection.h"

#include <QFileInfo>
#include <QList>
#include <QtConcurrent/QtConcurrentMap>

void SelectionOverflow::Load(const TextSelection& selection, Reporter& reporter) {
    const QFileInfo data(selection.FileName());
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
    measured_.insert(position, {current, detail});
    return detail;
}

void SelectionOverflow::MeasureAll(const TextSelection& selection) const {
    if (boxes_.IsEmpty() || !selection.HasOriginal()) {
        return;
    }
    QList<int> stale;
    for (int i = 0; i < selection.Count(); ++i) {
        const auto known = measured_.constFind(i);
        if (known == measured_.constEnd() || known->first != selection.CurrentText(i)) {
            stale.append(i);
        }
    }
    // The texts are only read while the pool measures them.
    const QList<QString> details =
        QtConcurrent::blockingMapped<QList<QString>>(stale, [&](int position) {
            return OverflowOf(boxes_, fileName_, position,
                              selection.OriginalTable().At(position).Text,
                              selection.CurrentText(position));
        });
    for (qsizetype i = 0; i < stale.size(); ++i) {
        measured_.insert(stale[i], {selection.CurrentText(stale[i]), details[i]});
    }
}

QString BoxesNotMeasuredText(const QString& unreadable) {
    return QStringLiteral("テキストボックスの設定を読めません（はみ出しは調べません）:\n") +
           unreadable;
}
