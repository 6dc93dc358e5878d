#pragma once

// The core layer: the editor's state and settings file, the INI store, the
// current-directory guard, and the Reporter and FileChooser interfaces through
// which every layer above reports and asks without opening a window.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The text selection dialog's window placement as the settings file stores it:
// a 44-byte record of eleven little-endian 32-bit fields. Only `length` is
// interpreted here (0 = nothing stored, 44 = filled).
struct WindowPlacement {
    static constexpr int kByteSize = 44;
    static constexpr uint32_t kFilledLength = 44;
    uint32_t length = 0;
    uint32_t flags = 0;
    uint32_t showCmd = 0;
    int32_t minX = 0, minY = 0;
    int32_t maxX = 0, maxY = 0;
    int32_t normalLeft = 0, normalTop = 0, normalRight = 0, normalBottom = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// The editor's process-wide settings record.
struct EditorState {
    static constexpr int kColumnCount = 4;
    static constexpr int kMaxSearchHistory = 20;
    static constexpr int kMaxSetupArchives = 8;

    bool ReplaceAllSameOriginal = false;  // not stored; off at every start
    WindowPlacement SelectDialogPlacement;
    std::array<int32_t, kColumnCount> SelectColumnWidths{};
    QStringList SearchHistory;  // most recent first, at most 20, none empty
    QString LastCffFolder;      // folder of the archive chosen last; empty: none yet
    QString LastCffArchive;     // archive loaded last, suggested by Save cff
    // The untouched archives the set-up read originals from (absolute paths,
    // newest first): Save cff never proposes them and asks before replacing one.
    QStringList SetupArchives;
    // The languages of the originals and of the translations, as TMX files
    // tag them; only read from the settings file, never written back.
    QString SourceLanguage = QStringLiteral("en");
    QString TargetLanguage = QStringLiteral("ja");
};

// The one record of the running editor, and the program folder as the start-up
// made it current (at most 259 characters). Tests reset both as they need.
EditorState& TheEditorState();
QString& StartDirectory();
