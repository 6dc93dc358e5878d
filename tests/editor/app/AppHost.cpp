// A test host around the editor's real start-up: the same RunLorewright as the
// Lorewright program, with messages printed to stdout instead of shown, and the
// main dialog closed by a key once shown.
//   lwapphost enter|esc|close|hold
// hold: waits until a file "quit" appears in the program folder, then Enter.
#include "AppEntry.h"
#include "EditorState.h"
#include "MainDlg.h"
#include "Reporter.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kActionDelayMs = 150;
constexpr int kQuitPollMs = 20;

// Prints every message on one line and answers every question No.
class PrintingReporter : public Reporter {
  public:
    bool Report(const Message& message) override {
        QString text = message.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("MESSAGE|%s|%s\n", qUtf8Printable(message.caption), qUtf8Printable(text));
        std::fflush(stdout);
        return false;
    }
};

void PressEnter(CMainDlg& dialog) {
    dialog.FileList()->setFocus();
    QTest::keyClick(dialog.FileList(), Qt::Key_Return);
}

void WaitForQuitFile(CMainDlg* dialog) {
    if (QFile::exists(QStringLiteral("quit"))) {
        PressEnter(*dialog);
        return;
    }
    QTimer::singleShot(kQuitPollMs, dialog, [dialog] { WaitForQuitFile(dialog); });
}

void Act(const QString& action, CMainDlg& dialog) {
    std::printf("SHOWN|%s|%s\n", qUtf8Printable(StartDirectory()), qgetenv("PATH").constData());
    std::fflush(stdout);
    CMainDlg* target = &dialog;
    QTimer::singleShot(kActionDelayMs, &dialog, [action, target] {
        if (action == QLatin1String("enter")) {
            PressEnter(*target);
        } else if (action == QLatin1String("esc")) {
            QTest::keyClick(target->FileList(), Qt::Key_Escape);
        } else if (action == QLatin1String("close")) {
            target->close();
        } else {
            WaitForQuitFile(target);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    const QString action = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("enter");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    PrintingReporter reporter;
    AppHooks hooks;
    hooks.reporter = &reporter;
    hooks.onShown = [action](CMainDlg& dialog) { Act(action, dialog); };
    return RunLorewright(app, hooks);
}
