// The selection dialog's autosave journal and the work it keeps: the journal
// written after a change and removed once the work is safe elsewhere, the offer
// of a journal left by a session that did not end in order, a declined
// canceled file that no Cancel replaces, the failed Ctrl+S, and the edit
// dialog for an entry whose original wording is empty.
#include "AutosaveJournal.h"
#include "DataFile.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace editing_test;

const QString kDataName = QString::fromLatin1(fixture::WorkFolderTest::kData);
const QString kJournal = kDataName + ".autosave";
const QString kCanceled = kDataName + ".canceled";
const QString kTitle = QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)");
const QString kCanceledQuestion = QStringLiteral("前回キャンセルした変更を復元しますか？");

void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The texts of a data file (or a journal) as the editor reads them.
QStringList TextsOf(const QString& name) {
    QFile file(name);
    TextTable table;
    if (!file.open(QIODevice::ReadOnly) || ReadTextTable(nullptr, file, table) == 0) {
        ADD_FAILURE() << "unreadable " << name.toStdString();
        return {};
    }
    QStringList texts;
    for (const TextEntry& entry : table.Entries) {
        texts.append(entry.Text);
    }
    return texts;
}

// Names in the work folder that begin with `prefix`, sorted.
QStringList NamesStartingWith(const QString& prefix) {
    return QDir().entryList({prefix + u'*'}, QDir::Files | QDir::Hidden, QDir::Name);
}

class SelectTextJournalTest : public editing_test::WorkFolderTest {
  protected:
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static void Key(QDialog& d, int row, QKeySequence key) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        List(d)->setFocus();
        List(d)->selectRow(row);
        QTest::keySequence(List(d), key);
        QApplication::processEvents();
    }
    static void PasteInto(QDialog& d, int row, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Key(d, row, QKeySequence(QStringLiteral("Ctrl+V")));
    }
    // A journal from an earlier session, newer than the data file.
    void LeaveJournal(const QStringList& texts) {
        WriteFile(kJournal, SixByteKeyFile(texts));
        const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
        SetTime(kDataName, base);
        SetTime(kJournal, base.addSecs(10));
    }
};

// --- written after a change, removed once the work is safe ------------------------

TEST_F(SelectTextJournalTest, AChangeReachesTheJournalWithinTwoSecondsWithoutWaiting) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    auto dialog = OpenActive();
    PasteInto(*dialog, 1, "new");
    // The change returns before the journal is written: it waits for the timer.
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_TRUE(WaitFor([] { return QFileInfo::exists(kJournal); }));
    dialog->FlushJournal();
    EXPECT_EQ(TextsOf(kJournal), (QStringList{"c1", "new"}));
    EXPECT_EQ(ReadFile(kDataName), SixByteKeyFile({"c1", "c2"}));
    // A later change replaces it.
    PasteInto(*dialog, 0, "later");
    dialog->FlushJournal();
    EXPECT_EQ(TextsOf(kJournal), (QStringList{"later", "new"}));
    // Undone to the file's texts: nothing unsaved, nothing kept.
    Key(*dialog, 0, QKeySequence(QStringLiteral("Ctrl+Z")));
    Key(*dialog, 0, QKeySequence(QStringLiteral("Ctrl+Z")));
    dialog->FlushJournal();
    EXPECT_FALSE(Exists(kJournal));
}

TEST_F(SelectTextJournalTest, TheJournalGoesOnlyWhenTheWorkIsInAFile) {
    const struct {
        const char* name;
        std::function<void(CSelectTextDlg&)> leave;
        bool canceledWritable;
        bool journalLeft;
    } cases[] = {
        {"save",
         [](CSelectTextDlg& d) { QTest::mouseClick(Button(d, "saveButton"), Qt::LeftButton); },
         true, false},
        {"cancel",
         [](CSelectTextDlg& d) { QTest::mouseClick(Button(d, "cancelButton"), Qt::LeftButton); },
         true, false},
        {"esc", [](CSelectTextDlg& d) { QTest::keyClick(List(d), Qt::Key_Escape); }, true, false},
        {"close box", [](CSelectTextDlg& d) { d.close(); }, true, false},
        // The canceled file cannot be written: the journal is all there is.
        {"cancel, canceled file blocked",
         [](CSelectTextDlg& d) { QTest::mouseClick(Button(d, "cancelButton"), Qt::LeftButton); },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(kJournal);
        QFile::remove(kCanceled);
        QDir().rmdir(kCanceled);
        WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
        reporter_.messages.clear();
        auto dialog = OpenActive();
        PasteInto(*dialog, 0, "new");
        dialog->FlushJournal();
        ASSERT_TRUE(Exists(kJournal));
        if (!c.canceledWritable) {
            ASSERT_TRUE(QDir().mkdir(kCanceled));
        }
        c.leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Exists(kJournal), c.journalLeft);
        if (c.journalLeft) {
            EXPECT_EQ(TextsOf(kJournal), (QStringList{"new", "c2"}));
        }
    }
}

// --- offered back after a session that did not end in order ------------------------

class JournalOfferTest : public SelectTextJournalTest,
                         public ::testing::WithParamInterface<bool> {};

TEST_P(JournalOfferTest, ANewerJournalIsOfferedDefaultYes) {
    const bool yes = GetParam();
    WritePair({"c1", "c2", "c3"}, QStringList{"o1", "o2", "o3"});
    LeaveJournal({"j1", "c2", "j3"});
    const QByteArray journal = ReadFile(kJournal);
    reporter_.answers.push_back(yes);
    auto dialog = OpenActive();
    ASSERT_EQ(reporter_.messages.size(), 1);
    const Message& asked = reporter_.messages.first();
    EXPECT_EQ(asked.text,
              QStringLiteral("前回の編集中の変更（2件）を復元しますか？\n") + kDataName);
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_FALSE(asked.noIsDefault);
    EXPECT_EQ(Column(*dialog, kCurrentColumn),
              yes ? (QStringList{"j1", "c2", "j3"}) : (QStringList{"c1", "c2", "c3"}));
    EXPECT_EQ(dialog->windowTitle(), yes ? kTitle + u'*' : kTitle);
    if (yes) {
        // One undo step takes the whole journal back.
        Key(*dialog, 0, QKeySequence(QStringLiteral("Ctrl+Z")));
        EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2", "c3"}));
        EXPECT_EQ(dialog->windowTitle(), kTitle);
    } else {
        // Kept aside under a time-stamped name, never deleted.
        EXPECT_FALSE(Exists(kJournal));
        const QStringList aside = NamesStartingWith(kJournal + u'.');
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\Q") + kJournal +
                                       QStringLiteral("\\E\\.\\d{8}-\\d{6}$"))
                        .match(aside[0])
                        .hasMatch())
            << aside[0].toStdString();
        EXPECT_EQ(ReadFile(aside[0]), journal);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, JournalOfferTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(SelectTextJournalTest, AJournalThatCannotBeOfferedIsKeptAsideUnasked) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool older;
    } cases[] = {
        {"older than the data file", SixByteKeyFile({"j1", "j2"}), true},
        {"another number of entries", SixByteKeyFile({"j1"}), false},
        {"not a data file", QByteArray("\x01", 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& old : NamesStartingWith(kJournal)) {
            QFile::remove(old);
        }
        WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
        WriteFile(kJournal, c.bytes);
        const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
        SetTime(c.older ? kJournal : kDataName, base);
        SetTime(c.older ? kDataName : kJournal, base.addSecs(10));
        reporter_.messages.clear();
        auto dialog = OpenActive();
        EXPECT_TRUE(reporter_.messages.isEmpty());
        EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2"}));
        const QStringList aside = NamesStartingWith(kJournal + u'.');
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(ReadFile(aside[0]), c.bytes);
        dialog->reject();
    }
}

// --- a declined canceled file is never replaced -------------------------------------

TEST_F(SelectTextJournalTest, ACanceledFileDeclinedIsNotReplacedByTheNextCancel) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    WriteFile(kCanceled, SixByteKeyFile({"kept", "c2"}));
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    SetTime(kDataName, base);
    SetTime(kCanceled, base.addSecs(10));
    const QByteArray kept = ReadFile(kCanceled);
    auto dialog = OpenActive();  // the offer is answered No (Enter)
    ASSERT_EQ(reporter_.Texts().size(), 1);
    ASSERT_TRUE(reporter_.Texts()[0].startsWith(kCanceledQuestion));
    PasteInto(*dialog, 1, "other");
    QTest::mouseClick(Button(*dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(ReadFile(kCanceled), kept);
    const QStringList aside = NamesStartingWith(kCanceled + u'.');
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TextsOf(aside[0]), (QStringList{"c1", "other"}));
    EXPECT_EQ(dialog->CanceledDump(), aside[0]);
}

TEST_F(SelectTextJournalTest, ACanceledFileRestoredMayBeReplaced) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    WriteFile(kCanceled, SixByteKeyFile({"kept", "c2"}));
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    SetTime(kDataName, base);
    SetTime(kCanceled, base.addSecs(10));
    reporter_.answers.push_back(true);
    auto dialog = OpenActive();
    PasteInto(*dialog, 1, "other");
    QTest::mouseClick(Button(*dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(TextsOf(kCanceled), (QStringList{"kept", "other"}));
    EXPECT_TRUE(NamesStartingWith(kCanceled + u'.').isEmpty());
    EXPECT_EQ(dialog->CanceledDump(), kCanceled);
}

// --- Ctrl+S that fails keeps the work as "保存" does ---------------------------------

TEST_F(SelectTextJournalTest, AFailedCtrlSKeepsTheWorkAndSaysWhere) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    auto dialog = OpenActive();
    PasteInto(*dialog, 1, "new");
    // A folder in the data file's place cannot be written over.
    ASSERT_TRUE(QFile::remove(kDataName));
    ASSERT_TRUE(QDir().mkdir(kDataName));
    Key(*dialog, 1, QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("保存に失敗しました\n変更内容は 0001-0002_3_4.dat.canceled "
                             "に書き出しました"));
    EXPECT_EQ(TextsOf(kCanceled), (QStringList{"c1", "new"}));
    EXPECT_EQ(dialog->windowTitle(), kTitle + u'*');
    // Leaving with the change undone writes nothing new, and the main dialog
    // still learns where the work went.
    Key(*dialog, 1, QKeySequence(QStringLiteral("Ctrl+Z")));
    dialog->reject();
    EXPECT_EQ(TextsOf(kCanceled), (QStringList{"c1", "new"}));
    EXPECT_EQ(dialog->CanceledDump(), kCanceled);
}

// --- an empty original wording is not a missing original file ----------------------

TEST_F(SelectTextJournalTest, AnEmptyOriginalWordingIsShownAsItIs) {
    const struct {
        const char* name;
        std::optional<QStringList> originals;
        QString shown;
        bool replaceAllEnabled;
    } cases[] = {
        {"empty wording", QStringList{"", "o2"}, "", true},
        {"no original file", std::nullopt, QStringLiteral("原文ファイルが作成されていません"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(kDataName + ".org");
        WritePair({"c1", "c2"}, c.originals);
        auto dialog = OpenActive();
        QString shown = QStringLiteral("(not shown)");
        bool enabled = !c.replaceAllEnabled;
        auto poll = WhenModalDialogShows([&](QDialog* edit) {
            shown = edit->findChild<QPlainTextEdit*>("originalEdit")->toPlainText();
            enabled = edit->findChild<QCheckBox*>("replaceAllCheck")->isEnabled();
            edit->reject();
        });
        DoubleClickRow(*dialog, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(enabled, c.replaceAllEnabled);
        dialog->reject();
    }
}

}  // namespace
