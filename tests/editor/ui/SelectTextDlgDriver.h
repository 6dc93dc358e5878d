#pragma once

// Drives the text selection dialog the way the user does: by its widgets,
// found by name, with key clicks, mouse clicks and the context menu.

#include "DialogTestSupport.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace editing_test {

inline constexpr int kOriginalColumn = 2;
inline constexpr int kCurrentColumn = 3;

// Processes events until `done` holds or five seconds have passed (a loaded
// machine paints late; a test that passes never waits that long).
inline constexpr int kWaitLimitMs = 5000;
inline bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitLimitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

inline QTableView* List(QDialog& d) {
    return d.findChild<QTableView*>("textList");
}
inline QComboBox* Combo(QDialog& d) {
    return d.findChild<QComboBox*>("keywordCombo");
}
inline QLabel* Status(QDialog& d) {
    return d.findChild<QLabel*>("statusLabel");
}
inline QPushButton* Button(QDialog& d, const char* name) {
    return d.findChild<QPushButton*>(name);
}
inline QString Cell(QDialog& d, int row, int column) {
    const QAbstractItemModel* model = List(d)->model();
    return model->data(model->index(row, column)).toString();
}
// The "No." column of every row, as the list shows it.
inline QStringList Numbers(QDialog& d) {
    QStringList numbers;
    for (int row = 0; row < List(d)->model()->rowCount(); ++row) {
        numbers.append(Cell(d, row, 1));
    }
    return numbers;
}
inline QStringList Column(QDialog& d, int column) {
    QStringList texts;
    for (int row = 0; row < List(d)->model()->rowCount(); ++row) {
        texts.append(Cell(d, row, column));
    }
    return texts;
}
inline QStringList Keywords(QDialog& d) {
    QStringList items;
    for (int i = 0; i < Combo(d)->count(); ++i) {
        items.append(Combo(d)->itemText(i));
    }
    return items;
}
// Types into the search box and presses Enter there.
inline void SearchByEnter(QDialog& d, const QString& keyword) {
    QLineEdit* edit = Combo(d)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Key clicks carry Latin letters only; other text goes in as typed input.
    for (const QChar c : keyword) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(edit, QString(c));
        } else {
            edit->insert(QString(c));
        }
    }
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}
inline void DoubleClickRow(QDialog& d, int row) {
    QTableView* list = List(d);
    const QPoint at = list->visualRect(list->model()->index(row, kCurrentColumn)).center();
    // The second click of a double click comes after a first whole click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
// Right-clicks the list and runs `inMenu` on the popup, which it must close.
inline void RightClick(QDialog& d, const std::function<void(QMenu*)>& inMenu) {
    QTableView* list = List(d);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        WaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        seen = menu != nullptr;
        if (menu != nullptr) {
            inMenu(menu);
            menu->close();
        }
    });
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_TRUE(seen) << "no context menu";
}
inline QAction* MenuAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}
inline void Choose(QDialog& d, int row, const char* item) {
    List(d)->selectRow(row);
    RightClick(d, [item](QMenu* menu) {
        if (QAction* action = MenuAction(menu, QString::fromUtf8(item))) {
            action->trigger();
        }
    });
}

// Runs the edit dialog that the double click opens: sets its text and its check
// box, and ends it with OK or Cancel.
inline std::shared_ptr<ModalPoll> AnswerEdit(const QString& text, bool replaceAll, bool ok,
                                             QString* title = nullptr) {
    return WhenModalDialogShows([=](QDialog* edit) {
        if (title != nullptr) {
            *title = edit->windowTitle();
        }
        edit->findChild<QPlainTextEdit*>("currentEdit")->setPlainText(text);
        edit->findChild<QCheckBox*>("replaceAllCheck")->setChecked(replaceAll);
        QTest::mouseClick(edit->findChild<QPushButton*>(ok ? "okButton" : "cancelButton"),
                          Qt::LeftButton);
    });
}

}  // namespace editing_test
