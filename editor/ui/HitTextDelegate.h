#pragma once

#include <QStyledItemDelegate>

// Draws the Original and Current cells of the search hits with the matched
// parts in bold; other cells as usual.
class HitTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
