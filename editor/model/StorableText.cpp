#include "StorableText.h"

#include "DataFile.h"

namespace {

const QString kUnstorableFormat =
    QStringLiteral("このファイルの形式では保存できない文字が含まれています: %1");

// "U+XXXX (c)" for the character that starts at `position`; a lone surrogate
// is no character that could be shown, so it gets the code alone.
QString DescribeCharacter(const QString& text, qsizetype position) {
    const QChar unit = text[position];
    const bool pair =
        unit.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(unit, text[position + 1]) : unit.unicode();
    const QString name =
        QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    if (unit.isSurrogate() && !pair) {
        return name;
    }
    return name + QStringLiteral(" (") + text.mid(position, pair ? 2 : 1) + u')';
}

}  // namespace

QString UnstorableTextNotice(DataFileKind kind, const QString& text) {
    const qsizetype position = FirstUnstorableUnit(kind, text);
    if (position < 0) {
        return QString();
    }
    return kUnstorableFormat.arg(DescribeCharacter(text, position));
}
