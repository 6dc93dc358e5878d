#pragma once

#include <QString>

// The texts the text tables show through a Reporter.
namespace messages {

inline QString CannotRead() {
    return QStringLiteral("ファイルを読み込めません。");
}
inline QString UnknownFormat() {
    return QStringLiteral("不明なフォーマットです。");
}
inline QString EmptyFile() {
    return QStringLiteral("このファイルは空です。");
}
inline QString NoByteOrderMark() {
    return QStringLiteral("txtファイルが異常です(no BOM)");
}
inline QString ImportQuestion() {
    return QStringLiteral(
        "この機能は激しくβ版です。\r\n必ずバックアップを取ってから実行してください。\r\n"
        "また、インポートすると保存していないデータは消えます。\r\n\r\n続行しますか？");
}
// The import leaves a data file as it was when its text file lacks lines.
inline QString TooFewLines(const QString& name) {
    return QStringLiteral("txtファイルの行数が足りないため、インポートしませんでした。\n%1")
        .arg(name);
}
// A TaggedRun file stores only the units 0x0000 to 0x00FF.
inline QString CannotStoreText(const QString& name) {
    return QStringLiteral(
               "このファイルの形式では保存できない文字があるため、保存しませんでした。\n%1")
        .arg(name);
}
// What the import could not store: the text file, the line (from 1) and the
// character as U+XXXX and as itself.
inline QString CannotStoreCharacter(const QString& textFile, int line, char32_t character) {
    const QString hex = QStringLiteral("%1").arg(static_cast<uint>(character), 4, 16, QChar(u'0'));
    return QStringLiteral(
               "このファイルの形式では保存できない文字があるため、保存しませんでした。\n"
               "%1 の %2 行目: U+%3 「%4」")
        .arg(textFile)
        .arg(line)
        .arg(hex.toUpper())
        .arg(QString::fromUcs4(&character, 1));
}
inline QString CannotWrite(const QString& name) {
    return QStringLiteral("ファイルを書き込めません。\n%1").arg(name);
}

}  // namespace messages
