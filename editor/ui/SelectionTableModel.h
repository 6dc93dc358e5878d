#pragma once

#include "TextChecks.h"
#include "TextSelection.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

class SelectionConsistency;
class SelectionGlossary;
class SelectionOverflow;

// The rows of the text selection list as a table: one row per SelectionRow,
// four columns as the list shows them. Rows are kept in table order, so the row
// of an entry is found by its number without a scan.
class SelectionTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        BlankColumn,  // the list's first column: always empty, kept 0 wide
        NumberColumn,
        OriginalColumn,
        CurrentColumn,
        ColumnCount
    };

    explicit SelectionTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row (a search, or the opening).
    void SetRows(QList<SelectionRow> rows);
    const SelectionRow& Row(int row) const { return rows_[row]; }

    // The list row that shows entry `position` (0-based), or -1 when the
    // current rows do not include it.
    int RowOfEntry(int position) const;
    // Shows `text` as the current text of entry `position` where it is listed.
    void SetCurrentText(int position, const QString& text);

    const QList<SelectionRow>& Rows() const { return rows_; }
    // With a selection the rows carry markers: a changed entry's row is bold;
    // "No." shows a conflict sign for an entry a merge left in the conflict
    // file, else a warning sign for a row with a problem, else a sign for an
    // entry in review or one marked translated as it is; the tooltip of "No."
    // names the conflict, its state, its note and its problems. Null: no markers.
    void SetSelection(const TextSelection* selection);
    // Redraws the markers of entry `position` after its text changed.
    void RefreshMarkers(int position);
    // Translations that disagree with others of the edition count as a
    // problem too; null: not checked. Owned by the caller.
    void SetConsistency(const SelectionConsistency* consistency) { consistency_ = consistency; }
    // Texts that run out of their text box count as a problem too, with how
    // far over in the tooltip; null: not measured. Owned by the caller.
    void SetOverflow(const SelectionOverflow* overflow) { overflow_ = overflow; }
    void SetGlossary(const SelectionGlossary* glossary) { glossary_ = glossary; }
    // Every row's markers: an edit can make rows elsewhere disagree.
    void RefreshAllMarkers();

  private:
    QVariant MarkerData(const SelectionRow& row, int column, int role) const;
    QVariant StateIcon(int position, bool hasProblems) const;
    QString StateToolTip(int position, CheckKinds problems) const;
    QString ConflictToolTip(int position) const;

    QList<SelectionRow> rows_;
    const TextSelection* selection_ = nullptr;
    const SelectionConsistency* consistency_ = nullptr;
    const SelectionOverflow* overflow_ = nullptr;
    const SelectionGlossary* glossary_ = nullptr;
    QIcon conflictIcon_;
    QIcon problemIcon_;
    QIcon reviewIcon_;
    QIcon translatedIcon_;
};
