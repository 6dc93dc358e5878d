#pragma once

#include "Glossary.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The glossary dialog's list: the terms its filter keeps, one row a term.
class GlossaryTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { SourceColumn, TargetsColumn, StatusColumn, NoteColumn, ColumnCount };

    explicit GlossaryTableModel(QObject* parent = nullptr);

    // Shows the terms of `glossary` that `filter` keeps; the glossary must
    // outlive the model or the next call.
    void Show(const Glossary* glossary, const QString& filter);
    // The glossary index of a row, or -1.
    int TermAt(int row) const;
    // The row of a glossary index, or -1 when the filter hides it.
    int RowOf(int term) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const Glossary* glossary_ = nullptr;
    QList<int> rows_;
};
