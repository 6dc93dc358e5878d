#include "AppEntry.h"

#include "MainDlg.h"
#include "MessageBoxReporter.h"
#include "ProgramFolder.h"
#include "QtTranslations.h"
#include "Settings.h"
#include "SingleInstance.h"

#include <QApplication>

int RunLorewright(QApplication& app, const AppHooks& hooks) {
    // Before the first message box: its buttons read in Japanese too.
    InstallQtTranslations(app);
    SingleInstanceLock instance{QString::fromLatin1(kSingleInstanceName)};
    if (!instance.TryLock()) {
        // Nothing else has happened yet: no settings read, no folder changed.
        MessageBoxReporter boxes(nullptr);
        Reporter* reporter = hooks.reporter != nullptr ? hooks.reporter : &boxes;
        reporter->Error(SingleInstanceRefusalMessage());
        return 0;
    }
    EnterProgramFolder(QCoreApplication::applicationDirPath());
    LoadSettings();

    CMainDlg dialog(hooks.reporter, hooks.chooser);
    // The main dialog alone ends the loop, with its own code: closing the last
    // window must not end it with 0 first.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&dialog, &CMainDlg::Closed, &app, &QCoreApplication::exit);
    dialog.show();
    if (hooks.onShown) {
        hooks.onShown(dialog);
    }
    const int exitCode = app.exec();

    SaveSettings();
    return exitCode;
}
