/*
 * Shows the entries around one entry in a read-only table of three columns. Show empties the table
 * and refills it through AddRow: the entries before, a marker row, the entries after. The number
 * column is as wide as its contents and the two text columns share the rest.
 */
#include "NeighbourEntries.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

enum Column { kNumberColumn, kOriginalColumn, kCurrentColumn, kColumnCount };

// A line break inside a cell shows as a mark, so each entry keeps one row.
QString OneLine(QString text) {
    // The pair goes first so that it gives one mark: "a\r\nb" becomes "a↵b", while replacing the
    // single characters first would give "a↵↵b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("↵"));
    text.replace(QChar(u'\r'), QStringLiteral("↵"));
    text.replace(QChar(u'\n'), QStringLiteral("↵"));
    return text;
}

}  // namespace

NeighbourEntries::NeighbourEntries(QWidget* parent) : QWidget(parent) {
    table_ = new QTableWidget(0, kColumnCount, this);
    table_->setObjectName(QStringLiteral("neighbourTable"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("原文"), QStringLiteral("訳")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setSectionResizeMode(kNumberColumn, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kOriginalColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(kCurrentColumn, QHeaderView::Stretch);
}

void NeighbourEntries::Show(const QList<NeighbourEntry>& before, int number,
                            const QList<NeighbourEntry>& after) {
    // Dropping to zero rows deletes the old items, so a second Show doesn't add to the first.
    table_->setRowCount(0);
    for (const NeighbourEntry& entry : before) {
        AddRow(QString::number(entry.number), entry.original, entry.current);
    }
    // The edited entry's own row only marks where it stands.
    AddRow(QStringLiteral("▶%1").arg(number), QString(), QString());
    for (const NeighbourEntry& entry : after) {
        AddRow(QString::number(entry.number), entry.original, entry.current);
    }
}

// Appends at the end, so the order of the calls is the order on screen. The table takes ownership
// of the items.
void NeighbourEntries::AddRow(const QString& number, const QString& original,
                              const QString& current) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, kNumberColumn, new QTableWidgetItem(number));
    for (const auto& [column, text] :
         {std::pair{kOriginalColumn, original}, std::pair{kCurrentColumn, current}}) {
        auto* item = new QTableWidgetItem(OneLine(text));
        // The tooltip keeps the real line breaks that the cell replaces with marks.
        item->setToolTip(text);
        table_->setItem(row, column, item);
    }
}

void NeighbourEntries::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the table, so without this it would keep its old size when the widget is
    // resized.
    table_->setGeometry(rect());
}
