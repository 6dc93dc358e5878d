// The selection dialog beside other programs: a note lwtext sets while the
// dialog is open survives a mark made in it and its 保存; 保存 asks before it
// overwrites a data file another program changed; a journal that cannot be
// written is told once; an older canceled file is kept and named; the
// consistency marks follow a mark made in the dialog.
#include "AutosaveJournal.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"
#include "SelectionConsistency.h"
#include "StateFile.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

// The state, journal and canceled files are all named after the data file, with a suffix added to
// its full name.
const QString kDataName = QString::fromLatin1(fixture::WorkFolderTest::kData);
const QString kStateName = kDataName + ".state";
const QString kJournal = kDataName + ".autosave";
const QString kCanceled = kDataName + ".canceled";

class SelectTextSyncTest : public editing_test::WorkFolderTest {
  protected:
    void WriteThree() { WritePair({"OK", "Schwert", "HP"}, QStringList{"OK", "Sword", "HP"}); }
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Focus goes to the list first, then the row is selected, so the key meets the wanted row.
    // Rows count from 0 as shown.
    static void Key(QDialog& d, int row, const char* key) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        List(d)->setFocus();
        List(d)->selectRow(row);
        QTest::keySequence(List(d), QKeySequence(QString::fromLatin1(key)));
        QApplication::processEvents();
    }
    // Goes through the real clipboard and the key, as a user's paste would, and replaces what the
    // clipboard held.
    static void PasteInto(QDialog& d, int row, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Key(d, row, "Ctrl+V");
    }
    static EntryStates Saved() {
        EntryStates states;
        EXPECT_EQ(ReadStateFile(kStateName, states), StateFileRead::Read);
        return states;
    }
    static QString ToolTip(QDialog& d, int row) {
        const QAbstractItemModel* model = List(d)->model();
        return model->data(model->index(row, 1), Qt::ToolTipRole).toString();
    }
};

TEST_F(SelectTextSyncTest, ANoteSetByLwtextSurvivesAMarkMadeHereAndSave) {
    WriteThree();
    auto dialog = OpenActive();
    // Runs the command line program as a process of its own while the dialog is open, so the
    // dialog's state from its opening knows nothing of the note. The entry is given as "3",
    // counted from 1, and is read back as index 2.
    QProcess lwtext;
    lwtext.start(QStringLiteral(LWTEXT_PATH),
                 {QStringLiteral("note"), QDir::currentPath(), kDataName, QStringLiteral("3"),
                  QStringLiteral("ゲージ、12文字まで")});
    // Also false when the program could not be started, so the exit code below belongs to a
    // finished run.
    ASSERT_TRUE(lwtext.waitForFinished(30000));
    ASSERT_EQ(lwtext.exitCode(), 0) << lwtext.readAllStandardError().toStdString();
    ASSERT_EQ(Saved().Note(2), QStringLiteral("ゲージ、12文字まで"));

    // This writes the state file. Writing back just what the dialog had read at its opening would
    // drop the note.
    Key(*dialog, 0, "Ctrl+T");  // "OK" is right as it is
    PasteInto(*dialog, 1, "Klinge");
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join('|').toStdString();

    const EntryStates saved = Saved();
    ASSERT_NE(saved.Find(0), nullptr);
    EXPECT_EQ(saved.Find(0)->mark, EntryMark::Translated);
    EXPECT_EQ(saved.Note(2), QStringLiteral("ゲージ、12文字まで"));
    EXPECT_EQ(ReadFile(kDataName), SixByteKeyFile({"OK", "Klinge", "HP"}));
}

TEST_F(SelectTextSyncTest, SaveAsksBeforeOverwritingAnotherProgramsChanges) {
    WriteThree();
    auto dialog = OpenActive();
    PasteInto(*dialog, 1, "Klinge");
    // Compared with the file as it was opened, entries 1 and 3 differ, which makes the 2 in the
    // question. Entry 2 is changed in the dialog alone and is not counted.
    const QByteArray theirs = SixByteKeyFile({"O.K.", "Schwert", "LP"});
    WriteFile(kDataName, theirs);

    // No (the default): nothing written, the dialog stays with its changes.
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("このファイルは開いた後にほかのプログラムで変更されました"
                             "（2件のテキスト）。上書きしますか？\n") +
                  kDataName);
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ReadFile(kDataName), theirs);
    // The dialog keeps its own texts and does not take over "O.K." and "LP" from the disk.
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"OK", "Klinge", "HP"}));
    EXPECT_TRUE(dialog->windowTitle().endsWith(u'*'));
    EXPECT_EQ(dialog->ActionMessage(),
              QStringLiteral("保存しませんでした（ファイルはほかのプログラムの変更のままです）"));

    // Yes: written, the other program's file kept as the backup.
    reporter_.answers.push_back(true);
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    // The second click asks again: the first No did not settle the question for good.
    EXPECT_EQ(reporter_.messages.size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    // The dialog's whole list is written, so entries 1 and 3 go back to "OK" and "HP". The other
    // program's texts live on in the backup alone.
    EXPECT_EQ(ReadFile(kDataName), SixByteKeyFile({"OK", "Klinge", "HP"}));
    EXPECT_EQ(ReadFile(kDataName + ".bak"), theirs);
}

TEST_F(SelectTextSyncTest, AJournalThatCannotBeWrittenIsToldOnce) {
    WriteThree();
    auto dialog = OpenActive();
    ASSERT_TRUE(QDir().mkdir(kJournal));  // a folder in its place
    const QString notice = JournalFailingStatusText();
    // Three different texts, so that each paste is a real change with something to journal.
    for (const char* text : {"one", "two", "three"}) {
        PasteInto(*dialog, 1, QString::fromLatin1(text));
        dialog->FlushJournal();
        // The status text is waited for, as it need not be there yet when FlushJournal() returns.
        ASSERT_TRUE(WaitFor([&] { return Status(*dialog)->text().contains(notice); }));
    }
    // Three failed writes give one message; after the first the status line alone carries the
    // news.
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              JournalWriteFailedText(QDir::current().absoluteFilePath(kJournal)));
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("注意"));

    // Writable again: the status line says nothing more.
    ASSERT_TRUE(QDir().rmdir(kJournal));
    PasteInto(*dialog, 1, "four");
    dialog->FlushJournal();
    EXPECT_TRUE(WaitFor([&] { return !Status(*dialog)->text().contains(notice); }));
    // Neither the recovery nor the paste after it brings up another message.
    EXPECT_EQ(reporter_.messages.size(), 1);
    dialog->reject();
}

// A bulk operation rewrote the data file after a Cancel: the canceled file is
// older, not offered, and the next Cancel keeps it under another name.
TEST_F(SelectTextSyncTest, AnOlderCanceledFileIsKeptAndNamedAtTheNextCancel) {
    WriteThree();
    WriteFile(kCanceled, SixByteKeyFile({"O.K.", "Klinge", "HP"}));
    const QByteArray kept = ReadFile(kCanceled);
    // The canceled file is dated ten minutes back and the data file nine, so the data file is the
    // newer by 60 seconds. Both lie in the past, before anything the dialog writes here.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    for (const auto& [name, time] : {std::pair{kCanceled, base}, {kDataName, base.addSecs(60)}}) {
        QFile file(name);
        // The file must be open for its time to be set. ReadWrite leaves the contents alone, where
        // WriteOnly would empty the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    auto dialog = OpenActive();
    EXPECT_TRUE(reporter_.messages.isEmpty());
    PasteInto(*dialog, 2, "LP");
    QTest::mouseClick(Button(*dialog, "cancelButton"), Qt::LeftButton);
    // The pattern asks for a further dot after ".canceled", so it finds the file moved aside and
    // not the new canceled file.
    const QStringList aside =
        QDir().entryList({kCanceled + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadFile(aside[0]), kept);
    EXPECT_EQ(ReadFile(kCanceled), SixByteKeyFile({"OK", "Schwert", "LP"}));
    EXPECT_EQ(dialog->CanceledDump(), kCanceled);
    ASSERT_EQ(reporter_.messages.size(), 1);
    // The name comes from the folder, since the test does not fix what the dialog appends to it.
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("以前キャンセルした変更は %1 に移して残しました").arg(aside[0]));
}

TEST_F(SelectTextSyncTest, TheInconsistentMarkFollowsAMarkMadeHere) {
    // Entries 1 and 2 share the original "Sword". Entry 2 still equals it and counts as
    // untranslated, so "Schwert" has nothing to disagree with yet.
    WritePair({"Schwert", "Sword", "HP"}, QStringList{"Sword", "Sword", "HP"});
    auto dialog = OpenActive();
    // The place counts from 0: index 1 is the second entry, which the tooltip of the first must
    // name.
    const QString other = InconsistentText(TranslatedPlace{kDataName, 1});
    EXPECT_FALSE(ToolTip(*dialog, 0).contains(other));
    Key(*dialog, 1, "Ctrl+T");  // "Sword" kept as it is: a second translation
    EXPECT_TRUE(ToolTip(*dialog, 0).contains(other)) << ToolTip(*dialog, 0).toStdString();
    // With the mark undone, entry 2 is untranslated again and the disagreement ends, without the
    // file being opened anew.
    Key(*dialog, 1, "Ctrl+Z");
    EXPECT_FALSE(ToolTip(*dialog, 0).contains(other));
    dialog->reject();
}

}  // namespace
