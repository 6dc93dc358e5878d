/*
 * Lists a folder's data files by name and loads one together with its companions. A data file that
 * fails to read ends the load before the original or the state file is touched, while an unusable
 * original does not stop the state file from being read.
 */
#include "WorkFolder.h"

#include "DataFile.h"
#include "PackerBridge.h"

#include <QDir>
#include <QFile>

namespace {
bool ReadTable(const QString& path, TextTable& table) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1;
}
}  // namespace

QStringList ListDataFiles(const QString& folder) {
    QStringList names;
    const QStringList all =
        QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString& name : all) {
        if (IsDataFileName(name)) {
            names.append(name);
        }
    }
    return names;
}

TablePair LoadTablePair(const QString& folder, const QString& name) {
    TablePair pair;
    pair.name = name;
    const QString path = QDir(folder).filePath(name);
    pair.readable = ReadTable(path, pair.current);
    if (!pair.readable) {
        return pair;
    }
    pair.hasOriginal = ReadTable(path + QStringLiteral(".org"), pair.original) &&
                       pair.original.Count() == pair.current.Count();
    // A table that was read but holds another number of entries, say 10 against 12, is dropped
    // here too, so its texts cannot be paired by position.
    if (!pair.hasOriginal) {
        pair.original = TextTable();
    }
    pair.stateRead = ReadStateFile(StateFilePathOf(path), pair.states);
    return pair;
}
