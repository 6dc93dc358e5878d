/*
 * Capture() reads a window's state and unmaximised rectangle into a record, and Apply() goes the
 * other way. Apply() takes a record in stages: the length, then the rectangle's size through
 * StoredRect(), then its place through OntoAScreen(). Only after the first two does it touch the
 * window, so a refused record changes nothing. No state is kept between calls.
 */
#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace DialogPlacement {
namespace {

bool IsMinimizedState(uint32_t showCmd) {
    return showCmd == kShowMinimized || showCmd == kMinimize || showCmd == kShowMinNoActive;
}

// The stored rectangle, or an empty one when it cannot be a window's.
QRect StoredRect(const WindowPlacement& placement) {
    // Widened before subtracting, since two stored 32-bit edges can lie further apart than an int
    // holds; the casts below rest on the limit test.
    const int64_t width = int64_t{placement.normalRight} - placement.normalLeft;
    const int64_t height = int64_t{placement.normalBottom} - placement.normalTop;
    if (width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) {
        return QRect();
    }
    return QRect(placement.normalLeft, placement.normalTop, static_cast<int>(width),
                 static_cast<int>(height));
}

// Keeps a window reachable after a screen it stood on has gone away.
QRect OntoAScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        // One shared pixel is enough to leave the rectangle where it is.
        if (screen->availableGeometry().intersects(rect)) {
            return rect;
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return rect;
    }
    return QRect(primary->availableGeometry().topLeft(), rect.size());
}

}  // namespace

WindowPlacement Capture(const QWidget& window) {
    WindowPlacement placement;
    placement.length = WindowPlacement::kFilledLength;
    const Qt::WindowStates state = window.windowState();
    if (state.testFlag(Qt::WindowMinimized)) {
        placement.showCmd = kShowMinimized;
        if (state.testFlag(Qt::WindowMaximized)) {
            placement.flags = kRestoreToMaximized;
        }
    } else if (state.testFlag(Qt::WindowMaximized)) {
        placement.showCmd = kShowMaximized;
    } else {
        placement.showCmd = kShowNormal;
    }
    placement.minX = placement.minY = kNoPosition;
    placement.maxX = placement.maxY = kNoPosition;
    QRect normal = window.normalGeometry();
    if (!normal.isValid()) {
        normal = window.geometry();
    }
    placement.normalLeft = normal.left();
    placement.normalTop = normal.top();
    // QRect::right() is the last pixel inside, so the exclusive edge comes from the width: left 10
    // and width 300 store 310, and StoredRect() gets 300 back.
    placement.normalRight = normal.left() + normal.width();
    placement.normalBottom = normal.top() + normal.height();
    return placement;
}

bool Apply(const WindowPlacement& placement, QWidget& window) {
    if (placement.length != WindowPlacement::kFilledLength) {
        return false;
    }
    const QRect rect = StoredRect(placement);
    if (!rect.isValid()) {
        return false;
    }
    // Set before the state, so that a maximised window has this rectangle to go back to.
    window.setGeometry(OntoAScreen(rect));
    const bool maximized =
        placement.showCmd == kShowMaximized ||
        (IsMinimizedState(placement.showCmd) && (placement.flags & kRestoreToMaximized) != 0);
    window.setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
    return true;
}

}  // namespace DialogPlacement
