// A test host around the editor's real start-up: the same RunLorewright as the
// Lorewright program, with messages printed to stdout instead of shown, and the
// main dialog closed by a key once shown.
//   lwapphost enter|esc|close|hold|edit|reopen
// hold: waits until a file "quit" appears in the program folder, then Enter.
// edit: opens the first listed file of the first edition, pastes "edited" into
//   its first row and stays (the test kills the process).
// reopen: answers Yes to every question, opens the first listed file, prints
//   its rows and title, leaves it with Esc and ends with Enter.
#include "AppEntry.h"
#include "EditorState.h"
#include "MainDlg.h"
#include "Reporter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QKeySequence>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr int kActionDelayMs = 150;
constexpr int kQuitPollMs = 20;

constexpr int kCurrentColumn = 3;

// Prints every message on one line and answers every question No, or Yes.
class PrintingReporter : public Reporter {
  public:
    bool Report(const Message& message) override {
        QString text = message.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("MESSAGE|%s|%s\n", qUtf8Printable(message.caption), qUtf8Printable(text));
        std::fflush(stdout);
        return answerYes;
    }
    bool answerYes = false;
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

// Runs `inside` on the text selection dialog once it shows, then opens the
// first listed file as Enter in the list does.
void OpenFirstFile(CMainDlg& dialog, const std::function<void(QDialog&)>& inside) {
    QTimer::singleShot(kActionDelayMs, &dialog, [inside] {
        auto* selection = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (selection == nullptr) {
            std::printf("NO-DIALOG|\n");
            std::fflush(stdout);
            return;
        }
        inside(*selection);
    });
    dialog.FileList()->setCurrentItem(dialog.FileList()->topLevelItem(0));
    PressEnter(dialog);
}

void EditFirstRow(QDialog& selection) {
    auto* list = selection.findChild<QTableView*>(QStringLiteral("textList"));
    QGuiApplication::clipboard()->setText(QStringLiteral("edited"));
    // The dialog's keys act in the active window only.
    selection.activateWindow();
    if (!QTest::qWaitForWindowActive(&selection)) {
        std::fprintf(stderr, "the selection dialog did not become active\n");
    }
    list->setFocus();
    list->selectRow(0);
    QTest::keySequence(list, QKeySequence(QStringLiteral("Ctrl+V")));
    std::printf("EDITED|%s\n", qUtf8Printable(selection.windowTitle()));
    std::fflush(stdout);
}

void PrintRowsAndLeave(QDialog& selection, CMainDlg& dialog) {
    auto* list = selection.findChild<QTableView*>(QStringLiteral("textList"));
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        texts.append(list->model()->index(row, kCurrentColumn).data().toString());
    }
    std::printf("ROWS|%s|%s\n", qUtf8Printable(texts.join(u',')),
                qUtf8Printable(selection.windowTitle()));
    std::fflush(stdout);
    QTest::keyClick(list, Qt::Key_Escape);
    QTimer::singleShot(kActionDelayMs, &dialog, [&dialog] { PressEnter(dialog); });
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
        } else if (action == QLatin1String("edit")) {
            OpenFirstFile(*target, EditFirstRow);
        } else if (action == QLatin1String("reopen")) {
            OpenFirstFile(*target,
                          [target](QDialog& selection) { PrintRowsAndLeave(selection, *target); });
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
    reporter.answerYes = action == QLatin1String("reopen");
    AppHooks hooks;
    hooks.reporter = &reporter;
    hooks.onShown = [action](CMainDlg& dialog) { Act(action, dialog); };
    return RunLorewright(app, hooks);
}
