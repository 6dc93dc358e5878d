/*
 * Runs a PO export or import from file dialog to status line. The chooser supplies the path,
 * ExportPo or ImportPo does the work, and its result gives both the summary shown through the
 * reporter and the line returned. An empty path ends either run before the exchange starts.
 */
#include "EditorState.h"
#include "PoExchange.h"
#include "Reporter.h"

QStringList PoFileFilters() {
    return {QStringLiteral("PO ファイル (*.po)"), QStringLiteral("すべてのファイル (*.*)")};
}

QString RunPoExport(Reporter* reporter, FileChooser* chooser, const QString& folder,
                    const QStringList& names) {
    const QString path = chooser->ChooseSaveFile(PoFileFilters(), QLatin1String(kPoSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    const PoExportResult result = ExportPo(folder, names, path, TheEditorState().TargetLanguage);
    if (result.written) {
        reporter->Information(PoExportSummary(result));
    } else {
        reporter->Error(PoExportSummary(result));
    }
    // A failed export returns a line too; empty is kept for a cancelled dialog.
    return PoExportStatusLine(result);
}

QString RunPoImport(Reporter* reporter, FileChooser* chooser, const QString& folder,
                    const QStringList& names) {
    const QString path = chooser->ChooseOpenFile(PoFileFilters(), QLatin1String(kPoSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    // Fuzzy messages start as not taken, and the question offers the check box to take them.
    const PoImportResult result =
        ImportPo(reporter, folder, names, path, PoImportOptions{false, true});
    switch (result.status) {
        // Answering No counts as cancelling: no summary, and an empty line as for an empty path.
        case PoImportResult::Status::NotConfirmed:
            return QString();
        case PoImportResult::Status::NoHistory:
            // Reported while the import ran; nothing was written.
            return QStringLiteral("POインポートを中止しました");
        case PoImportResult::Status::MissingFile:
        case PoImportResult::Status::Unreadable:
            reporter->Error(PoImportSummary(result));
            break;
        case PoImportResult::Status::Done:
            reporter->Information(PoImportSummary(result));
            break;
    }
    return PoImportStatusLine(result);
}
