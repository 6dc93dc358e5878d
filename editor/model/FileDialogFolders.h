#pragma once

// Where the file dialogs start: the folder used last for that kind of file,
// kept in EditorState (and so in the settings file), and for Save cff the name
// of the archive loaded last.

#include "EditorState.h"

#include <QString>

// The start of the open-file dialog for archives: the folder used last, or
// empty (the platform's default) when none is known.
QString CffOpenStart(const EditorState& state);
// The start of the save-file dialog for archives: the folder used last with
// the name of the archive loaded last, when known; never an archive the
// set-up read (the folder alone then).
QString CffSaveStart(const EditorState& state);
// Remembers the folder of an archive chosen in either dialog.
void RememberCffFolder(EditorState& state, const QString& chosenPath);
// Remembers an archive that was loaded, for the next Save cff.
void RememberLoadedCff(EditorState& state, const QString& loadedPath);

// Remembers an untouched archive the set-up read its original files from.
void RememberSetupArchive(EditorState& state, const QString& archivePath);
// Whether `path` names an archive the set-up read (the same file, however
// spelled).
bool IsSetupArchive(const EditorState& state, const QString& path);
// The question before Save cff replaces such an archive (default No).
QString ReplaceSetupArchiveQuestion(const QString& path);
