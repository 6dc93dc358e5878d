#pragma once

class QWidget;

// Gives the window a title bar without any text. Qt never shows an empty
// title: it puts the application's name there instead. So once the native
// window exists the title is cleared on the platform itself (the window's
// name properties on X11, the window text on Windows). Elsewhere nothing is
// done, and Qt's replacement stays.
void ShowEmptyTitle(QWidget& window);
