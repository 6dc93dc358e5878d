#pragma once

#include "BoxMeasurer.h"
#include "BoxProfile.h"

#include <QString>
#include <QStringView>

struct WrapResult {
    QString text;
    bool fits = false;  // false: the box cannot hold the text however it breaks
};

// Puts line breaks where the box needs them (the rules of WrapTypedLine),
// whether or not the game wraps by itself. The breaks the text has are kept;
// only when the text cannot fit with them are they taken out and the whole
// text wrapped again (a break between two Latin words becomes a space). New
// breaks take the form of the text's first break, else `breakForm`. When the
// text fits neither way it keeps its own breaks, wrapped, and `fits` is false.
WrapResult WrapText(QStringView text, const BoxProfile& box, const BoxMeasurer& measurer,
                    QStringView breakForm);
