/*
 * Turns layouts written in dialog units into pixels for the dialog font. ApplyDialogUnits() picks
 * the font, measures its base units and passes the direct children's rectangles through
 * DialogUnitsToPixels(), which rounds by Scale(). It reads geometry as units and writes pixels to
 * the same place, so it must run once for a dialog, before children placed in pixels are added.
 */
#include "DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace {
constexpr int kDialogPointSize = 9;
constexpr int kHorizontalDivisor = 4;
constexpr int kVerticalDivisor = 8;
constexpr char kLatinLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterPairs = 26;

// Rounds like the platform's MulDiv, so conversions match its dialogs.
int Scale(int value, int numerator, int denominator) {
    // Halves round away from zero: 7 * 6 / 4 is 10.5 and gives 11, and -7 gives -11. The product
    // is 64 bits wide so that it cannot overflow.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}
}  // namespace

QFont DialogFont() {
    // The proportional IPA face first: it is the closest to MS UI Gothic's widths.
    static const char* const kFamilies[] = {"MS UI Gothic",     "IPAPGothic", "IPAGothic",
                                            "Noto Sans CJK JP", "VL Gothic",  "TakaoGothic"};
    const QStringList present = QFontDatabase::families();
    for (const char* family : kFamilies) {
        if (present.contains(QLatin1String(family))) {
            return QFont(QLatin1String(family), kDialogPointSize);
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(kDialogPointSize);
    return font;
}

QSize DialogBaseUnits(const QFont& font) {
    // An advance of 286 pixels gives 286 / 26 = 11, then (11 + 1) / 2 = 6, which is 5.5 rounded
    // up.
    const QFontMetrics metrics(font);
    // The average over 52 letters, rounded half up, as the platform measures it.
    const int width =
        (metrics.horizontalAdvance(QLatin1String(kLatinLetters)) / kLetterPairs + 1) / 2;
    return QSize(qMax(width, 1), qMax(metrics.height(), 1));
}

QRect DialogUnitsToPixels(const QRect& units, const QSize& base) {
    const int x = Scale(units.x(), base.width(), kHorizontalDivisor);
    const int y = Scale(units.y(), base.height(), kVerticalDivisor);
    const int w = Scale(units.width(), base.width(), kHorizontalDivisor);
    const int h = Scale(units.height(), base.height(), kVerticalDivisor);
    return QRect(x, y, w, h);
}

void ApplyDialogUnits(QWidget* dialog) {
    const QFont font = DialogFont();
    dialog->setFont(font);
    const QSize base = DialogBaseUnits(font);
    for (QObject* object : dialog->children()) {
        QWidget* child = qobject_cast<QWidget*>(object);
        // children() also lists objects that are not widgets, and a child window has a place of
        // its own on the screen.
        if (child != nullptr && !child->isWindow()) {
            child->setGeometry(DialogUnitsToPixels(child->geometry(), base));
        }
    }
    const QRect client = DialogUnitsToPixels(QRect(QPoint(0, 0), dialog->size()), base);
    dialog->setFixedSize(client.size());
}
