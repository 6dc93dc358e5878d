#include "ClipboardText.h"

#include <QMimeData>

namespace {
constexpr char kPlainText[] = "text/plain";
constexpr char kPlainTextUtf8[] = "text/plain;charset=utf-8";
}  // namespace

bool HoldsPlainText(const QMimeData* data) {
    return data != nullptr && (data->hasFormat(QLatin1String(kPlainText)) ||
                               data->hasFormat(QLatin1String(kPlainTextUtf8)));
}

QString PlainTextOf(const QMimeData* data) {
    if (!HoldsPlainText(data)) {
        return QString();
    }
    // With a plain-text format present, text() reads that and not the URLs.
    QString text = data->text();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0) {
        text.truncate(zero);
    }
    return text;
}
