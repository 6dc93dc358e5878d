#pragma once

#include "EditorState.h"

#include <QString>

// The settings file in the program folder, named relative to the current
// directory (the program folder at start-up and at exit).
inline constexpr char kSettingsFileName[] = "Lorewright.ini";
inline constexpr char kSettingsSection[] = "Lorewright";

// Fills the stored fields of the state from the settings file and turns
// ReplaceAllSameOriginal off. A missing or unreadable file, and any malformed
// value, leaves the field empty; nothing is reported.
void LoadSettings(EditorState& state, const QString& path);
// Writes the stored fields into the settings file, keeping every other line of
// it. Returns false when the file could not be written (the caller reports
// nothing; the changes are lost as before).
bool SaveSettings(const EditorState& state, const QString& path);

// The same for TheEditorState() and kSettingsFileName.
void LoadSettings();
bool SaveSettings();

// The "WindowPlacement" value: the 44-byte record as 88 uppercase hex digits
// and two more for the low byte of the byte sum.
QString EncodePlacement(const WindowPlacement& placement);
// The record for a value in that form (either case of hex digits); all zero for
// a value of another length, a non-hex character, a wrong checksum or a length
// field other than 0 or 44.
WindowPlacement DecodePlacement(QStringView value);
