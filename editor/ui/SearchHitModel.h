#pragma once

#include "EditionReplace.h"
#include "EditionSearch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

// The hits of the edition-wide search as a table: File (with the hit's check
// box), No., Original and Current. The texts show line breaks as spaces, so
// the matched parts keep their places for the bold drawing.
class SearchHitModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { FileColumn, NumberColumn, OriginalColumn, CurrentColumn, ColumnCount };

    explicit SearchHitModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces the hits. With `keepTicks` a hit the user unticked before stays
    // unticked; otherwise every hit is ticked.
    void SetHits(QList<SearchHit> hits, bool keepTicks);
    const SearchHit& Hit(int row) const { return hits_[row]; }
    const QList<SearchHit>& Hits() const { return hits_; }
    // The matched parts of the text at `index` (Original or Current column).
    QList<MatchSpan> SpansAt(const QModelIndex& index) const;
    // The ticked hits, in list order.
    QList<EntryRef> TickedEntries() const;
    // The row of entry `number` of `file`, or of the first hit after it in
    // list order (the last row when none follows); -1 without rows.
    int RowAtOrAfter(const QString& file, int number) const;

  private:
    static QString KeyOf(const SearchHit& hit);

    QList<SearchHit> hits_;
    QSet<QString> unticked_;  // "file\nnumber" of each unticked hit
};
