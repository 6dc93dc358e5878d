#include "Commands.h"

#include "DataFile.h"
#include "HistoryActions.h"
#include "Json.h"
#include "PackerBridge.h"
#include "TextFile.h"
#include "WorkGuards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
void Fail(const QString& reason) {
    std::fprintf(stderr, "lwtext: %s\n", reason.toUtf8().constData());
}

// The files the main dialog would list: "*.dat" passing the data file name pattern.
QStringList DataFileNames(const QDir& folder) {
    QStringList names;
    const QStringList candidates =
        folder.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString& name : candidates) {
        if (IsDataFileName(name)) {
            names.append(name);
        }
    }
    return names;
}

bool FolderExists(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    Fail(QStringLiteral("no such folder: %1").arg(folder));
    return false;
}
}  // namespace

int DumpCommand(Reporter& reporter, const QString& path) {
    if (!QFileInfo::exists(path)) {
        Fail(QStringLiteral("no such file: %1").arg(path));
        return kExitFailed;
    }
    // A file that does not open is reported by the reader as unreadable.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const DataFileKind kind = DetectDataFileKind(file);
    TextTable table;
    if (ReadTextTable(&reporter, file, table) == 0 && kind > Empty) {
        return kExitFailed;  // beyond the readers' limits; the reporter said so
    }
    const QByteArray json = TableToJson(kind, table);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return kExitOk;
}

int ExportCommand(Reporter& reporter, const QString& folder, const ExportAnswer& answer) {
    if (!FolderExists(folder)) {
        return kExitFailed;
    }
    const QDir dir(folder);
    const QStringList names = DataFileNames(dir);
    // Text files edited since the last export are work: asked first, as the
    // main dialog asks. Without a terminal nobody can answer.
    const QStringList edited = TextFilesNewerThanData(dir.absolutePath(), names);
    if (!edited.isEmpty() && !answer.assumeYes &&
        (!answer.interactive || !ConfirmExport(&reporter, dir.absolutePath(), names))) {
        Fail(QStringLiteral("export would replace text files changed since they were "
                            "written: %1 (--yes replaces them)")
                 .arg(edited.join(QStringLiteral(", "))));
        return kExitFailed;
    }
    ExportAllTexts(&reporter, dir.absolutePath(), names);
    return kExitOk;
}

int ImportCommand(Reporter& reporter, const QString& folder) {
    if (!FolderExists(folder)) {
        return kExitFailed;
    }
    const QDir dir(folder);
    const QString absolute = dir.absolutePath();
    bool recorded = true;
    BulkRecord record(&reporter, absolute, bulkop::kImport);
    const int read =
        ImportAllTexts(&reporter, absolute, DataFileNames(dir), [&](const QStringList& files) {
            recorded = record.Take(files);
            return recorded;
        });
    record.Close();  // says so when nothing changed
    return read < 0 && !recorded ? kExitFailed : kExitOk;
}
