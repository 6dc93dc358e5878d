#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The dialogs' font: "MS UI Gothic" 9 pt where present, else a Japanese UI font.
QFont DialogFont();

// Dialog base units of a font: the average width of the Latin letters and the
// line height, the measures the dialog templates' coordinates count in.
QSize DialogBaseUnits(const QFont& font);

// A rectangle in dialog units to pixels: x and width in quarters of the base
// width, y and height in eighths of the base height.
QRect DialogUnitsToPixels(const QRect& units, const QSize& baseUnits);

// The dialogs' .ui files give every position and size in dialog units. This
// sets the dialog font, converts the geometry of every direct child and fixes
// the dialog's client size.
void ApplyDialogUnits(QWidget* dialog);
