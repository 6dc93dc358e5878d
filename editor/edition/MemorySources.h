#pragma once

#include "EditorState.h"
#include "Tmx.h"
#include "TranslationMemory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// What the translation memory is made of: the translated entries of work
// folders and the units of TMX files, read from disk.

// The folder beside the program whose *.tmx files feed the editor's memory.
inline constexpr char kMemoryFolderName[] = "memory";

struct MemoryFolder {
    QString name;  // the origin's name: the edition, or the folder as given
    QString path;
};

struct MemoryInputs {
    QList<MemoryFolder> folders;  // in order of preference among equal scores
    QStringList tmxFiles;         // after every folder
    QString sourceLanguage = EditorState().SourceLanguage;
    QString targetLanguage = EditorState().TargetLanguage;
};

struct MemoryBuild {
    std::shared_ptr<const TranslationMemory> memory;
    // One line for each TMX file left out: "name: why".
    QStringList problems;
};

// The *.tmx files of `folder`, by name; none when it is absent.
QStringList TmxFilesIn(const QString& folder);

// Every entry of every listed data file of `folder` that is translated (not
// in review) and has a non-empty original, in file and entry order.
QList<MemoryPair> FolderPairs(const QString& folder, int origin);

// Reads every input and indexes the pairs. TMX files that cannot be read are
// left out and named in `problems`; nothing stops the build.
MemoryBuild BuildMemory(const MemoryInputs& inputs);

// The distinct (original, translation) pairs of the translated entries of
// `folders`, each with the first place it was found ("file:no").
QList<TmxUnit> TranslatedUnits(const QStringList& folders);
