/*
 * Draws a laid-out text in its box, scaled to the pane, above a caption. ShowLayout chooses the
 * font, splits the measured lines into clusters and keeps them with a copy of the layout;
 * paintEvent later draws from that kept state without measuring the text again. ShowMessage drops
 * the state, which leaves the caption alone on the pane. The caption's place also sets the height
 * left for the picture.
 */
#include "BoxPreview.h"

#include "EntryBoxes.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Pixels around the box inside the pane, and between the picture and the
// caption below it.
constexpr int kMargin = 4;
// A preview is never drawn larger than twice the game's pixels.
constexpr double kMaxScale = 2.0;
// The character a width table's em is taken from: a full-width letter.
constexpr char16_t kFullWidthSample[] = u"\u3042";
const QColor kOverflowColor(0xd0, 0x00, 0x00);
const QColor kEdgeColor(0x40, 0x40, 0x40);
const QColor kBoxFill(0xff, 0xff, 0xf4);

const QString kFontUnreadable = QStringLiteral("フォントを表示できません: %1");

// The family of a font file, loaded once per path for the whole program.
QString FamilyOf(const QString& path) {
    static QHash<QString, QString> families;
    const auto found = families.constFind(path);
    if (found != families.constEnd()) {
        return *found;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    const QString family = names.isEmpty() ? QString() : names.first();
    // A failed load is stored too, as an empty family, so a path that failed once is not tried
    // again while the program runs.
    families.insert(path, family);
    return family;
}

}  // namespace

// A cluster starts at each unit with an advance (a fixed code's width sits at
// its first unit); the units after it without one belong to it.
QList<BoxPreview::ShownCluster> BoxPreview::Clusters(const QString& text,
                                                     const std::vector<int>& advances,
                                                     int boxWidth) {
    QList<ShownCluster> clusters;
    int x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int advance = advances[static_cast<size_t>(i)];
        // A line's first unit opens a cluster even with no advance, as there is none before it to
        // join.
        if (advance != 0 || clusters.isEmpty()) {
            // A cluster ending exactly on the edge still fits. With a box width of 320, one at x
            // 308 with advance 12 ends at 320 and is inside; the next ends at 332 and is over.
            clusters.append({text.mid(i, 1), x, x + advance > boxWidth});
        } else {
            clusters.last().text += text[i];
        }
        x += advance;
    }
    return clusters;
}

BoxPreview::BoxPreview(QWidget* parent) : QWidget(parent) {
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("overflowLabel"));
    caption_->setWordWrap(true);
    PlaceCaption();
}

QFont BoxPreview::BoxFont(const BoxProfile& box, const BoxMeasurer& measurer,
                          const QString& workFolder, QString& reason) const {
    QFont font = this->font();
    if (box.UsesFont()) {
        const QString path = QDir(workFolder).absoluteFilePath(box.font);
        const QString family = FamilyOf(path);
        if (family.isEmpty()) {
            reason = kFontUnreadable.arg(QDir::toNativeSeparators(path));
            return font;
        }
        font = QFont(family);
        // Qt takes only pixel sizes above zero, hence the lower bound of 1.
        font.setPixelSize(std::max(1, box.size));
    } else {
        // A bitmap font's table: a full-width letter's width is its em.
        const int em = measurer.LineWidth(kFullWidthSample);
        // When the sample letter measures 0, the default width stands in: em 0 and defaultWidth 12
        // give a 12 pixel font.
        font.setPixelSize(std::max(1, em > 0 ? em : box.defaultWidth));
    }
    font.setKerning(true);
    return font;
}

void BoxPreview::ShowLayout(const BoxLayout& layout, const BoxProfile& box,
                            const BoxMeasurer& measurer, const QString& workFolder) {
    QString reason;
    const QFont font = BoxFont(box, measurer, workFolder, reason);
    // Leaves before any drawing state is touched; ShowMessage then clears the old layout, so no
    // earlier picture stays above the error.
    if (!reason.isEmpty()) {
        ShowMessage(reason);
        return;
    }
    font_ = font;
    // Kept at 1 or more because paintEvent divides by it.
    lineHeight_ = std::max(1, QFontMetrics(font_).height());
    shown_.clear();
    std::vector<int> advances;
    for (const LaidOutLine& line : layout.lines) {
        // Resets the buffer for this line, so no advance of the line before is left in it.
        advances.assign(static_cast<size_t>(line.text.size()), 0);
        measurer.UnitAdvances(line.text, advances.data());
        shown_.append(Clusters(line.text, advances, layout.boxWidth));
    }
    // A copy, since painting happens after this call, when the caller's layout may be gone.
    layout_ = layout;
    caption_->setText(OverflowText(layout));
    update();
}

void BoxPreview::ShowMessage(const QString& message) {
    // Without a layout paintEvent returns at once, so the old picture disappears with the next
    // repaint.
    layout_.reset();
    shown_.clear();
    caption_->setText(message);
    update();
}

QString BoxPreview::Caption() const {
    return caption_->text();
}

void BoxPreview::PlaceCaption() {
    // Room for two lines of the widget's own font, kept at the bottom edge; resizeEvent places it
    // anew.
    const int height = 2 * fontMetrics().height();
    caption_->setGeometry(0, this->height() - height, width(), height);
}

void BoxPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceCaption();
}

void BoxPreview::paintEvent(QPaintEvent*) {
    if (!layout_) {
        return;
    }
    const BoxLayout& layout = *layout_;
    // Lines wider than the box and rows past its last line count towards the size, so the overflow
    // is scaled into view instead of being cut off.
    int widest = layout.boxWidth;
    for (const LaidOutLine& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    const int rows = std::max(layout.maxLines, static_cast<int>(layout.lines.size()));
    const int areaWidth = width() - 2 * kMargin;
    const int areaHeight = caption_->y() - 2 * kMargin;
    // Keeps the divisions below away from zero and skips panes too small to hold a picture.
    if (widest <= 0 || rows <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return;
    }
    // The tightest limit wins. For a 320 pixel wide box of 2 rows, 16 pixels each, in an area of
    // 400 by 100: 400/320 is 1.25, 100/32 is 3.125 and the cap is 2, so the scale is 1.25.
    const double scale = std::min(
        {kMaxScale, double(areaWidth) / widest, double(areaHeight) / (rows * lineHeight_)});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kMargin, kMargin);
    painter.scale(scale, scale);
    const QRectF box(0, 0, layout.boxWidth, layout.maxLines * lineHeight_);
    painter.fillRect(box, kBoxFill);
    // A pen of width 0 stays one device pixel wide whatever the painter's scale.
    painter.setPen(QPen(kEdgeColor, 0));
    painter.drawRect(box);
    painter.setFont(font_);
    const int ascent = QFontMetrics(font_).ascent();
    const QColor textColor = palette().color(QPalette::Text);
    for (qsizetype row = 0; row < shown_.size(); ++row) {
        // drawText places text by its baseline, so the ascent is added to the row's top: row 1
        // with height 16 and ascent 13 draws at 29.
        const int baseline = static_cast<int>(row) * lineHeight_ + ascent;
        // Rows count from 0: with maxLines 2, row 2 is the first drawn wholly in red.
        const bool pastLastLine = row >= layout.maxLines;
        for (const ShownCluster& cluster : shown_[row]) {
            painter.setPen(pastLastLine || cluster.over ? kOverflowColor : textColor);
            painter.drawText(QPointF(cluster.x, baseline), cluster.text);
        }
    }
}
