#pragma once

#include "TextTable.h"

#include <QString>

// The notice shown when `text` holds a character that a data file of layout
// `kind` cannot store, naming the first such character as U+XXXX and as
// itself: "このファイルの形式では保存できない文字が含まれています: U+2026 (…)".
// Empty when the file can store all of the text. Whatever takes text in for a
// data file (the edit dialog, paste, an import) refuses it with this notice,
// so no change is ever held that Save could not write.
QString UnstorableTextNotice(DataFileKind kind, const QString& text);
