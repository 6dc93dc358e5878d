#pragma once

#include <QString>

// The words the editor and lwtext give about states, notes and state files.

// The state file could not be written: the change was not taken.
inline QString StateWriteFailedText(const QString& stateFile) {
    return QStringLiteral("状態ファイル %1 に書き込めませんでした").arg(stateFile);
}
// The state file is there but could not be read: it is left as it is.
inline QString StateUnreadableText(const QString& stateFile) {
    return QStringLiteral("状態ファイル %1 を読み込めません（状態とメモなしで開きました）")
        .arg(stateFile);
}
// A state command on a selection whose state file could not be read.
inline QString StateLockedText(const QString& stateFile) {
    return QStringLiteral("状態ファイル %1 を読み込めないため、状態とメモは変更できません")
        .arg(stateFile);
}
// A state command on a data file without a usable original file.
inline QString StateWithoutOriginalText() {
    return QStringLiteral("原文ファイルがないため、状態とメモは付けられません");
}
