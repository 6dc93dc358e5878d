#include "SelectionTableModel.h"

#include <algorithm>

SelectionTableModel::SelectionTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int SelectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SelectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SelectionTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const SelectionRow& row = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case NumberColumn:
                return role == Qt::DisplayRole ? QVariant(QString::number(row.Number)) : QVariant();
            case OriginalColumn:
                return row.OriginalText;
            case CurrentColumn:
                return row.CurrentText;
            default:
                return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal =
            index.column() == NumberColumn ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant SelectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        static const char* const kHeadings[ColumnCount] = {"", "No.", "Original", "Current"};
        return QString::fromLatin1(kHeadings[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = section == NumberColumn ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return QVariant();
}

Qt::ItemFlags SelectionTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void SelectionTableModel::SetRows(QList<SelectionRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int SelectionTableModel::RowOfEntry(int position) const {
    const int number = position + 1;
    const auto found =
        std::lower_bound(rows_.cbegin(), rows_.cend(), number,
                         [](const SelectionRow& row, int wanted) { return row.Number < wanted; });
    if (found == rows_.cend() || found->Number != number) {
        return -1;
    }
    return static_cast<int>(found - rows_.cbegin());
}

void SelectionTableModel::SetCurrentText(int position, const QString& text) {
    const int row = RowOfEntry(position);
    if (row < 0) {
        return;
    }
    rows_[row].CurrentText = text;
    const QModelIndex cell = index(row, CurrentColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}
