// The message boxes and file dialogs behind the Reporter and FileChooser:
// what each message kind and each chooser call turns into, looked at through
// the runner seam before the box or dialog would run.
#include "FileDialogChooser.h"
#include "MessageBoxReporter.h"

#include "DialogTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Ends the box with the Esc key, as the user would.
int PressEscape(QMessageBox& box) {
    // exec blocks until the box is closed, so the key press has to be queued before it. A timer of
    // 0 ms fires as soon as the box's own event loop runs. With the box as context object, the
    // timer is dropped if the box is destroyed first.
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
    return box.exec();
}

// Each case calls one reporter method, and the runner passed to the reporter inspects the box it
// would show. The runner then leaves the box with Esc and hands the result back, so the test also
// covers how that result becomes the method's answer. For Yes/No boxes Esc counts as No, hence
// false. Error, Notice and Information give no answer, so their lambdas return true just to fit
// the table.
TEST(MessageBoxReporterTest, EachKindBecomesItsBox) {
    struct Case {
        const char* name;
        std::function<bool(Reporter&)> report;
        QString caption;
        QMessageBox::Icon icon;
        QList<QMessageBox::StandardButton> buttons;
        bool escapeAnswer;  // what Report returns when the box is left with Esc
    };
    const QList<Case> cases{
        {"error",
         [](Reporter& r) {
             r.Error("t");
             return true;
         },
         "エラー",
         QMessageBox::Critical,
         {QMessageBox::Ok},
         true},
        {"notice",
         [](Reporter& r) {
             r.Notice("t");
             return true;
         },
         "注意",
         QMessageBox::Warning,
         {QMessageBox::Ok},
         true},
        {"information",
         [](Reporter& r) {
             r.Information("t");
             return true;
         },
         "",
         QMessageBox::NoIcon,
         {QMessageBox::Ok},
         true},
        {"confirm",
         [](Reporter& r) { return r.Confirm("t"); },
         "確認",
         QMessageBox::Question,
         {QMessageBox::Yes, QMessageBox::No},
         false},
        {"confirm, warning",
         [](Reporter& r) { return r.Confirm("t", MessageIcon::Warning); },
         "確認",
         QMessageBox::Warning,
         {QMessageBox::Yes, QMessageBox::No},
         false},
        {"dangerous",
         [](Reporter& r) { return r.ConfirmDangerous("t"); },
         "危険な機能",
         QMessageBox::Warning,
         {QMessageBox::Yes, QMessageBox::No},
         false},
    };
    QWidget owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expectations on the box stand inside the runner. Without this flag, a method that
        // showed no box at all would pass in the cases whose lambda returns a fixed true.
        bool ran = false;
        MessageBoxReporter reporter(&owner, [&](QMessageBox& box) {
            ran = true;
            EXPECT_EQ(box.text(), "t");
            EXPECT_EQ(box.windowTitle(), c.caption);
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.parentWidget(), &owner);
            QList<QMessageBox::StandardButton> buttons;
            for (QAbstractButton* button : box.buttons()) {
                buttons.append(box.standardButton(button));
            }
            // The order of a message box's buttons depends on the platform's style, so both lists
            // are sorted and only the set of buttons is compared.
            std::sort(buttons.begin(), buttons.end());
            QList<QMessageBox::StandardButton> expected = c.buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(buttons, expected);
            return PressEscape(box);
        });
        EXPECT_EQ(c.report(reporter), c.escapeAnswer);
        EXPECT_TRUE(ran);
    }
}

// Qt shows the application's name for an empty title; the box clears it on
// the window itself. Only an X11 display can show it: run this test with
// QT_QPA_PLATFORM=xcb (for example under xvfb-run); it reads the window's name
// properties with xprop.
TEST(MessageBoxReporterTest, EmptyCaptionShowsNoTitleOnX11) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()) {
        GTEST_SKIP() << "needs an X11 display and xprop";
    }
    // Gives the application a name, so that a title falling back to it would be visible in the
    // window's properties.
    QCoreApplication::setApplicationName(QStringLiteral("Lorewright"));
    for (const bool empty : {true, false}) {
        QByteArray names;
        MessageBoxReporter reporter(nullptr, [&](QMessageBox& box) {
            box.show();
            // The window has to be on the display before xprop, a separate process, can look up
            // its id and read its properties.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), QString::number(box.winId()),
                         QStringLiteral("_NET_WM_NAME"), QStringLiteral("WM_NAME")});
            xprop.waitForFinished();
            names = xprop.readAllStandardOutput();
            // The runner returns a button without calling exec, so the box is shown only for the
            // time xprop needs.
            return int(QMessageBox::Ok);
        });
        if (empty) {
            reporter.Information("t");
            // Both properties must be present with nothing after the equals sign. For the error
            // box below, the opening quote is enough to show that there is a title.
            EXPECT_EQ(names, "_NET_WM_NAME(UTF8_STRING) = \nWM_NAME(STRING) = \n");
        } else {
            reporter.Error("t");
            // A caption of its own is shown as it is (xprop may escape it).
            EXPECT_TRUE(names.startsWith("_NET_WM_NAME(UTF8_STRING) = \"")) << names.toStdString();
        }
    }
}

// The runners return a button code without showing anything, so this checks only how the code is
// turned into true or false.
TEST(MessageBoxReporterTest, YesIsTheOnlyYes) {
    MessageBoxReporter yes(nullptr, [](QMessageBox&) { return int(QMessageBox::Yes); });
    MessageBoxReporter no(nullptr, [](QMessageBox&) { return int(QMessageBox::No); });
    EXPECT_TRUE(yes.Confirm("t"));
    EXPECT_FALSE(no.Confirm("t"));
}

// The dangerous-function question with a check box: the box starts as given,
// and what the user leaves it at comes back whatever the answer.
TEST(MessageBoxReporterTest, TheCheckBoxOfAQuestionComesBack) {
    // The check box goes in with the opposite of tick and the runner sets it to tick, so each
    // round needs a real change to come back. With tick true, checked goes in as false, the box
    // must start unticked, and checked must be true afterwards.
    for (const bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        QString caption;
        bool startedChecked = !tick;
        MessageBoxReporter reporter(nullptr, [&](QMessageBox& box) {
            caption = box.windowTitle();
            auto* option = box.findChild<QCheckBox*>("messageCheckBox");
            EXPECT_NE(option, nullptr);
            if (option != nullptr) {
                startedChecked = option->isChecked();
                EXPECT_EQ(option->text(), QStringLiteral("take them"));
                option->setChecked(tick);
            }
            // Answers No on purpose: the call returns false, yet the state of the check box must
            // still reach the caller.
            return int(QMessageBox::No);
        });
        bool checked = !tick;
        EXPECT_FALSE(ConfirmDangerousWithCheckBox(reporter, "t", "take them", checked));
        EXPECT_EQ(startedChecked, !tick);
        EXPECT_EQ(checked, tick);
        EXPECT_EQ(caption, QStringLiteral("危険な機能"));
    }
    // Without the check box the plain question shows none.
    MessageBoxReporter plain(nullptr, [](QMessageBox& box) {
        EXPECT_EQ(box.findChild<QCheckBox*>("messageCheckBox"), nullptr);
        return int(QMessageBox::Yes);
    });
    EXPECT_TRUE(plain.ConfirmDangerous("t"));
}

// The order matters to the tests below: the first filter is the one expected to be selected at the
// start, and index 1 is the one for all files.
const QStringList kFilters{QStringLiteral("Runeveil 2 cff ファイル (*.cff)"),
                           QStringLiteral("すべてのファイル (*.*)")};

TEST(FileDialogChooserTest, OpenAndSaveAreTheirOwnDialogs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath("chosen.cff");
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        bool ran = false;
        FileDialogChooser chooser(nullptr, [&](QFileDialog& d) {
            ran = true;
            EXPECT_EQ(d.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // Saving may name a file that does not exist yet, while opening asks for an existing
            // one.
            EXPECT_EQ(d.fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            EXPECT_EQ(d.nameFilters(), kFilters);
            EXPECT_EQ(d.selectedNameFilter(), kFilters[0]);
            EXPECT_EQ(d.defaultSuffix(), "cff");
            // Save asks before it overwrites.
            EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
            d.setDirectory(dir.path());
            // Stands in for the user's choice. The runner accepts without calling exec, so
            // chosen.cff is never created and the test compares only the path that comes back.
            d.selectFile(chosen);
            return int(QDialog::Accepted);
        });
        const QString path = save ? chooser.ChooseSaveFile(kFilters, "cff")
                                  : chooser.ChooseOpenFile(kFilters, "cff");
        EXPECT_TRUE(ran);
        EXPECT_EQ(path, chosen);
    }
    // A cancelled dialog gives an empty string from both calls, which is how a caller tells it
    // from a chosen path.
    FileDialogChooser cancelled(nullptr, [](QFileDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(cancelled.ChooseOpenFile(kFilters, "cff"), QString());
    EXPECT_EQ(cancelled.ChooseSaveFile(kFilters, "cff"), QString());
}

// "すべてのファイル (*.*)" keeps its text but lists every file, also a name
// without a dot.
TEST(FileDialogChooserTest, AllFilesListsNamesWithoutADot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "archive" is the name that matters: taken literally, the pattern "*.*" needs a dot and would
    // leave it out.
    for (const char* name : {"archive", "a.cff", "notes.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    FileDialogChooser chooser(nullptr, [&](QFileDialog& d) {
        d.setDirectory(dir.path());
        // Looks inside the dialog by the object name that Qt gives its own filter list. A native
        // dialog has no such child widgets, so the test reports a failure and returns instead of
        // using a null pointer.
        auto* combo = d.findChild<QComboBox*>("fileTypeCombo");
        auto* model = d.findChild<QFileSystemModel*>();
        if (combo == nullptr || model == nullptr) {
            ADD_FAILURE() << "Qt's own file dialog expected";
            return int(QDialog::Rejected);
        }
        // The user picks the second filter.
        combo->setCurrentIndex(1);
        // setCurrentIndex does not emit the activated signals, which Qt keeps for a choice made by
        // the user. They are emitted by hand so that the dialog applies the new filter.
        emit combo->activated(1);
        emit combo->textActivated(combo->currentText());
        EXPECT_EQ(d.selectedNameFilter(), kFilters[1]);
        const QModelIndex root = model->index(dir.path());
        // QFileSystemModel reads a folder in the background, so its rows arrive some time after
        // the directory is set. The wait ends as soon as the three files are listed and gives up
        // after Qt's default timeout, which fails the check below.
        const bool loaded = QTest::qWaitFor([&] {
            QCoreApplication::processEvents();
            return model->rowCount(root) >= 3;
        });
        EXPECT_TRUE(loaded);
        for (int row = 0; row < model->rowCount(root); ++row) {
            listed.append(model->index(row, 0, root).data().toString());
        }
        // The list of names is the result here, so the dialog is left as cancelled and the path
        // returned by the chooser is ignored.
        return int(QDialog::Rejected);
    });
    chooser.ChooseOpenFile(kFilters, "cff");
    // Sorted so that the comparison does not depend on the order in which the model holds its
    // rows.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"a.cff", "archive", "notes.txt"}));
}

}  // namespace
