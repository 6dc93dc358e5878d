#pragma once

#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <map>

// Two work folders, "old" and "new", built from texts: each data file is
// written with its original, and states given by 0-based position.
namespace carryfixture {

struct FileSpec {
    QString name;
    QStringList originals;
    QStringList current;  // empty: the same as the originals
    std::map<int, StateRecord> states;
};

inline void WriteFolder(const QString& folder, const QList<FileSpec>& files) {
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const FileSpec& f : files) {
        const QString path = QDir(folder).filePath(f.name);
        fixture::WriteFile(path,
                           fixture::SixByteKeyFile(f.current.isEmpty() ? f.originals : f.current));
        fixture::WriteFile(path + ".org", fixture::SixByteKeyFile(f.originals));
        EntryStates states;
        for (const auto& [position, record] : f.states) {
            states.Put(position, record);
        }
        ASSERT_TRUE(WriteStateFile(StateFilePathOf(path), states));
    }
}

inline StateRecord Marked(const QString& original, EntryMark mark, const QString& note = {}) {
    return {OriginalTextHash(original), mark, note};
}

}  // namespace carryfixture
