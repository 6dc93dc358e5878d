#pragma once

#include "TextTable.h"

#include <QByteArray>
#include <QString>

// The table as one JSON object: kind, leading value and entries with the key
// bytes in lowercase hex. Every unit outside printable ASCII is written as
// \uXXXX, so lone surrogates stay representable.
QByteArray TableToJson(DataFileKind kind, const TextTable& table);

// Appends `text` as a JSON string, escaped as TableToJson escapes texts.
void AppendJsonString(QByteArray& out, const QString& text);
