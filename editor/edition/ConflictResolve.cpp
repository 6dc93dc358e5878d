/*
 * Lists the unresolved conflicts of a work folder and settles them one at a time. A resolution
 * first takes the entry out of the conflict list in memory, then puts the chosen text into the
 * data file, and only then writes the shortened list back. Nothing is kept between calls: both
 * files are read afresh each time, and each step's outcome is passed on as a ResolveResult.
 */
#include "ConflictResolve.h"

#include "DataFile.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>

namespace {

bool ReadTable(const QString& path, TextTable& table) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1;
}

// The conflict file's entries without the one at `position`; false when it
// does not read or holds no such entry.
ConflictResolution ConflictsWithout(const QString& conflictPath, int position,
                                    QList<EntryConflict>& conflicts, EntryConflict& found) {
    ConflictResolution resolution;
    const ConflictFileRead read = ReadConflictFile(conflictPath, conflicts);
    // Only this outcome ends the call early. Any other goes on to the search, where an empty list
    // ends as NoSuchConflict.
    if (read == ConflictFileRead::Unreadable) {
        resolution.result = ResolveResult::ConflictFileUnreadable;
        return resolution;
    }
    for (qsizetype i = 0; i < conflicts.size(); ++i) {
        if (conflicts[i].position == position) {
            // Removing the entry leaves in the caller's list exactly what is to be written back,
            // so the count taken below already excludes it: of three conflicts, two are left.
            found = conflicts.takeAt(i);
            resolution.result = ResolveResult::Resolved;
            resolution.left = static_cast<int>(conflicts.size());
            return resolution;
        }
    }
    resolution.result = ResolveResult::NoSuchConflict;
    return resolution;
}

// The given text matters only for the choice Text; for the other two it is ignored in favour of
// the recorded one.
QString ChosenText(const EntryConflict& conflict, ConflictChoice choice, const QString& text) {
    switch (choice) {
        case ConflictChoice::Ours:
            return conflict.ours;
        case ConflictChoice::Theirs:
            return conflict.theirs;
        case ConflictChoice::Text:
            break;
    }
    return text;
}

// Puts `text` into entry `position` of the data file at `path`.
ResolveResult WriteEntryText(const QString& path, int position, const QString& text) {
    TextTable table;
    if (!ReadTable(path, table)) {
        return ResolveResult::DataFileUnreadable;
    }
    // Positions count from 0, so a table of 10 entries ends at 9 and position 10 is refused before
    // At is called.
    if (position >= table.Count()) {
        return ResolveResult::OtherShape;
    }
    // Lets a resolution be repeated after the conflict file could not be written: the data file
    // already holds the text, so only the conflict file is tried again.
    if (table.At(position).Text == text) {
        return ResolveResult::Resolved;
    }
    table.At(position).Text = text;
    // Checked on the table in memory before saving, so a text that would not read back leaves the
    // file on disk as it was.
    if (!TableReadsBack(table)) {
        return ResolveResult::Unstorable;
    }
    return SaveTextTableFile(path, table) ? ResolveResult::Resolved : ResolveResult::WriteFailed;
}

}  // namespace

FolderConflicts ListFolderConflicts(const QString& folder) {
    FolderConflicts listed;
    const QDir dir(folder);
    for (const QString& name : ListDataFiles(folder)) {
        QList<EntryConflict> conflicts;
        const QString path = ConflictFilePathOf(dir.filePath(name));
        const ConflictFileRead read = ReadConflictFile(path, conflicts);
        // One unreadable conflict file is noted under its data file's name and the listing goes on
        // with the next.
        if (read == ConflictFileRead::Unreadable) {
            listed.unreadable.append(name);
        }
        for (const EntryConflict& conflict : conflicts) {
            listed.conflicts.append(FolderConflict{name, conflict});
        }
    }
    return listed;
}

ConflictResolution ResolveConflict(const QString& folder, const QString& name, int position,
                                   ConflictChoice choice, const QString& text) {
    ConflictResolution resolution;
    // Only a listed data file, so no name leads outside the folder.
    if (!ListDataFiles(folder).contains(name)) {
        // The result still has its default here, NoSuchFile.
        return resolution;
    }
    const QString path = QDir(folder).filePath(name);
    QList<EntryConflict> rest;
    EntryConflict conflict;
    resolution = ConflictsWithout(ConflictFilePathOf(path), position, rest, conflict);
    if (resolution.result != ResolveResult::Resolved) {
        return resolution;
    }
    // The data file goes first. In the opposite order, a failed data write would lose the
    // conflict's record while the chosen text was stored nowhere.
    resolution.result = WriteEntryText(path, position, ChosenText(conflict, choice, text));
    if (resolution.result == ResolveResult::Resolved &&
        !WriteConflictFile(ConflictFilePathOf(path), rest)) {
        resolution.result = ResolveResult::WriteFailed;
    }
    return resolution;
}

// Takes a path instead of a folder and name, and does not check it against the listed data files.
// The data file is neither read nor compared, so the caller answers for its text.
ConflictResolution DropConflict(const QString& dataFilePath, int position) {
    const QString conflictPath = ConflictFilePathOf(dataFilePath);
    QList<EntryConflict> rest;
    EntryConflict conflict;
    ConflictResolution resolution = ConflictsWithout(conflictPath, position, rest, conflict);
    if (resolution.result == ResolveResult::Resolved && !WriteConflictFile(conflictPath, rest)) {
        resolution.result = ResolveResult::WriteFailed;
    }
    return resolution;
}
