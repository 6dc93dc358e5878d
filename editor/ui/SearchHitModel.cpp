/*
 * Serves search hits to a table view and remembers which ones the user unticked. SetHits replaces
 * the list inside a model reset; data, SpansAt and TickedEntries then read from it. Ticks are kept
 * apart from the hits, in a set of keys, so they can outlive the list they were made in. The set
 * holds the exceptions: a hit nobody touched counts as ticked.
 */
#include "SearchHitModel.h"

#include <algorithm>

namespace {

// Swaps character for character, so the length holds and spans found in the raw text still fit: in
// "ab\r\ncd" the c stays at position 4.
QString OneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return text;
}

}  // namespace

SearchHitModel::SearchHitModel(QObject* parent) : QAbstractTableModel(parent) {}

int SearchHitModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

int SearchHitModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchHitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= hits_.size()) {
        return {};
    }
    const SearchHit& hit = hits_[index.row()];
    // Only the file column answers for the check state; a value for another column would draw a
    // box there too.
    if (role == Qt::CheckStateRole && index.column() == FileColumn) {
        return unticked_.contains(KeyOf(hit)) ? Qt::Unchecked : Qt::Checked;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case FileColumn:
            return hit.file;
        case NumberColumn:
            return hit.number;
        case OriginalColumn:
            return role == Qt::DisplayRole ? OneLine(hit.original) : hit.original;
        default:
            return role == Qt::DisplayRole ? OneLine(hit.current) : hit.current;
    }
}

bool SearchHitModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != FileColumn || role != Qt::CheckStateRole ||
        index.row() >= hits_.size()) {
        return false;
    }
    const QString key = KeyOf(hits_[index.row()]);
    if (value.value<Qt::CheckState>() == Qt::Checked) {
        unticked_.remove(key);
    } else {
        unticked_.insert(key);
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant SearchHitModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const char* const kTitles[ColumnCount] = {"File", "No.", "Original", "Current"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section])
                                                 : QVariant();
}

Qt::ItemFlags SearchHitModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == FileColumn) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

void SearchHitModel::SetHits(QList<SearchHit> hits, bool keepTicks) {
    beginResetModel();
    hits_ = std::move(hits);
    // With keepTicks, the keys of hits that are now gone stay in the set, so such a hit is
    // unticked again if a later search brings it back.
    if (!keepTicks) {
        unticked_.clear();
    }
    endResetModel();
}

QList<MatchSpan> SearchHitModel::SpansAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= hits_.size()) {
        return {};
    }
    const SearchHit& hit = hits_[index.row()];
    if (index.column() == OriginalColumn) {
        return hit.originalSpans;
    }
    return index.column() == CurrentColumn ? hit.currentSpans : QList<MatchSpan>();
}

QList<EntryRef> SearchHitModel::TickedEntries() const {
    QList<EntryRef> entries;
    for (const SearchHit& hit : hits_) {
        if (!unticked_.contains(KeyOf(hit))) {
            entries.append({hit.file, hit.number});
        }
    }
    return entries;
}

// With the hits a 3, a 7 and b 1, asking for a 5 gives row 1, and asking for c 1 falls back to the
// last row, 2. The comparison of names here must agree with the order of hits_.
int SearchHitModel::RowAtOrAfter(const QString& file, int number) const {
    if (hits_.isEmpty()) {
        return -1;
    }
    // Hits are in list order (file names sorted) and entry order.
    const auto after = std::find_if(hits_.cbegin(), hits_.cend(), [&](const SearchHit& hit) {
        return hit.file > file || (hit.file == file && hit.number >= number);
    });
    return after == hits_.cend() ? static_cast<int>(hits_.size()) - 1
                                 : static_cast<int>(after - hits_.cbegin());
}

// The line break keeps name and number apart; without it entry 12 of "a" and entry 2 of "a1" would
// share the key "a12".
QString SearchHitModel::KeyOf(const SearchHit& hit) {
    return hit.file + u'\n' + QString::number(hit.number);
}
