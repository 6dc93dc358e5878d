/*
 * Keeps the texts of a folder's data files in memory and searches them there. Refresh compares a
 * stamp of each listed file with the cached one and loads only the files whose stamp differs.
 * SearchEdition then walks the cached tables and reads nothing from disk, so it finds only what
 * the last Refresh left in the cache.
 */
#include "EditionSearch.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A cancel request is looked at once every this many entries.
constexpr int kCancelCheckEvery = 4096;

bool Canceled(const SearchControl* control) {
    // Relaxed order is enough because the flag guards no other data. Without a control the work
    // cannot be canceled.
    return control != nullptr && control->cancel.load(std::memory_order_relaxed);
}

// The hit of entry `i` of `pair`, or nothing (number 0) when no side matches.
SearchHit HitAt(const TablePair& pair, int i, const TextMatcher& matcher, SearchScope scope) {
    SearchHit hit;
    const QString& current = pair.current.At(i).Text;
    if (scope != SearchScope::Original) {
        hit.currentSpans = matcher.Find(current);
    }
    // A file without an original gets no spans here, so under SearchScope::Original it yields no
    // hits.
    if (pair.hasOriginal && scope != SearchScope::Current) {
        hit.originalSpans = matcher.Find(pair.original.At(i).Text);
    }
    if (hit.currentSpans.isEmpty() && hit.originalSpans.isEmpty()) {
        return hit;
    }
    hit.file = pair.name;
    hit.number = i + 1;
    hit.hasOriginal = pair.hasOriginal;
    hit.current = current;
    if (pair.hasOriginal) {
        hit.original = pair.original.At(i).Text;
    }
    return hit;
}

}  // namespace

EditionTexts::Stamp EditionTexts::StampOf(const QString& name) const {
    const QDir dir(folder_);
    const QFileInfo data(dir.filePath(name));
    const QFileInfo original(dir.filePath(name + QStringLiteral(".org")));
    Stamp stamp;
    stamp.dataSize = data.size();
    // A save replaces the file (new change time) even when size and
    // modification time come out the same.
    stamp.dataChanged = qMax(data.lastModified(), data.metadataChangeTime());
    // A missing original keeps size -1, so one that appears later changes the stamp even if it is
    // empty and has size 0.
    if (original.exists()) {
        stamp.originalSize = original.size();
        stamp.originalChanged = qMax(original.lastModified(), original.metadataChangeTime());
    }
    return stamp;
}

bool EditionTexts::Refresh(SearchControl* control) {
    if (!QFileInfo(folder_).isDir()) {
        names_.clear();
        cache_.clear();
        return false;
    }
    names_ = ListDataFiles(folder_);
    // Only listed files are carried over into `kept`, so entries of files that are gone drop out
    // when it replaces the cache.
    QHash<QString, Entry> kept;
    QStringList toRead;
    QList<Stamp> stamps;
    for (const QString& name : names_) {
        // Taken before the file is read: if the file changes in between, the older stamp stays
        // with the entry and the next Refresh reads it again.
        const Stamp stamp = StampOf(name);
        const auto found = cache_.constFind(name);
        if (found != cache_.constEnd() && found->stamp == stamp) {
            kept.insert(name, *found);
        } else {
            toRead.append(name);
            stamps.append(stamp);
        }
    }
    if (control != nullptr) {
        control->filesToRead = static_cast<int>(toRead.size());
        control->filesRead = 0;
    }
    for (qsizetype i = 0; i < toRead.size(); ++i) {
        if (Canceled(control)) {
            cache_ = std::move(kept);  // the files not read yet are read next time
            return false;
        }
        kept.insert(toRead[i], Entry{stamps[i], LoadTablePair(folder_, toRead[i])});
        if (control != nullptr) {
            ++control->filesRead;
        }
    }
    cache_ = std::move(kept);
    return true;
}

QList<const TablePair*> EditionTexts::Tables() const {
    QList<const TablePair*> tables;
    for (const QString& name : names_) {
        const auto found = cache_.constFind(name);
        // After a canceled Refresh, listed files may have no cache entry yet; they are left out.
        if (found != cache_.constEnd()) {
            // Points into the cache, so the pointer must not be kept across a later Refresh or
            // Forget.
            tables.append(&found->pair);
        }
    }
    return tables;
}

SearchResult SearchEdition(const EditionTexts& texts, const TextMatcher& matcher, SearchScope scope,
                           SearchControl* control) {
    SearchResult result;
    if (!matcher.IsValid()) {
        return result;
    }
    for (const TablePair* pair : texts.Tables()) {
        if (!pair->readable) {
            continue;
        }
        const qsizetype before = result.hits.size();
        for (int i = 0; i < pair->current.Count(); ++i) {
            // Entry 0 passes the test too, so the flag is also read at the start of each table,
            // however short.
            if (i % kCancelCheckEvery == 0 && Canceled(control)) {
                // The hits found so far stay in the result, while `files` counts only the tables
                // searched to their end.
                result.canceled = true;
                return result;
            }
            SearchHit hit = HitAt(*pair, i, matcher, scope);
            if (hit.number != 0) {
                result.hits.append(std::move(hit));
            }
        }
        result.files += result.hits.size() > before ? 1 : 0;
    }
    return result;
}
