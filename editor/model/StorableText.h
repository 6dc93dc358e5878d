#pragma once

#include "TextTable.h"

#include <QString>
#include <QStringList>

// The notice shown when `text` holds characters that a data file of layout
// `kind` cannot store, naming each such character (the first
// kListedUnstorable different ones, in text order) as U+XXXX and as itself:
// "このファイルの形式では保存できない文字が含まれています: U+2026 (…)、U+3042 (あ)".
// Empty when the file can store all of the text. Whatever takes text in for a
// data file (the edit dialog, paste, an import) refuses it with this notice,
// so no change is ever held that Save could not write.
QString UnstorableTextNotice(DataFileKind kind, const QString& text);

// The most characters a notice names; more are counted after them.
inline constexpr int kListedUnstorable = 10;

// The different characters of `text` that `kind` cannot store, in text order,
// each as "U+XXXX (c)" (a lone surrogate as its code alone).
QStringList UnstorableCharacters(DataFileKind kind, const QString& text);

// Whether files of layout `kind` store only U+0000 to U+00FF, and the sentence
// that tells the translator so before anything is typed.
bool StoresLatin1Only(DataFileKind kind);
QString Latin1OnlyText();
