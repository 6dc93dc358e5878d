#pragma once

#include "BoxLayout.h"
#include "BoxMeasurer.h"
#include "BoxProfile.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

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
    // One laid-out line split at the box's edge: units before `edge` fit.
    struct ShownLine {
        QString text;
        qsizetype edge = 0;
        int edgeX = 0;  // box pixels to the start of the part past the edge
    };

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
