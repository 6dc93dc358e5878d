#include "RowFilter.h"

QStringList RowFilterTexts() {
    return {QStringLiteral("すべて"), QStringLiteral("未変更"), QStringLiteral("変更済み"),
            QStringLiteral("問題あり")};
}

EntryChange ChangeOf(const TextSelection& selection, int position) {
    if (!selection.HasOriginal()) {
        return EntryChange::NoOriginal;
    }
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

bool PassesFilter(const TextSelection& selection, int position, RowFilter filter) {
    switch (filter) {
        case RowFilter::All:
            return true;
        case RowFilter::Unchanged:
            return ChangeOf(selection, position) == EntryChange::Unchanged;
        case RowFilter::Changed:
            return ChangeOf(selection, position) == EntryChange::Changed;
        case RowFilter::Problems:
            return ProblemsOf(selection, position) != 0;
    }
    return false;
}

QList<SelectionRow> BuildFilteredRows(const TextSelection& selection, const QString& keyword,
                                      RowFilter filter) {
    if (filter == RowFilter::All) {
        return selection.BuildRows(keyword);
    }
    QList<SelectionRow> rows;
    const QString lower = TextSelection::LowerCase(keyword);
    for (int i = 0; i < selection.Count(); ++i) {
        // The cheap test first: most rows fall to the filter before the search.
        if (!PassesFilter(selection, i, filter) ||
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

int NextUnchangedRow(const TextSelection& selection, const QList<SelectionRow>& rows, int after) {
    for (int row = qMax(-1, after) + 1; row < rows.size(); ++row) {
        if (ChangeOf(selection, rows[row].Number - 1) == EntryChange::Unchanged) {
            return row;
        }
    }
    return -1;
}

QString ChangedStatusText(int changed) {
    return QStringLiteral("  変更済み: %1").arg(changed);
}
