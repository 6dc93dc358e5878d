// Conflicts a merge left beside a data file, in the selection dialog and the
// edit dialog: the filter and the sign, the other side's text and the base,
// taking either side or editing, and the conflict file after the save.
#include "ConflictFile.h"
#include "DataFile.h"
#include "DialogTestSupport.h"
#include "EditTextDlg.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

const QString kConflicts = QString::fromLatin1(fixture::WorkFolderTest::kData) + ".conflicts";
const QByteArray kTwoConflicts =
    R"({"version": 1, "entries": [)"
    R"({"no": 2, "base": "Sword", "ours": "Schwert", "theirs": "Klinge"},)"
    R"({"no": 4, "base": "Inn", "ours": "Gasthaus", "theirs": "Herberge"}]})";

QStringList TextsOf(const QString& name) {
    QFile file(name);
    TextTable table;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1);
    QStringList texts;
    for (const TextEntry& e : table.Entries) {
        texts.append(e.Text);
    }
    return texts;
}

QList<int> NumbersOnDisk() {
    QList<EntryConflict> conflicts;
    EXPECT_NE(ReadConflictFile(kConflicts, conflicts), ConflictFileRead::Unreadable);
    QList<int> numbers;
    for (const EntryConflict& c : conflicts) {
        numbers.append(c.position + 1);
    }
    return numbers;
}

class SelectTextConflictsTest : public editing_test::WorkFolderTest {
  protected:
    // Entries 2 and 4 conflict; the data file holds ours.
    void WriteFour(const QByteArray& conflicts) {
        WritePair({"OK", "Schwert", "HP", "Gasthaus"}, QStringList{"OK", "Sword", "HP", "Inn"});
        fixture::WriteFile(kConflicts, conflicts);
    }
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Picks the filter choice by its text, as the user does.
    static void ChooseFilter(CSelectTextDlg& d, const char* text) {
        const int index = d.FilterBox()->findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        d.FilterBox()->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static QVariant NumberData(QDialog& d, int row, int role) {
        const QAbstractItemModel* model = List(d)->model();
        return model->data(model->index(row, 1), role);
    }
    static qint64 IconKey(QDialog& d, int row) {
        return NumberData(d, row, Qt::DecorationRole).value<QIcon>().cacheKey();
    }
};

TEST_F(SelectTextConflictsTest, TheFilterShowsOnlyConflictRowsWithTheirSign) {
    WriteFour(kTwoConflicts);
    auto dialog = OpenActive();
    EXPECT_TRUE(reporter_.messages.isEmpty());
    ASSERT_EQ(Numbers(*dialog), QStringList({"1", "2", "3", "4"}));
    // Row 3 ("HP" as its original) has no sign; the conflict rows share theirs.
    EXPECT_TRUE(NumberData(*dialog, 2, Qt::DecorationRole).isNull());
    EXPECT_NE(IconKey(*dialog, 1), 0);
    EXPECT_EQ(IconKey(*dialog, 1), IconKey(*dialog, 3));
    // Row 2 is changed, which alone would carry no sign: the conflict does.
    EXPECT_TRUE(NumberData(*dialog, 1, Qt::ToolTipRole)
                    .toString()
                    .startsWith(QString::fromUtf8("競合: 相手の訳「Klinge」")));

    ChooseFilter(*dialog, "競合あり");
    EXPECT_EQ(Numbers(*dialog), QStringList({"2", "4"}));
    SearchByEnter(*dialog, "gast");
    EXPECT_EQ(Numbers(*dialog), QStringList({"4"}));
}

// The edit dialog of a conflict row shows theirs and the base; either button
// or a typed text, then OK, holds the resolution. Only the save writes the
// text and takes the entry out of the conflict file.
TEST_F(SelectTextConflictsTest, OkThenSaveResolvesTheEntry) {
    struct Case {
        const char* name;
        const char* button;  // null: the text is typed over
        const char* typed;
        const char* saved;  // entry 2 in the data file after the save
    };
    const Case cases[] = {
        {"take theirs", "takeTheirsButton", nullptr, "Klinge"},
        {"keep ours", "keepOursButton", nullptr, "Schwert"},
        // Theirs taken first, then ours again: ours is what OK hands back.
        {"theirs then ours", "takeTheirsButton", nullptr, "Schwert"},
        {"edit", nullptr, "Degen", "Degen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFour(kTwoConflicts);
        auto dialog = OpenActive();
        ChooseFilter(*dialog, "競合あり");
        QString theirs;
        QString base;
        const bool twice = QString::fromLatin1(c.name) == "theirs then ours";
        auto poll = WhenModalDialogShows([&](QDialog* edit) {
            theirs = edit->findChild<QPlainTextEdit*>("theirsEdit")->toPlainText();
            base = edit->findChild<QPlainTextEdit*>("baseEdit")->toPlainText();
            if (c.button != nullptr) {
                QTest::mouseClick(edit->findChild<QPushButton*>(c.button), Qt::LeftButton);
            } else {
                edit->findChild<QPlainTextEdit*>("currentEdit")->setPlainText(c.typed);
            }
            if (twice) {
                QTest::mouseClick(edit->findChild<QPushButton*>("keepOursButton"), Qt::LeftButton);
            }
            QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        DoubleClickRow(*dialog, 0);
        ASSERT_TRUE(WaitFor([&] { return poll->answered; }));
        EXPECT_EQ(theirs, "Klinge");
        EXPECT_EQ(base, "Sword");
        // Held: nothing on disk changed yet.
        EXPECT_EQ(fixture::ReadFile(kConflicts), kTwoConflicts);
        EXPECT_EQ(TextsOf(kData)[1], "Schwert");

        QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
        EXPECT_EQ(TextsOf(kData), QStringList({"OK", c.saved, "HP", "Gasthaus"}));
        EXPECT_EQ(NumbersOnDisk(), QList<int>({4}));
        EXPECT_TRUE(dialog->SavedMessage().contains(QString::fromUtf8("競合1件を解決しました")))
            << dialog->SavedMessage().toStdString();
    }
}

QProcess* RunLwtext(QProcess& lwtext, const QStringList& args) {
    lwtext.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(lwtext.waitForFinished(30000));
    return &lwtext;
}

// The whole way: lwtext's merge driver leaves the conflict, the dialog shows
// and resolves it, and lwtext then lists none.
TEST_F(SelectTextConflictsTest, AConflictTheMergeDriverLeftIsResolvedHere) {
    WritePair({"OK", "Schwert", "HP", "Inn"}, QStringList{"OK", "Sword", "HP", "Inn"});
    ASSERT_TRUE(QDir().mkdir("sides"));
    fixture::WriteFile("sides/base.dat", SixByteKeyFile({"OK", "Sword", "HP", "Inn"}));
    fixture::WriteFile("sides/theirs.dat", SixByteKeyFile({"OK", "Klinge", "LP", "Inn"}));
    QProcess merge;
    RunLwtext(merge, {"merge-file", "sides/base.dat", kData, "sides/theirs.dat", kData});
    ASSERT_EQ(merge.exitCode(), 1) << merge.readAllStandardError().toStdString();
    ASSERT_EQ(TextsOf(kData), QStringList({"OK", "Schwert", "LP", "Inn"}));

    auto dialog = OpenActive();
    ChooseFilter(*dialog, "競合あり");
    ASSERT_EQ(Numbers(*dialog), QStringList({"2"}));
    auto poll = WhenModalDialogShows([](QDialog* edit) {
        QTest::mouseClick(edit->findChild<QPushButton*>("takeTheirsButton"), Qt::LeftButton);
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(*dialog, 0);
    ASSERT_TRUE(WaitFor([&] { return poll->answered; }));
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join('|').toStdString();
    EXPECT_EQ(TextsOf(kData), QStringList({"OK", "Klinge", "LP", "Inn"}));
    EXPECT_FALSE(Exists(kConflicts));

    QProcess list;
    RunLwtext(list, {"conflicts", QDir::currentPath()});
    ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    const QJsonObject listed = QJsonDocument::fromJson(list.readAllStandardOutput()).object();
    ASSERT_TRUE(listed.contains("conflicts"));
    EXPECT_TRUE(listed["conflicts"].toArray().isEmpty());
}

// Cancel in the edit dialog, or the selection closed without a save, leaves
// the conflict where it was.
TEST_F(SelectTextConflictsTest, WithoutASaveTheConflictStays) {
    WriteFour(kTwoConflicts);
    auto dialog = OpenActive();
    auto poll = WhenModalDialogShows([](QDialog* edit) {
        QTest::mouseClick(edit->findChild<QPushButton*>("takeTheirsButton"), Qt::LeftButton);
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(*dialog, 1);
    ASSERT_TRUE(WaitFor([&] { return poll->answered; }));
    EXPECT_TRUE(NumberData(*dialog, 1, Qt::ToolTipRole)
                    .toString()
                    .startsWith(QString::fromUtf8("競合: 解決済み")));
    QTest::mouseClick(Button(*dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(fixture::ReadFile(kConflicts), kTwoConflicts);
    EXPECT_EQ(TextsOf(kData)[1], "Schwert");
}

TEST_F(SelectTextConflictsTest, AnUnreadableConflictFileIsToldAndKept) {
    const QByteArray broken = R"({"version": 1, "entries": [{"no": 2}]})";
    WriteFour(broken);
    auto dialog = OpenActive();
    ASSERT_EQ(reporter_.Texts().size(), 1);
    EXPECT_TRUE(reporter_.Texts().first().contains(kConflicts));
    ChooseFilter(*dialog, "競合あり");
    EXPECT_TRUE(Numbers(*dialog).isEmpty());
    ChooseFilter(*dialog, "すべて");
    auto poll = AnswerEdit("Klinge", false, true);
    DoubleClickRow(*dialog, 1);
    ASSERT_TRUE(WaitFor([&] { return poll->answered; }));
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(TextsOf(kData)[1], "Klinge");
    EXPECT_EQ(fixture::ReadFile(kConflicts), broken);
}

// The side taken goes back exactly as stored, whatever line breaks this side
// uses; keeping ours after typing gives ours back unchanged.
TEST(EditTextConflictTest, TheButtonsHandBackEitherSideExactly) {
    struct Case {
        const char* name;
        QString ours;
        QString theirs;
        const char* button;
        bool typeFirst;
        QString expected;
    };
    const Case cases[] = {
        {"theirs with CR LF", "Zeile 1\nZeile 2", "Zeile A\r\nZeile B", "takeTheirsButton", false,
         "Zeile A\r\nZeile B"},
        {"ours after typing", "Zeile 1\r\nZeile 2", "Zeile A\nZeile B", "keepOursButton", true,
         "Zeile 1\r\nZeile 2"},
        {"theirs after typing", "a", "b\rc", "takeTheirsButton", true, "b\rc"},
        // The two sides differ in their line breaks alone: the edit box shows
        // both alike, and still the side taken is the one handed back.
        {"theirs differing in breaks only", "x\ny", "x\r\ny", "takeTheirsButton", false, "x\r\ny"},
        {"ours differing in breaks only", "x\ny", "x\r\ny", "keepOursButton", false, "x\ny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextRequest request{"2", "Line 1\nLine 2", c.ours};
        request.Conflict = EntryConflict{1, "base", c.ours, c.theirs};
        CEditTextDlg dialog(request, SixByteKey);
        auto* current = dialog.findChild<QPlainTextEdit*>("currentEdit");
        if (c.typeFirst) {
            current->setPlainText("typed");
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(c.button), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(request.CurrentText, c.expected);
    }
}

// Without a conflict the dialog has none of it; with one it grows to hold the
// panel, and everything below the original moves down.
TEST(EditTextConflictTest, ThePanelAppearsOnlyWithAConflict) {
    EditTextRequest plain{"2", "Sword", "Schwert"};
    CEditTextDlg without(plain, SixByteKey);
    EXPECT_EQ(without.findChild<QPlainTextEdit*>("theirsEdit"), nullptr);
    EXPECT_EQ(without.findChild<QPushButton*>("takeTheirsButton"), nullptr);

    EditTextRequest request{"2", "Sword", "Schwert"};
    request.Conflict = EntryConflict{1, "Sword", "Schwert", "Klinge"};
    CEditTextDlg with(request, SixByteKey);
    EXPECT_GT(with.height(), without.height());
    const auto* theirs = with.findChild<QPlainTextEdit*>("theirsEdit");
    const auto* current = with.findChild<QPlainTextEdit*>("currentEdit");
    const auto* original = with.findChild<QPlainTextEdit*>("originalEdit");
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(theirs->isReadOnly());
    EXPECT_GT(theirs->y(), original->geometry().bottom());
    EXPECT_GT(current->y(), theirs->geometry().bottom());
    EXPECT_EQ(with.findChild<QPushButton*>("takeTheirsButton")->text(),
              QString::fromUtf8("相手の訳を使う"));
    EXPECT_EQ(with.findChild<QPushButton*>("keepOursButton")->text(),
              QString::fromUtf8("自分の訳のまま"));
}

}  // namespace
