/*
 * Builds a lookup from the translated entries of a folder's tables, which then tells where an
 * original was given a different translation. IndexFolder fills it in list order, so the kept
 * places are the earliest.
 */
#include "Consistency.h"

#include "WorkFolder.h"

void ConsistencyIndex::Add(const TranslatedPlace& place, const QString& original,
                           const QString& text) {
    Seen& seen = seen_[original];
    // A repeat of the first text is dropped, and so is anything after two texts: "A", "A", "B",
    // "C" keeps "A" and "B". Asked about "C", OtherPlace still gives the place of "A".
    if (seen.count == 0 || (seen.count == 1 && seen.text[0] != text)) {
        seen.text[seen.count] = text;
        seen.place[seen.count] = place;
        ++seen.count;
    }
}

std::optional<TranslatedPlace> ConsistencyIndex::OtherPlace(const QString& original,
                                                            const QString& text) const {
    const auto it = seen_.constFind(original);
    if (it == seen_.cend()) {
        return std::nullopt;
    }
    for (int i = 0; i < it->count; ++i) {
        if (it->text[i] != text) {
            return it->place[i];
        }
    }
    return std::nullopt;
}

ConsistencyIndex IndexFolder(const QString& folder) {
    ConsistencyIndex index;
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair table = LoadTablePair(folder, name);
        if (!table.readable || !table.hasOriginal) {
            continue;
        }
        for (int i = 0; i < table.current.Count(); ++i) {
            if (table.Status(i) == EntryStatus::Translated) {
                index.Add({name, i}, table.original.At(i).Text, table.current.At(i).Text);
            }
        }
    }
    return index;
}
