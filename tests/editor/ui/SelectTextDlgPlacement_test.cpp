/*
 * Checks how a window's place is captured into a record and applied to a window again. The record
 * stores edges, left, top, right and bottom, where Qt works with a position and a size, so the
 * expected values are converted between the two. The show state is kept apart from the rectangle,
 * which is always the normal one, even for a maximised window. Apply returns false and leaves the
 * window alone when a record cannot be a placement.
 */
#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace DialogPlacement;

// Builds a record as it would be stored. The length must be the filled one or Apply refuses it,
// and the unused positions match what Capture writes, so whole records can be compared.
WindowPlacement Record(uint32_t showCmd, int left, int top, int right, int bottom,
                       uint32_t flags = 0) {
    WindowPlacement p;
    p.length = WindowPlacement::kFilledLength;
    p.flags = flags;
    p.showCmd = showCmd;
    p.normalLeft = left;
    p.normalTop = top;
    p.normalRight = right;
    p.normalBottom = bottom;
    p.minX = p.minY = p.maxX = p.maxY = kNoPosition;
    return p;
}

TEST(DialogPlacement, CapturesTheNormalRectangleAsLeftTopRightBottom) {
    QWidget window;
    // The right edge is 40 + 300 = 340 and the bottom 50 + 200 = 250. These edges lie just past
    // the window, unlike QRect::right(), which would give 339.
    window.setGeometry(40, 50, 300, 200);
    window.show();
    const WindowPlacement p = Capture(window);
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.showCmd, kShowNormal);
    EXPECT_EQ(p.normalLeft, 40);
    EXPECT_EQ(p.normalTop, 50);
    EXPECT_EQ(p.normalRight, 340);
    EXPECT_EQ(p.normalBottom, 250);
    EXPECT_EQ(p.minX, -1);
    EXPECT_EQ(p.maxY, -1);
}

TEST(DialogPlacement, AMaximisedWindowKeepsItsNormalRectangle) {
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    // Shown at its normal size first, so that there is a normal rectangle to remember when it is
    // maximised.
    window.show();
    window.showMaximized();
    const WindowPlacement p = Capture(window);
    EXPECT_EQ(p.showCmd, kShowMaximized);
    EXPECT_EQ(p.normalLeft, 40);
    EXPECT_EQ(p.normalRight, 340);
}

TEST(DialogPlacement, AMinimisedWindowRemembersWhetherItWasMaximised) {
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(Capture(window).showCmd, kShowMinimized);
    EXPECT_EQ(Capture(window).flags, 0u);
    // The show state can say only "minimised", so the flag carries the maximised state to return
    // to.
    window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    EXPECT_EQ(Capture(window).showCmd, kShowMinimized);
    EXPECT_EQ(Capture(window).flags, kRestoreToMaximized);
}

TEST(DialogPlacement, AppliedRecordsComeBackAsCaptured) {
    const WindowPlacement stored[] = {
        Record(kShowNormal, 10, 20, 410, 320),
        Record(kShowMaximized, 30, 40, 330, 240),
    };
    for (const WindowPlacement& record : stored) {
        QWidget window;
        // Applied before the window is shown, so it appears in its place and state at once.
        ASSERT_TRUE(Apply(record, window));
        window.show();
        EXPECT_EQ(Capture(window), record) << "show state " << record.showCmd;
    }
}

TEST(DialogPlacement, AMinimisedRecordOpensTheWindowWhereTheUserCanSeeIt) {
    // A minimised record never opens minimised: it gives a normal window, or a maximised one if
    // the flag asks for it.
    const struct {
        WindowPlacement record;
        Qt::WindowStates state;
    } cases[] = {
        {Record(kShowMinimized, 10, 20, 410, 320), Qt::WindowNoState},
        {Record(kShowMinNoActive, 10, 20, 410, 320), Qt::WindowNoState},
        {Record(kShowMinimized, 10, 20, 410, 320, kRestoreToMaximized), Qt::WindowMaximized},
    };
    for (const auto& c : cases) {
        QWidget window;
        ASSERT_TRUE(Apply(c.record, window));
        EXPECT_EQ(window.windowState(), c.state) << c.record.showCmd;
        // A window not yet shown may have no valid normal geometry, so its plain geometry is used
        // instead. The size is 410 - 10 by 320 - 20.
        EXPECT_EQ(window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry(),
                  QRect(10, 20, 400, 300));
    }
}

TEST(DialogPlacement, RecordsThatCannotBeAPlacementLeaveTheDefault) {
    WindowPlacement wrongLength = Record(kShowNormal, 10, 20, 410, 320);
    wrongLength.length = 40;
    // In the last record right minus left is 4294967295, more than a 32-bit int holds, so the
    // width must be worked out in a wider type to be refused properly.
    const WindowPlacement cases[] = {
        WindowPlacement(),                                  // all zero: nothing stored
        wrongLength,                                        //
        Record(kShowNormal, 10, 20, 10, 320),               // no width
        Record(kShowNormal, 10, 320, 410, 20),              // upside down
        Record(kShowNormal, INT32_MIN, 0, INT32_MAX, 100),  // wider than any screen
    };
    for (const WindowPlacement& record : cases) {
        QWidget window;
        // A distinct starting place, so that even a partly applied record would show.
        window.setGeometry(5, 6, 70, 80);
        EXPECT_FALSE(Apply(record, window));
        EXPECT_EQ(window.geometry(), QRect(5, 6, 70, 80));
        EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    }
}

TEST(DialogPlacement, AWindowLeftOnAScreenThatIsGoneComesBackOntoTheMainOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // The rectangle starts 5000 pixels past the right edge and measures 300 by 200. It keeps that
    // size and moves to the top left of the available area.
    ASSERT_TRUE(
        Apply(Record(kShowNormal, screen.right() + 5000, 10, screen.right() + 5300, 210), window));
    EXPECT_EQ(window.geometry(), QRect(screen.topLeft(), QSize(300, 200)));
}

}  // namespace
