#pragma once

#include "BoxLayout.h"
#include "BoxMeasurer.h"
#include "BoxProfile.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

// A text as it will stand in the game's box: the lines a BoxLayout laid out,
// drawn at the box's pixel size and scaled to fit the pane, with the box's
// edge, the part of a line past the edge and the lines past the last in red,
// and how far over it is below.
class BoxPreview : public QWidget {
    Q_OBJECT

  public:
    explicit BoxPreview(QWidget* parent = nullptr);

    // Shows `layout` of `box`; `measurer` places the box's edge inside a line
    // and `workFolder` resolves the box's font file.
    void ShowLayout(const BoxLayout& layout, const BoxProfile& box, const BoxMeasurer& measurer,
                    const QString& workFolder);
    // Shows no text, only `message` (no box for the entry, a font that does
    // not read).
    void ShowMessage(const QString& message);

    // What the line below the picture says: the excess, or the message.
    QString Caption() const;
    bool HasLayout() const { return layout_.has_value(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A cluster of a laid-out line at the place the measurement gives it (a
    // table's widths are not the drawing font's), and whether it ends past
    // the box's edge.
    struct ShownCluster {
        QString text;
        int x = 0;
        bool over = false;
    };
    using ShownLine = QList<ShownCluster>;

    static QList<ShownCluster> Clusters(const QString& text, const std::vector<int>& advances,
                                        int boxWidth);
    void PlaceCaption();
    // The font drawing the box's text at its pixel size; empty `reason` when
    // it loaded.
    QFont BoxFont(const BoxProfile& box, const BoxMeasurer& measurer, const QString& workFolder,
                  QString& reason) const;

    QLabel* caption_ = nullptr;
    std::optional<BoxLayout> layout_;
    QList<ShownLine> shown_;
    QFont font_;
    int lineHeight_ = 1;
};
