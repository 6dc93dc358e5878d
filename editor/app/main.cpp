#include "AppEntry.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The editor reads nothing from its command line, Qt's own options included.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    return RunLorewright(app);
}
