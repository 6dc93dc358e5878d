#include "ElidedText.h"

#include <QFontMetrics>
#include <QLabel>

void SetElidedText(QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    // The label's own margins and frame take part of its width.
    const int room = label.contentsRect().width() - 2 * label.margin() - label.indent();
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, qMax(0, room));
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}
