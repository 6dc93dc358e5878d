#pragma once

#include <QString>

class QMimeData;

// Plain text on the clipboard, and nothing else: QMimeData::hasText() also
// says yes to a list of URLs and text() then makes "file:///…" of it.
bool HoldsPlainText(const QMimeData* data);
// The plain text, up to its first zero unit; empty when there is none.
QString PlainTextOf(const QMimeData* data);
