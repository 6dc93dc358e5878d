/*
 * Runs the two PO subcommands: each checks the folder, makes its path absolute, lists its data
 * files and leaves the exchange itself to ExportPo or ImportPo. What comes back is turned into an
 * exit status, with reasons for failure on stderr and the summary given to the reporter. Nothing
 * is kept between calls.
 */
#include "PoCommands.h"

#include "Commands.h"
#include "PoExchange.h"
#include "Reporter.h"
#include "Settings.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {
void Fail(const QString& reason) {
    std::fprintf(stderr, "lwtext: %s\n", reason.toUtf8().constData());
}

// Reports the bad folder itself, so callers only have to return kExitFailed. A path that names a
// plain file is refused as well.
bool FolderExists(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    Fail(QStringLiteral("no such folder: %1").arg(folder));
    return false;
}
}  // namespace

bool IsPoCommand(const QString& command) {
    return command == QStringLiteral("po-export") || command == QStringLiteral("po-import");
}

int PoExportCommand(Reporter& reporter, const QString& folder, const QString& poPath) {
    if (!FolderExists(folder)) {
        return kExitFailed;
    }
    const QString absolute = QDir(folder).absolutePath();
    // The language of the settings file in the current folder, as tmx-export takes it.
    EditorState settings;
    LoadSettings(settings, QString::fromLatin1(kSettingsFileName));
    const PoExportResult result =
        ExportPo(absolute, ListDataFiles(absolute), poPath, settings.TargetLanguage);
    if (!result.written) {
        Fail(QStringLiteral("cannot write %1: %2").arg(poPath, result.error));
        return kExitFailed;
    }
    reporter.Information(PoExportSummary(result));
    return kExitOk;
}

int PoImportCommand(Reporter& reporter, const QString& folder, const QString& poPath,
                    bool takeFuzzy) {
    if (!FolderExists(folder)) {
        return kExitFailed;
    }
    const QString absolute = QDir(folder).absolutePath();
    const PoImportResult result = ImportPo(&reporter, absolute, ListDataFiles(absolute), poPath,
                                           PoImportOptions{takeFuzzy, false});
    switch (result.status) {
        case PoImportResult::Status::MissingFile:
        case PoImportResult::Status::Unreadable:
        case PoImportResult::Status::NoHistory:
            Fail(result.error);
            return kExitFailed;
        // An import that was not confirmed is no error: it ends with kExitOk and prints no
        // summary.
        case PoImportResult::Status::NotConfirmed:
            return kExitOk;
        case PoImportResult::Status::Done:
            break;
    }
    // The summary comes before the check for refused files, so a partly failed import still tells
    // what went in.
    reporter.Information(PoImportSummary(result));
    // A data file left unwritten is a failure, whatever else went in.
    if (result.refusedFiles > 0) {
        Fail(QStringLiteral("%1 data file(s) could not be written").arg(result.refusedFiles));
        return kExitFailed;
    }
    return kExitOk;
}
