// Writes seed settings files for the settings target with the editor's own
// SaveSettings: an empty record, a filled one, and one over an existing file
// with foreign lines that the writer keeps.
//   lwfuzz_settings_seeds <folder>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

#include "EditorState.h"
#include "Settings.h"

namespace {

// Sets the placement, the widths and the search history; fields not named here keep their
// defaults.
EditorState FilledState() {
    EditorState state;
    state.SelectDialogPlacement.length = WindowPlacement::kFilledLength;
    state.SelectDialogPlacement.showCmd = 1;
    state.SelectDialogPlacement.minX = -1;
    state.SelectDialogPlacement.minY = -1;
    state.SelectDialogPlacement.normalLeft = 120;
    state.SelectDialogPlacement.normalTop = 80;
    state.SelectDialogPlacement.normalRight = 920;
    state.SelectDialogPlacement.normalBottom = 680;
    // The last width is negative, so the saved file also holds a signed number.
    state.SelectColumnWidths = {40, 320, 320, -7};
    // The keywords cover non-ASCII text, spaces at both ends, an inner quote, and the = and ; that
    // have a meaning in INI syntax.
    state.SearchHistory = {QStringLiteral("剣"), QStringLiteral("Frost Gate"),
                           QStringLiteral(" quoted \" value "), QStringLiteral("a=b;c")};
    return state;
}

// Replaces whatever `path` held; a failed open or a short write returns false.
bool WriteForeignLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A comment, another section, and an indented key with spaces around its = sign, so the save
    // that follows meets lines laid out by hand.
    const QByteArray lines =
        "; kept by the editor\r\n[Other]\r\nKey=1\r\n\r\n[lorewright]\r\n  ColumnWidth2 = 77\r\n";
    return file.write(lines) == lines.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lwfuzz_settings_seeds <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString merged = folder.filePath(QStringLiteral("merged.ini"));
    // The chain stops at the first failure, leaving earlier seeds in place. WriteForeignLines must
    // come before the save to the same path, since its open truncates the file.
    const bool written =
        SaveSettings(EditorState(), folder.filePath(QStringLiteral("empty.ini"))) &&
        SaveSettings(FilledState(), folder.filePath(QStringLiteral("filled.ini"))) &&
        WriteForeignLines(merged) && SaveSettings(FilledState(), merged);
    if (!written) {
        std::fprintf(stderr, "lwfuzz_settings_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
