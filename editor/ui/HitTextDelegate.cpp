/*
 * Paints search hit cells in two passes when they have matches: the style draws the cell without
 * its text, then the text is drawn over it in plain and bold runs. Cells without matches go to the
 * base class unchanged.
 */
#include "HitTextDelegate.h"

#include "SearchHitModel.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kTextMargin = 3;
}  // namespace

void HitTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The cast gives null for another kind of model, a proxy included, and the cell is then drawn
    // as usual.
    const auto* model = qobject_cast<const SearchHitModel*>(index.model());
    const QList<MatchSpan> spans = model != nullptr ? model->SpansAt(index) : QList<MatchSpan>();
    if (spans.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The background and selection as the style draws them, then the text in
    // runs: plain between the matches, bold over them.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString text = plain.text;
    // With the text left in, the style would draw it under the runs as well.
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

    painter->save();
    painter->setClipRect(option.rect);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = option.font;
    bold.setBold(true);
    int x = option.rect.left() + kTextMargin;
    qsizetype at = 0;
    auto drawRun = [&](qsizetype from, qsizetype to, const QFont& font) {
        if (to <= from || x > option.rect.right()) {
            return;
        }
        const QString run = text.mid(from, to - from);
        painter->setFont(font);
        const QRect box(x, option.rect.top(), option.rect.right() - x, option.rect.height());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
        x += QFontMetrics(font).horizontalAdvance(run);
    };
    // For 8 characters with one match at 2 of length 3, the runs are 0 to 2 plain, 2 to 5 bold and
    // 5 to 8 plain. A match at the start gives an empty first run, which drawRun skips.
    for (const MatchSpan& span : spans) {
        drawRun(at, span.start, option.font);
        drawRun(span.start, span.start + span.length, bold);
        at = span.start + span.length;
    }
    drawRun(at, text.size(), option.font);
    painter->restore();
}
