/*
 * Holds the fixed texts of the editions and their archives: the edition names, the file dialog
 * filters and the message for a failed unpack.
 */
#include "Editions.h"

QStringList EditionNames() {
    return {QStringLiteral("Ashen Crown"), QStringLiteral("Frost Gate"),
            QStringLiteral("Oath of Embers")};
}

QStringList CffFileFilters() {
    return {QStringLiteral("Runeveil 2 cff ファイル (*.cff)"),
            QStringLiteral("すべてのファイル (*.*)")};
}

QString UnpackFailedMessage() {
    return QStringLiteral(
        "cffの展開に失敗しました。\n・TARNBOXが正しく配置されていない\n・cffファイルに異常がある\n"
        "・ディスクに書き込める状態ではない\nなどの原因が考えられます。");
}
