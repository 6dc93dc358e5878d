/*
 * Keeps the merge conflicts of the open data file together with the choices made for them. Load
 * fills the conflicts and clears the choices, Hold notes a choice in memory only, and Settle,
 * called after the data file is saved, drops the conflicts whose choice was really saved and
 * rewrites the conflict file. Lookups use binary search, so the conflicts must stay in position
 * order.
 */
#include "SelectionConflicts.h"

#include <algorithm>
#include <iterator>

ConflictFileRead SelectionConflicts::Load(const QString& dataFileName) {
    path_ = ConflictFilePathOf(dataFileName);
    conflicts_.clear();
    held_.clear();
    // Read into a local list, so that whatever a failed read leaves behind never becomes this
    // selection's conflicts.
    QList<EntryConflict> read;
    read_ = ReadConflictFile(path_, read);
    if (read_ == ConflictFileRead::Read) {
        conflicts_ = read;
    }
    return read_;
}

// The pointer leads into conflicts_, so it holds only until the next Load or Settle.
const EntryConflict* SelectionConflicts::Of(int position) const {
    const auto found =
        std::lower_bound(conflicts_.cbegin(), conflicts_.cend(), position,
                         [](const EntryConflict& c, int wanted) { return c.position < wanted; });
    // The search stops at the first conflict not before `position`: with conflicts at 3 and 7,
    // asking for 5 lands on 7, which must be turned down.
    if (found == conflicts_.cend() || found->position != position) {
        return nullptr;
    }
    return &*found;
}

void SelectionConflicts::Hold(int position, const QString& chosen) {
    if (Has(position)) {
        held_.insert(position, chosen);
    }
}

int SelectionConflicts::Settle(const TextTable& saved, QString& problem) {
    problem.clear();
    if (held_.isEmpty() || read_ != ConflictFileRead::Read) {
        return 0;
    }
    QList<EntryConflict> onDisk;
    const ConflictFileRead found = ReadConflictFile(path_, onDisk);
    if (found == ConflictFileRead::Unreadable) {
        problem = ConflictNotSettledText(path_);
        return 0;
    }
    QList<EntryConflict> remaining;
    QList<int> settled;
    for (const EntryConflict& conflict : onDisk) {
        const auto held = held_.constFind(conflict.position);
        const EntryConflict* known = Of(conflict.position);
        // Only the conflict the translator was shown, and only when the file
        // now holds the text chosen for it.
        const bool resolved = held != held_.cend() && known != nullptr && *known == conflict &&
                              conflict.position < saved.Count() &&
                              saved.At(conflict.position).Text == *held;
        if (resolved) {
            settled.append(conflict.position);
        } else {
            remaining.append(conflict);
        }
    }
    // On a failed write the function returns before any member changes, so the choices stay held
    // and the next save can try again. When nothing was settled the file is not touched.
    if (!settled.isEmpty() && !WriteConflictFile(path_, remaining)) {
        problem = ConflictNotSettledText(path_);
        return 0;
    }
    // What is on disk now is what this selection knows; choices not yet
    // saved with their text stay held.
    conflicts_ = remaining;
    read_ = remaining.isEmpty() ? ConflictFileRead::Absent : ConflictFileRead::Read;
    for (const int position : settled) {
        held_.remove(position);
    }
    // This needs the new conflicts_, because Has looks there: a choice whose conflict is gone from
    // the disk is dropped. With choices for 2 and 5 of which only 2 was saved as chosen, 2 is
    // settled, 5 stays held and the result is 1. erase already returns the next iterator.
    for (auto it = held_.begin(); it != held_.end();) {
        it = Has(it.key()) ? std::next(it) : held_.erase(it);
    }
    return static_cast<int>(settled.size());
}

QString ConflictUnreadableText(const QString& conflictFile) {
    return QStringLiteral("競合ファイル %1 を読み込めません（競合なしで開きました）")
        .arg(conflictFile);
}

QString ConflictNotSettledText(const QString& conflictFile) {
    return QStringLiteral(
               "競合ファイル %1 から解決した競合を取り除けませんでした（競合は残っています）")
        .arg(conflictFile);
}
