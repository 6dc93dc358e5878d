#pragma once

// Menu 226: the context menu of the text selection list, one popup. An entry
// with command 0 is a separator.
struct MenuItemResource {
    int command;
    const char* text;
};

inline constexpr int kCopyCommand = 32772;
inline constexpr int kPasteCommand = 32773;
inline constexpr int kRevertCommand = 32774;

inline constexpr MenuItemResource kSelectTextMenu[] = {
    {kCopyCommand, "コピー(&C)"},
    {kPasteCommand, "貼り付け(&P)"},
    {0, nullptr},
    {kRevertCommand, "原文に戻す(&R)"},
};

// Not in menu 226: after its items, the jump to the next unchanged row (F3).
inline constexpr int kNextUnchangedCommand = 32775;
inline constexpr char kNextUnchangedText[] = "次の未変更の行へ(&N)\tF3";
