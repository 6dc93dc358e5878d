// The edition-wide search and replace dialog, driven by its widgets: a search
// over three files, a hit opened and edited in its file's selection dialog,
// a replace with a regular expression taken back from the history.
#include "SearchReplaceDlg.h"
#include "BulkHistory.h"
#include "DataFile.h"
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "SearchHitModel.h"
#include "SelectTextDlgDriver.h"
#include "WorkFolderFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using fixture::SixByteKeyFile;

// Builds an edition of three small files and drives the search and replace dialog through its
// named child widgets, then compares the listed hits, the texts on disk and the bulk history. A
// search reports its end by a signal, so searches, edits and replaces that refresh the list run
// inside AndWaitForHits, which connects before it acts. Edits go through the file's selection
// dialog, opened by a double click on a hit, or through the replace button. The last test reaches
// the dialog from the main dialog instead.
const QString kEdition = QStringLiteral("Ashen Crown");
const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
const QString kC = QStringLiteral("0003-0001_0_0.dat");
// An upper bound, not a pause: WaitFor returns as soon as its condition holds.
constexpr int kWaitLimitMs = 10000;

// Runs the event loop until `done` holds or the limit passes. The condition is asked once more at
// the end, so a change in the last round still counts.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitLimitMs) {
        // Events queued for the dialog are delivered here; a bare sleep would keep them waiting
        // until the limit.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// Reads the file on disk, not the dialog's memory, so it proves that a save happened. A file that
// can't be opened or read gives an empty list, which then fails the comparison.
QStringList Texts(const QString& path) {
    QFile file(path);
    TextTable table;
    QStringList texts;
    if (file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1) {
        for (const TextEntry& entry : table.Entries) {
            texts.append(entry.Text);
        }
    }
    return texts;
}

class SearchReplaceDlgTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
        // Entry 3 is translated and no longer holds "Ember Potion"; only its original does. It is
        // the entry that matches by its original side alone.
        WriteFile(kEdition + "/" + kA, SixByteKeyFile({"Ember Potion", "Sword", "火の薬"}));
        WriteFile(kEdition + "/" + kA + ".org",
                  SixByteKeyFile({"Ember Potion", "Sword", "Ember Potion"}));
        // This file and the next get no original, so a search in the originals can't find them.
        WriteFile(kEdition + "/" + kB, SixByteKeyFile({"no match", "an ember", "Ember Potion"}));
        WriteFile(kEdition + "/" + kC, SixByteKeyFile({"EMBER", "Ember Potion x2"}));
    }
    // State the dialog is to start from, such as the search history, is set before this call.
    void Open() {
        dialog_ = std::make_unique<CSearchReplaceDlg>(kEdition, &reporter_);
        dialog_->show();
    }
    template <typename T>
    T* Find(const char* name) const {
        // Looks the widget up by object name. A missing one is reported by that name, since a
        // method that returns a value can't use ASSERT.
        T* widget = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTableView* List() const { return Find<QTableView>("listHits"); }
    QString Count() const { return Find<QLabel>("labelCount")->text(); }
    // Runs `action` and waits for the search it starts to show its hits.
    void AndWaitForHits(const std::function<void()>& action) {
        bool finished = false;
        // Connected before the action runs, so a search that ends within it is not missed.
        const auto connection = QObject::connect(dialog_.get(), &CSearchReplaceDlg::SearchFinished,
                                                 [&finished] { finished = true; });
        action();
        EXPECT_TRUE(WaitFor([&] { return finished; }));
        // The slot refers to the local `finished`; left connected, a later search would write to a
        // variable that is gone.
        QObject::disconnect(connection);
    }
    // For patterns that do start a search. The bad-pattern test clicks the button itself, as it
    // expects no hits to wait for.
    void Search(const QString& pattern) {
        Find<QComboBox>("comboPattern")->setEditText(pattern);
        AndWaitForHits(
            [this] { QTest::mouseClick(Find<QPushButton>("buttonSearch"), Qt::LeftButton); });
    }
    // "file:number" of every listed hit.
    QStringList Keys() const {
        QStringList keys;
        for (const SearchHit& hit : dialog_->Hits()->Hits()) {
            // The first four characters are enough because the three files differ there: entry 3
            // of "0002-0001_0_0.dat" becomes "0002:3".
            keys.append(QStringLiteral("%1:%2").arg(hit.file.left(4)).arg(hit.number));
        }
        return keys;
    }
    QString SelectedKey() const {
        const QModelIndex current = List()->currentIndex();
        // Qt keeps the current index apart from the selection, so both are asked. Without a
        // selected current row the key is empty.
        if (!current.isValid() || !List()->selectionModel()->isRowSelected(current.row())) {
            return QString();
        }
        return Keys().value(current.row());
    }
    void DoubleClickRow(int row) {
        QTableView* list = List();
        // The click lands in the text column, away from the file column with its check box, and in
        // viewport coordinates, which visualRect returns.
        const QPoint at =
            list->visualRect(list->model()->index(row, SearchHitModel::CurrentColumn)).center();
        // A plain click goes first, as in a real double click, so the row is selected before it is
        // opened.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::unique_ptr<CSearchReplaceDlg> dialog_;
};

TEST_F(SearchReplaceDlgTest, SearchOpenEditComeBackThenReplaceByRegexAndTakeItBack) {
    // Set before the dialog opens. The search then puts its own pattern in front of "older".
    TheEditorState().SearchHistory = {QStringLiteral("older")};
    Open();
    Search(QStringLiteral("ember"));
    // Case is ignored by default, so "EMBER" is found too. 0001:3 is listed for its original, as
    // its current text is 火の薬.
    EXPECT_EQ(Keys(), QStringList({"0001:1", "0001:3", "0002:2", "0002:3", "0003:1", "0003:2"}));
    EXPECT_EQ(Count(), QStringLiteral("6件（3ファイル）"));
    EXPECT_EQ(TheEditorState().SearchHistory, QStringList({"ember", "older"}));

    // Open B's entry 2; in its file's dialog, paste over it and save.
    QString selectedThere;
    QString folderThere;
    // Runs while the selection dialog is open, inside the double click's call, so what it sees is
    // copied to locals and checked afterwards.
    WhenModalDialogShows([&](QDialog* selection) {
        auto* list = selection->findChild<QTableView*>(QStringLiteral("textList"));
        const QModelIndexList rows = list->selectionModel()->selectedRows(1);
        selectedThere = rows.isEmpty() ? QString() : rows[0].data().toString();
        // The edition's folder is current only while this dialog is open; after the double click
        // the test expects the root again.
        folderThere = Current();
        // Paste over the selected row from the context menu, then 保存.
        QGuiApplication::clipboard()->setText(QStringLiteral("an amber"));
        editing_test::Choose(*selection, rows.isEmpty() ? 0 : rows[0].row(), "貼り付け(&P)");
        QTest::mouseClick(selection->findChild<QPushButton*>(QStringLiteral("saveButton")),
                          Qt::LeftButton);
    });
    // Row 2 is 0002:2. The wait is for the new search that follows the edit.
    AndWaitForHits([this] { DoubleClickRow(2); });
    EXPECT_EQ(selectedThere, QStringLiteral("2"));
    EXPECT_EQ(folderThere, PathOf(kEdition));
    EXPECT_EQ(Current(), Root());
    EXPECT_EQ(Texts(PathOf(kEdition + "/" + kB)),
              QStringList({"no match", "an amber", "Ember Potion"}));
    // The list follows: the edited hit is gone and its place goes to the next.
    EXPECT_EQ(Keys(), QStringList({"0001:1", "0001:3", "0002:3", "0003:1", "0003:2"}));
    // The removed hit stood in row 2, and 0002:3 has moved up into it.
    EXPECT_EQ(SelectedKey(), QStringLiteral("0002:3"));
    EXPECT_EQ(Count(), QStringLiteral("5件（3ファイル）"));

    // A replace by regular expression, with one hit unticked.
    Find<QCheckBox>("checkRegex")->setChecked(true);
    // A word, a space and "potion", in either case. 0001:3 matches by its original again, and "an
    // amber" does not match.
    Search(QStringLiteral("(\\w+) potion"));
    ASSERT_EQ(Keys(), QStringList({"0001:1", "0001:3", "0002:3", "0003:2"}));
    QAbstractItemModel* model = List()->model();
    // Row 2 is 0002:3, the hit that must come through the replace untouched.
    ASSERT_TRUE(model->setData(model->index(2, SearchHitModel::FileColumn), Qt::Unchecked,
                               Qt::CheckStateRole));
    Find<QLineEdit>("editReplacement")->setText(QStringLiteral("\\1 Elixir"));
    // Whole files are kept, so the restore is compared byte for byte and not only by its texts.
    const QByteArray beforeA = ReadFile(kEdition + "/" + kA);
    const QByteArray beforeC = ReadFile(kEdition + "/" + kC);
    // The Yes to the confirmation, queued before the click that asks for it.
    reporter_.answers = {true};
    AndWaitForHits([this] { Find<QPushButton>("buttonReplaceAll")->click(); });
    ASSERT_GE(reporter_.messages.size(), 2);
    // Three hits are ticked, but 0001:3 has no match in its current text. That leaves 0001:1 and
    // 0003:2, two texts in two files.
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("2件のテキスト（2ファイル）を置換します。"));
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(Texts(PathOf(kEdition + "/" + kA)), QStringList({"Ember Elixir", "Sword", "火の薬"}));
    EXPECT_EQ(Texts(PathOf(kEdition + "/" + kB)),
              QStringList({"no match", "an amber", "Ember Potion"}));
    EXPECT_EQ(Texts(PathOf(kEdition + "/" + kC)), QStringList({"EMBER", "Ember Elixir x2"}));
    // The list follows: A's entries still match in their originals, B's hit
    // was unticked, C's is gone.
    EXPECT_EQ(Keys(), QStringList({"0001:1", "0001:3", "0002:3"}));
    EXPECT_EQ(dialog_->Hits()->Hit(0).current, QStringLiteral("Ember Elixir"));

    const QList<BulkOperation> history = ListBulkOperations(PathOf(kEdition));
    // The text pasted and saved earlier is not in the history; the replace is its one operation.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QStringLiteral("replace"));
    ASSERT_EQ(RestoreBulkOperation(PathOf(kEdition), history[0].id), RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kEdition + "/" + kA), beforeA);
    EXPECT_EQ(ReadFile(kEdition + "/" + kC), beforeC);
}

// The group in "(ember" is never closed. The six hits of the earlier search must go as well, or
// the list would show results that don't belong to the pattern.
TEST_F(SearchReplaceDlgTest, ABadPatternShowsItsErrorAndSearchesNothing) {
    Open();
    Search(QStringLiteral("ember"));
    ASSERT_EQ(Keys().size(), 6);
    Find<QCheckBox>("checkRegex")->setChecked(true);
    Find<QComboBox>("comboPattern")->setEditText(QStringLiteral("(ember"));
    // No wait here: the error, the empty list and the disabled button are expected by the time the
    // click returns.
    QTest::mouseClick(Find<QPushButton>("buttonSearch"), Qt::LeftButton);
    EXPECT_FALSE(Find<QLabel>("labelPatternError")->text().isEmpty());
    EXPECT_TRUE(Keys().isEmpty());
    EXPECT_EQ(Count(), QStringLiteral("0件（0ファイル）"));
    EXPECT_FALSE(Find<QPushButton>("buttonReplaceAll")->isEnabled());
    // Closing the group clears the error, and the same six hits come back.
    Search(QStringLiteral("(ember)"));
    EXPECT_TRUE(Find<QLabel>("labelPatternError")->text().isEmpty());
    EXPECT_EQ(Keys().size(), 6);
}

// Only the first file has originals, which limits that scope to its entries 1 and 3. With case
// respected, "EMBER" is left in one current text.
TEST_F(SearchReplaceDlgTest, TheScopeAndCaseChoicesNarrowTheHits) {
    Open();
    Find<QRadioButton>("radioOriginal")->setChecked(true);
    Search(QStringLiteral("ember"));
    EXPECT_EQ(Keys(), QStringList({"0001:1", "0001:3"}));
    Find<QRadioButton>("radioCurrent")->setChecked(true);
    Find<QCheckBox>("checkCase")->setChecked(true);
    Search(QStringLiteral("EMBER"));
    EXPECT_EQ(Keys(), QStringList({"0003:1"}));
}

TEST_F(SearchReplaceDlgTest, TheModelTicksEveryHitAndKnowsWhereEachSideMatched) {
    Open();
    Search(QStringLiteral("potion"));
    const SearchHitModel* hits = dialog_->Hits();
    ASSERT_EQ(hits->rowCount(), 4);
    const QModelIndex original = hits->index(1, SearchHitModel::OriginalColumn);
    const QModelIndex current = hits->index(1, SearchHitModel::CurrentColumn);
    // Row 1 is 0001:3. In "Ember Potion" the match starts at index 6 and is 6 long, while 火の薬 on
    // the current side has none.
    EXPECT_EQ(hits->SpansAt(original), (QList<MatchSpan>{{6, 6}}));
    EXPECT_TRUE(hits->SpansAt(current).isEmpty());
    EXPECT_EQ(hits->index(1, SearchHitModel::FileColumn).data(Qt::CheckStateRole).toInt(),
              Qt::Checked);
    EXPECT_EQ(hits->TickedEntries().size(), 4);
    EXPECT_EQ(hits->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Current"));
    // Row 3 is 0003:2, whose file has no original, so the cell is empty.
    EXPECT_EQ(hits->index(3, SearchHitModel::OriginalColumn).data().toString(), QString());
}

TEST_F(SearchReplaceDlgTest, TheMainDialogOpensItByButtonAndByCtrlShiftF) {
    auto main = std::make_unique<CMainDlg>(&reporter_, &chooser_);
    main->show();
    auto* button = main->findChild<QPushButton*>(QStringLiteral("buttonSearchReplace"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("検索と置換..."));
    for (int way = 0; way < 2; ++way) {
        main->activateWindow();
        // The key sequence needs the active window, and the dialog of the first pass has taken
        // that away.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // Declared inside the loop, so the second pass can't succeed with the title left by the
        // first.
        QString title;
        WhenModalDialogShows([&](QDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        if (way == 0) {
            button->click();
        } else {
            QTest::keySequence(main.get(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        }
        EXPECT_EQ(title, QStringLiteral("検索と置換")) << way;
    }
}

}  // namespace
