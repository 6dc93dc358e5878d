#pragma once

#include "EditorState.h"

#include <cstdint>

class QWidget;

// The 44-byte placement record of the settings file and a window's normal
// geometry and state, mapped both ways. Show states and the flag keep the
// platform's numbers, so a stored record means the same everywhere.
namespace DialogPlacement {

constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMinimized = 2;
constexpr uint32_t kShowMaximized = 3;
constexpr uint32_t kMinimize = 6;
constexpr uint32_t kShowMinNoActive = 7;
// Set with a minimised state when the window was maximised before.
constexpr uint32_t kRestoreToMaximized = 0x0002;
// Neither a minimised nor a maximised position is kept.
constexpr int32_t kNoPosition = -1;
// A stored rectangle wider or taller than this is taken as damage.
constexpr int64_t kMaxExtent = 100000;

// The window's placement now: length 44, its show state, and its normal
// rectangle (left, top, right, bottom of the client area, right and bottom
// exclusive) in screen coordinates.
WindowPlacement Capture(const QWidget& window);

// Applies a stored record to a window that is not shown yet. A record whose
// length is not 44 (all zero: nothing stored) or whose rectangle is empty or
// huge leaves the default placement; a rectangle on no screen is moved onto
// the primary one. A minimised record opens normal (or maximised when it was
// maximised before): a modal window that opens minimised hides itself while
// it blocks its owner. Returns whether the record was applied.
bool Apply(const WindowPlacement& placement, QWidget& window);

}  // namespace DialogPlacement
