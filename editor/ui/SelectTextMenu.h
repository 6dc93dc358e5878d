#pragma once

// Menu 226: the context menu of the text selection list, one popup. An entry
// with command 0 is a separator. `shortcut` is the key that runs the same
// command in the dialog (a QKeySequence string, null for none); the menu shows it.
struct MenuItemResource {
    int command;
    const char* text;
    const char* shortcut = nullptr;
};

inline constexpr int kCopyCommand = 32772;
inline constexpr int kPasteCommand = 32773;
inline constexpr int kRevertCommand = 32774;
inline constexpr int kUndoCommand = 32775;
inline constexpr int kRedoCommand = 32776;
inline constexpr int kNextUnchangedCommand = 32777;
inline constexpr int kToggleTranslatedCommand = 32778;
inline constexpr int kToggleReviewCommand = 32779;
inline constexpr int kNoteCommand = 32780;
inline constexpr int kWrapCommand = 32781;

inline constexpr MenuItemResource kSelectTextMenu[] = {
    {kCopyCommand, "コピー(&C)", "Ctrl+C"},
    {kPasteCommand, "貼り付け(&P)", "Ctrl+V"},
    {0, nullptr},
    {kRevertCommand, "原文に戻す(&R)", "Del"},
    {kWrapCommand, "改行を整える"},
    {0, nullptr},
    {kUndoCommand, "元に戻す", "Ctrl+Z"},
    {kRedoCommand, "やり直し", "Ctrl+Y"},
    {0, nullptr},
    {kNextUnchangedCommand, "次の未変更の行へ(&N)", "F3"},
    {0, nullptr},
    {kToggleTranslatedCommand, "翻訳済みにする", "Ctrl+T"},
    {kToggleReviewCommand, "要確認にする", "Ctrl+R"},
    {kNoteCommand, "メモ...", "Ctrl+M"},
};

// Keys of the dialog that run no menu item.
inline constexpr char kEditShortcut[] = "F2";
inline constexpr char kFindShortcut[] = "Ctrl+F";
inline constexpr char kSaveShortcut[] = "Ctrl+S";
inline constexpr char kRedoAlternateShortcut[] = "Ctrl+Shift+Z";

// The key of a menu command, as the menu shows it; null when it has none.
constexpr const char* ShortcutOf(int command) {
    for (const MenuItemResource& item : kSelectTextMenu) {
        if (item.command == command && command != 0) {
            return item.shortcut;
        }
    }
    return nullptr;
}
