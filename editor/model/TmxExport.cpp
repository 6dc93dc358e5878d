/*
 * Turns the translated pairs of the edition folders into one TMX file, in two layers.
 * ExportEditionsTmx gathers, serializes and saves without any dialog; RunTmxExport puts the file
 * choice before it and the messages after it. The language pair is read from the shared editor
 * state at the moment of the export.
 */
#include "TmxExport.h"

#include "Editions.h"
#include "EditorState.h"
#include "MemorySources.h"
#include "Reporter.h"
#include "SafeFile.h"

#include <QDir>

QStringList TmxFileFilters() {
    return {QStringLiteral("TMX ファイル (*.tmx)"), QStringLiteral("すべてのファイル (*.*)")};
}

TmxExportResult ExportEditionsTmx(const QString& programFolder, const QString& path) {
    const QDir program(programFolder);
    QStringList folders;
    for (const QString& edition : EditionNames()) {
        folders.append(program.filePath(edition));
    }
    const QList<TmxUnit> units = TranslatedUnits(folders);
    TmxExportResult result;
    const QByteArray bytes = WriteTmx(units, TheEditorState().SourceLanguage,
                                      TheEditorState().TargetLanguage, &result.skipped);
    // `skipped` is filled by WriteTmx, so the subtraction has to come after it: 120 units with 3
    // skipped give 117 pairs. Both counts are set whatever the save returns, so a caller looks at
    // `written` first.
    result.pairs = static_cast<int>(units.size()) - result.skipped;
    result.written = SaveFileSafely(path, bytes);
    return result;
}

QString RunTmxExport(Reporter* reporter, FileChooser* chooser, const QString& programFolder) {
    const QString path = chooser->ChooseSaveFile(TmxFileFilters(), QLatin1String(kTmxSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    const TmxExportResult result = ExportEditionsTmx(programFolder, path);
    if (!result.written) {
        reporter->Error(QStringLiteral("TMXファイルを書き込めませんでした。\n%1").arg(path));
        return QStringLiteral("TMXエクスポートに失敗しました");
    }
    QString text = QStringLiteral("%1 組の訳をTMXファイルに書き出しました。").arg(result.pairs);
    if (result.skipped > 0) {
        text += QStringLiteral("\nXMLで表せない文字を含む %1 組は書き出していません。")
                    .arg(result.skipped);
    }
    reporter->Information(text);
    return QStringLiteral("TMXエクスポート: %1 組").arg(result.pairs);
}
