/*
 * Finds another place where the same original was translated differently. Load notes the edition
 * and file name, and Refresh takes the newest memory and indexes the open table's translated
 * entries. OtherPlace asks that index first and the memory second, so the places it compares with
 * are as fresh as the last Refresh, while the text asked about is read from the selection at once.
 */
#include "SelectionConsistency.h"

#include "MemoryService.h"
#include "TextChecks.h"
#include "TextSelection.h"

void SelectionConsistency::Load(const QString& edition, const TextSelection& selection) {
    edition_ = edition;
    fileName_ = selection.FileName();
    Refresh(selection);
}

// The selection's own records, as the dialog changes them: a mark made there
// counts at once.
bool SelectionConsistency::IsTranslated(const TextSelection& selection, int position) const {
    // The range is tested before Status is asked, so a position outside the table simply counts as
    // not translated.
    return selection.HasOriginal() && position >= 0 && position < selection.Count() &&
           selection.Status(position) == EntryStatus::Translated;
}

void SelectionConsistency::Refresh(const TextSelection& selection) {
    // The shared pointer keeps this build alive until the next Refresh, even if the service has
    // moved on to a newer one.
    memory_ = TheMemoryService().Current();
    // The index is built anew rather than added to, so earlier texts and entries no longer marked
    // as translated drop out.
    open_ = ConsistencyIndex();
    for (int i = 0; i < selection.Count(); ++i) {
        if (IsTranslated(selection, i)) {
            open_.Add({fileName_, i}, selection.OriginalTable().At(i).Text,
                      selection.CurrentText(i));
        }
    }
}

std::optional<TranslatedPlace> SelectionConsistency::OtherPlace(const TextSelection& selection,
                                                                int position) const {
    if (!IsTranslated(selection, position)) {
        return std::nullopt;
    }
    const QString& original = selection.OriginalTable().At(position).Text;
    const QString& text = selection.CurrentText(position);
    const std::optional<TranslatedPlace> here = open_.OtherPlace(original, text);
    return here ? here : InOtherFiles(original, text);
}

std::optional<TranslatedPlace> SelectionConsistency::InOtherFiles(const QString& original,
                                                                  const QString& text) const {
    if (!memory_ || !memory_->memory) {
        return std::nullopt;
    }
    const TranslationMemory& memory = *memory_->memory;
    for (const MemoryPair& pair : memory.PairsWithOriginal(original)) {
        const MemoryOrigin& origin = memory.Origins()[pair.source.origin];
        // Only other files of this edition count. The open file is left out because open_ already
        // covers it with the texts being edited, which the memory may not hold yet.
        if (!origin.isTmx && origin.name == edition_ && pair.source.file != fileName_ &&
            pair.translation != text) {
            // The memory numbers entries from 1 and a place counts from 0: No.8 becomes position
            // 7, and InconsistentText adds the one back.
            return TranslatedPlace{pair.source.file, pair.source.no - 1};
        }
    }
    return std::nullopt;
}

QString InconsistentText(const TranslatedPlace& other) {
    return QStringLiteral("%1 (%2 No.%3)")
        .arg(CheckKindText(CheckKind::Inconsistent), other.file)
        .arg(other.position + 1);
}
