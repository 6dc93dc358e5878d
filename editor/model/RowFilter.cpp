/*
 * Works out the state of single entries in an open selection and uses it to choose the rows to
 * show. BuildFilteredRows puts each entry through PassesFilter, which joins the text checks of
 * ProblemsOf with the optional glossary and overflow checks. Positions count from 0 while a row's
 * Number counts from 1, so code that goes from rows back to entries subtracts one. Nothing is
 * stored here between calls.
 */
#include "RowFilter.h"

#include "SelectionGlossary.h"
#include "SelectionOverflow.h"

QStringList RowFilterTexts() {
    return {QStringLiteral("すべて"),  QStringLiteral("未翻訳"),   QStringLiteral("翻訳済み"),
            QStringLiteral("要確認"),  QStringLiteral("問題あり"), QStringLiteral("メモあり"),
            QStringLiteral("競合あり")};
}

EntryChange ChangeOf(const TextSelection& selection, int position) {
    if (!selection.HasOriginal()) {
        return EntryChange::NoOriginal;
    }
    // The texts themselves are compared, not an edit history: an entry edited and then typed back
    // to its original wording is Unchanged again.
    return selection.OriginalTable().At(position).Text == selection.CurrentText(position)
               ? EntryChange::Unchanged
               : EntryChange::Changed;
}

CheckKinds ProblemsOf(const TextSelection& selection, int position) {
    if (!selection.HasOriginal()) {
        return 0;
    }
    return CheckText(selection.OriginalTable().At(position).Text, selection.CurrentText(position),
                     selection.CurrentTable().Kind);
}

bool PassesFilter(const TextSelection& selection, int position, RowFilter filter,
                  const SelectionOverflow* overflow, const SelectionGlossary* glossary) {
    switch (filter) {
        case RowFilter::All:
            return true;
        case RowFilter::Untranslated:
            // HasOriginal comes before Status here and in the next cases, so without an original
            // these filters show no rows.
            return selection.HasOriginal() &&
                   selection.Status(position) == EntryStatus::Untranslated;
        case RowFilter::Translated:
            return selection.HasOriginal() && selection.Status(position) == EntryStatus::Translated;
        case RowFilter::Review:
            return selection.HasOriginal() && selection.Status(position) == EntryStatus::Review;
        case RowFilter::Problems:
            // The three checks run in turn and stop at the first that finds something. A null
            // glossary or overflow just leaves its check out.
            return ProblemsOf(selection, position) != 0 ||
                   (glossary != nullptr && glossary->KindsOf(selection, position) != 0) ||
                   (overflow != nullptr && !overflow->DetailOf(selection, position).isEmpty());
        case RowFilter::Notes:
            return selection.HasOriginal() && !selection.Note(position).isEmpty();
        case RowFilter::Conflicts:
            return selection.Conflicts().Has(position);
    }
    return false;
}

QList<SelectionRow> BuildFilteredRows(const TextSelection& selection, const QString& keyword,
                                      RowFilter filter, const SelectionOverflow* overflow,
                                      const SelectionGlossary* glossary) {
    // With no filter to apply, BuildRows does the keyword search alone and no entry is checked.
    if (filter == RowFilter::All) {
        return selection.BuildRows(keyword);
    }
    QList<SelectionRow> rows;
    if (filter == RowFilter::Problems && overflow != nullptr) {
        overflow->MeasureAll(selection);
    }
    // Lowered once for the whole loop, because MatchesKeyword is handed the keyword already in
    // lower case. An empty keyword skips the search and lets every row that passed the filter in.
    const QString lower = TextSelection::LowerCase(keyword);
    for (int i = 0; i < selection.Count(); ++i) {
        // The cheap test first: most rows fall to the filter before the search.
        if (!PassesFilter(selection, i, filter, overflow, glossary) ||
            (!lower.isEmpty() && !selection.MatchesKeyword(i, lower))) {
            continue;
        }
        rows.append({i + 1, selection.OriginalText(i), selection.CurrentText(i)});
    }
    return rows;
}

int CountChanged(const TextSelection& selection) {
    int changed = 0;
    for (int i = 0; i < selection.Count(); ++i) {
        changed += ChangeOf(selection, i) == EntryChange::Changed ? 1 : 0;
    }
    return changed;
}

int NextOpenRow(const TextSelection& selection, const QList<SelectionRow>& rows, int after) {
    if (!selection.HasOriginal()) {
        return -1;
    }
    // With `after` at 4 the search starts at row 5; -1 or anything lower starts at row 0. It does
    // not wrap round to the top, so an `after` on the last row gives -1.
    for (int row = qMax(-1, after) + 1; row < rows.size(); ++row) {
        // A row index is not an entry position once rows are filtered: row 0 may hold Number 12,
        // which is position 11.
        if (selection.Status(rows[row].Number - 1) != EntryStatus::Translated) {
            return row;
        }
    }
    return -1;
}

QString ChangedStatusText(int changed) {
    return QStringLiteral("  変更済み: %1").arg(changed);
}
