#pragma once

#include <QString>

class QLabel;

// Shows `text` on a one-line label of fixed width without cutting it off: a
// text too long for the label is elided in the middle, and the label's
// tooltip then holds all of it (empty otherwise).
void SetElidedText(QLabel& label, const QString& text);
