#pragma once

#include "MemorySources.h"
#include "TranslationMemory.h"

#include <QList>
#include <QString>

// The translation memory as the editor uses it: built from the three editions'
// work folders and <program folder>/memory/*.tmx, and asked for the
// suggestions of the entry being edited.

// One suggestion as the edit dialog lists it.
struct ShownSuggestion {
    int score = 0;
    QString text;
    QString source;  // "<edition> <file>:<no>" or the TMX file's name

    bool operator==(const ShownSuggestion&) const = default;
};

// The editions' work folders (in tab order) and the memory folder's TMX files
// under `programFolder`, with the languages of the settings.
MemoryInputs EditorMemoryInputs(const QString& programFolder);

// Starts a build of the editor's memory in the background (at start-up and
// after every write); returns at once.
void RebuildEditorMemory(const QString& programFolder);

// The suggestions for entry `no` (1-based) of `file` in `edition`, whose
// original is `original`; the entry itself is left out and the edition's own
// places come first among equal scores. None without a memory.
QList<ShownSuggestion> SuggestionsFor(const TranslationMemory* memory, const QString& edition,
                                      const QString& file, int no, const QString& original);
