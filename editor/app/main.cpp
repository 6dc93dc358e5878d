#include "MainDlg.h"
#include "MessageBoxReporter.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The editor reads nothing from its command line, Qt's own options included.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);

    SingleInstanceLock instance(QLatin1String(kSingleInstanceName));
    if (!instance.TryLock()) {
        MessageBoxReporter(nullptr).Error(SingleInstanceRefusalMessage());
        return 0;
    }
    EnterProgramFolder(QCoreApplication::applicationDirPath());
    LoadSettings();

    CMainDlg dialog;
    QObject::connect(&dialog, &CMainDlg::Closed, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    dialog.show();
    const int exitCode = app.exec();

    SaveSettings();
    return exitCode;
}
