/*
 * Gathers translation pairs from work folders and TMX files. BuildMemory numbers the origins as it
 * goes and hands them to the TranslationMemory together with pairs that refer to them by index.
 * TranslatedUnits runs the other way, turning the pairs of folders into distinct TMX units; both
 * get their folder entries from FolderPairs.
 */
#include "MemorySources.h"

#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QStringList TmxFilesIn(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    if (!dir.exists()) {
        return files;
    }
    const QStringList names =
        dir.entryList({QStringLiteral("*.tmx")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        files.append(dir.filePath(name));
    }
    return files;
}

QList<MemoryPair> FolderPairs(const QString& folder, int origin) {
    QList<MemoryPair> pairs;
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair table = LoadTablePair(folder, name);
        // Without an original there is nothing to pair a translation with, so the whole file is
        // passed over.
        if (!table.readable || !table.hasOriginal) {
            continue;
        }
        for (int i = 0; i < table.current.Count(); ++i) {
            const QString& original = table.original.At(i).Text;
            if (!original.isEmpty() && table.Status(i) == EntryStatus::Translated) {
                pairs.append({original, table.current.At(i).Text, {origin, name, i + 1}});
            }
        }
    }
    return pairs;
}

MemoryBuild BuildMemory(const MemoryInputs& inputs) {
    MemoryBuild build;
    QList<MemoryOrigin> origins;
    QList<MemoryPair> pairs;
    for (const MemoryFolder& folder : inputs.folders) {
        // The size before the append is the index this folder's origin is about to get, so the
        // pairs must be made first.
        pairs.append(FolderPairs(folder.path, static_cast<int>(origins.size())));
        origins.append({folder.name, false});
    }
    for (const QString& path : inputs.tmxFiles) {
        const TmxRead read = ReadTmxFile(path, inputs.sourceLanguage, inputs.targetLanguage);
        // A failed file adds no origin and so takes no index: after two folders (0 and 1) and one
        // failed file, the next readable file gets 2.
        if (!read.ok) {
            build.problems.append(QStringLiteral("%1: %2").arg(path, read.error));
            continue;
        }
        const int origin = static_cast<int>(origins.size());
        origins.append({path, true});
        // A unit's place in its file orders it among equal scores.
        for (qsizetype i = 0; i < read.units.size(); ++i) {
            const TmxUnit& unit = read.units[i];
            pairs.append({unit.source, unit.target, {origin, QString(), static_cast<int>(i) + 1}});
        }
    }
    build.memory = std::make_shared<const TranslationMemory>(std::move(origins), pairs);
    return build;
}

QList<TmxUnit> TranslatedUnits(const QStringList& folders) {
    QList<TmxUnit> units;
    QSet<QPair<QString, QString>> seen;
    for (const QString& folder : folders) {
        // The origin number is a filler here, since a TMX unit takes just the file and entry
        // number from the source.
        for (const MemoryPair& pair : FolderPairs(folder, 0)) {
            // Both texts form the key, so two different translations of one original are both
            // kept.
            const QPair<QString, QString> key(pair.original, pair.translation);
            if (seen.contains(key)) {
                continue;
            }
            seen.insert(key);
            units.append({pair.original, pair.translation,
                          QStringLiteral("%1:%2").arg(pair.source.file).arg(pair.source.no)});
        }
    }
    return units;
}
