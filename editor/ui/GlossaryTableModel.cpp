/*
 * Presents the glossary terms that pass a filter as a read-only table. Show stores a pointer to
 * the glossary and a list of term indexes, one per row; data() turns a row into an index through
 * TermAt and then reads the term from the glossary itself, so no cell text is kept here.
 */
#include "GlossaryTableModel.h"

#include "GlossaryRows.h"

namespace {

constexpr const char16_t* kHeaders[GlossaryTableModel::ColumnCount] = {u"用語", u"訳語", u"種類",
                                                                       u"メモ"};

}  // namespace

GlossaryTableModel::GlossaryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void GlossaryTableModel::Show(const Glossary* glossary, const QString& filter) {
    beginResetModel();
    glossary_ = glossary;
    // A null glossary gives an empty list, so the table then has no rows and TermAt answers -1.
    rows_ = glossary != nullptr ? FilterTerms(*glossary, filter) : QList<int>();
    endResetModel();
}

int GlossaryTableModel::TermAt(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row] : -1;
}

int GlossaryTableModel::RowOf(int term) const {
    return static_cast<int>(rows_.indexOf(term));
}

int GlossaryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GlossaryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GlossaryTableModel::data(const QModelIndex& index, int role) const {
    const int term = index.isValid() ? TermAt(index.row()) : -1;
    // The list dates from the last Show, so the index is also held against the glossary's present
    // size: a row whose term is gone shows empty cells instead of reading past the end.
    if (role != Qt::DisplayRole || glossary_ == nullptr || term < 0 ||
        term >= glossary_->Terms().size()) {
        return QVariant();
    }
    const GlossaryTerm& entry = glossary_->Terms()[term];
    switch (index.column()) {
        case SourceColumn:
            return entry.source;
        case TargetsColumn:
            return JoinTargets(entry.targets);
        case StatusColumn:
            return TermStatusText(entry.status);
        case NoteColumn:
            return entry.note;
        default:
            return QVariant();
    }
}

QVariant GlossaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromUtf16(kHeaders[section]);
}
