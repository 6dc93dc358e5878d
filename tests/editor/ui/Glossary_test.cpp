// The glossary in the dialogs: the edit dialog underlines and lists the
// original's terms, inserts them with Ctrl+Alt+1.. and adds one with
// Ctrl+Alt+T; the glossary dialog lists, filters, adds, edits, removes,
// imports and exports, and never overwrites a glossary that does not read.
#include "DialogTestSupport.h"
#include "EditTextDlg.h"
#include "GlossaryDlg.h"
#include "GlossaryTableModel.h"
#include "RecordingReporter.h"
#include "ScopedCurrentDirectory.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "WorkFolderFixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Builds a term from literals. With note and status left out it is a preferred term with an empty
// note, so Term("Dragon", {"竜"}) can be compared whole with a term read back from disk.
GlossaryTerm Term(const QString& source, const QStringList& targets, const QString& note = {},
                  TermStatus status = TermStatus::Preferred) {
    return GlossaryTerm{source, targets, note, status};
}

// Puts the terms in one by one, in list order. The tests lean on that order: the dialog's rows and
// Terms() are expected in the order given here.
Glossary GlossaryOf(const QList<GlossaryTerm>& terms) {
    Glossary glossary;
    for (const GlossaryTerm& term : terms) {
        glossary.Put(term);
    }
    return glossary;
}

// Finds a widget by its object name at any depth below the dialog. EXPECT is used because ASSERT
// needs a function that returns void; a wrong name or type is therefore recorded as a failure
// under that name, and the caller gets null.
template <typename T>
T* Child(QWidget& d, const char* name) {
    T* child = d.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines.append(list->item(i)->text());
    }
    return lines;
}

// The stretches of the original's box drawn underlined, as [start, end).
QList<QPair<int, int>> Underlined(QWidget& d) {
    QList<QPair<int, int>> marks;
    for (const QTextEdit::ExtraSelection& mark :
         Child<QPlainTextEdit>(d, "originalEdit")->extraSelections()) {
        // Extra selections can carry other formats too, so just the underlined ones count as term
        // marks.
        if (mark.format.fontUnderline()) {
            // Start and end are positions in the document, where a line break counts as one
            // character. They can be compared directly with offsets into the original string.
            marks.append({mark.cursor.selectionStart(), mark.cursor.selectionEnd()});
        }
    }
    return marks;
}

// A key with Ctrl+Alt in the translation's box of the active dialog.
void CtrlAlt(QDialog& d, Qt::Key key) {
    // The window is activated and waited for before the key is sent, because Qt matches shortcuts
    // against the active window. Without the wait the key could arrive before the dialog can
    // answer it.
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(Child<QPlainTextEdit>(d, "currentEdit"), key,
                    Qt::ControlModifier | Qt::AltModifier);
}

// Selects the characters from `from` up to but not including `to`. The first setPosition moves the
// anchor along with the cursor, the second leaves it behind. textCursor() returns a copy, so
// nothing changes in the box until setTextCursor hands it back.
void Select(QPlainTextEdit* box, int from, int to) {
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

// Three shapes of term: one with a note, one to be kept untranslated and so without translations,
// and a plain one. The order fixes the row numbers used below, with "Dragon" in row 2.
const Glossary kGlossary = GlossaryOf({
    Term("Ember Potion", {"エンバーポーション"}, "回復アイテム"),
    Term("Runeveil", {}, QString(), TermStatus::Keep),
    Term("Dragon", {"竜"}),
});

// The edit dialog's tests share the program folder fixture because the last of them opens a real
// table file through the selection dialog. The others build the dialog straight from an
// EditTextRequest.
class EditDialogTermsTest : public ProgramFolderTest {};

// Follows the terms from the glossary to the underlines, the numbered list and the translation's
// box. The original holds "Runeveil" once and the potion twice, the second time in lower case and
// plural. "Dragon" is in the glossary but not in the text, so it must not be listed.
TEST_F(EditDialogTermsTest, TermsAreUnderlinedListedAndInserted) {
    EditTextRequest request{"3", "Runeveil: drink the Ember Potion\nthen the ember potions", "x"};
    request.Terms = std::make_shared<const GlossaryMatcher>(kGlossary);
    CEditTextDlg dialog(request);
    dialog.show();
    // Each place of each term; the second line starts after one break.
    const QList<QPair<int, int>> expected = {{0, 8}, {20, 32}, {42, 55}};
    EXPECT_EQ(Underlined(dialog), expected);
    QListWidget* list = Child<QListWidget>(dialog, "termList");
    // The list has one line per term, not per place: three underlines, two lines. They come in the
    // order of the text, and the number in front is the digit to press with Ctrl+Alt. A term to
    // keep shows its mark where others show a translation.
    EXPECT_EQ(Lines(list), QStringList({"1  Runeveil  (訳さない)",
                                        "2  Ember Potion → エンバーポーション  [回復アイテム]"}));
    // Beside the suggestions, at their height.
    const QWidget* suggestions = Child<QWidget>(dialog, "suggestionList");
    EXPECT_EQ(list->y(), suggestions->y());
    EXPECT_GT(list->x(), suggestions->geometry().right());

    // The edit box opens with its text selected: the first key replaces it,
    // the next inserts at the cursor.
    QPlainTextEdit* current = Child<QPlainTextEdit>(dialog, "currentEdit");
    // Key 2 stands for the second listed term, the potion. The initial "x" must be gone
    // afterwards, which shows that the insertion replaced the selection.
    CtrlAlt(dialog, Qt::Key_2);
    EXPECT_EQ(current->toPlainText(), QStringLiteral("エンバーポーション"));
    QTest::keyClicks(current, QStringLiteral(" & "));
    // "Runeveil" has no translation to insert, so its source text goes in unchanged.
    CtrlAlt(dialog, Qt::Key_1);
    EXPECT_EQ(current->toPlainText(), QStringLiteral("エンバーポーション & Runeveil"));
    CtrlAlt(dialog, Qt::Key_3);  // no third term
    EXPECT_EQ(current->toPlainText(), QStringLiteral("エンバーポーション & Runeveil"));
}

// The term check in the problem line: there while the translation holds none
// of the term's translations, gone once Ctrl+Alt+1 puts one in.
TEST_F(EditDialogTermsTest, TermCheckGoesOnceTheTermIsInserted) {
    EditTextRequest request{"3", "Drink the Ember Potion", "飲め"};
    request.Terms = std::make_shared<const GlossaryMatcher>(kGlossary);
    CEditTextDlg dialog(request, WordKeyed);
    dialog.show();
    QLabel* problems = Child<QLabel>(dialog, "problemLabel");
    QPlainTextEdit* current = Child<QPlainTextEdit>(dialog, "currentEdit");
    EXPECT_EQ(problems->text(), QStringLiteral("問題: 用語集の訳語が使われていません"));
    // End drops the selection the box opens with. Otherwise the exclamation mark would replace 飲め
    // instead of following it, and the final text would not match.
    QTest::keyClick(current, Qt::Key_End);
    QTest::keyClick(current, Qt::Key_Exclam);
    EXPECT_EQ(problems->text(), QStringLiteral("問題: 用語集の訳語が使われていません"));
    // Back to the start, so the insertion lands before 飲め and shows that it goes in at the cursor
    // rather than at the end.
    QTest::keyClick(current, Qt::Key_Home);
    CtrlAlt(dialog, Qt::Key_1);
    EXPECT_EQ(current->toPlainText(), QStringLiteral("エンバーポーション飲め!"));
    EXPECT_TRUE(problems->text().isEmpty()) << problems->text().toStdString();
}

// With no matcher in the request the list shows a placeholder line. That line is not a term:
// Ctrl+Alt+1 must leave the text alone, although the list does have a first row.
TEST_F(EditDialogTermsTest, NoGlossaryShowsNoTerm) {
    EditTextRequest request{"3", "Ember Potion", "x"};
    CEditTextDlg dialog(request);
    dialog.show();
    EXPECT_TRUE(Underlined(dialog).isEmpty());
    EXPECT_EQ(Lines(Child<QListWidget>(dialog, "termList")), QStringList({"用語なし"}));
    CtrlAlt(dialog, Qt::Key_1);
    EXPECT_EQ(Child<QPlainTextEdit>(dialog, "currentEdit")->toPlainText(), QStringLiteral("x"));
}

// Ctrl+Alt+T takes the selection in the original and the one in the
// translation, saves the glossary and shows the new term at once.
TEST_F(EditDialogTermsTest, SelectedTermIsAddedAndSaved) {
    QTemporaryDir work;
    EditTextRequest request{"3", "The Dragon sleeps", "竜が眠る"};
    // The matcher starts empty, so the line and the underline checked at the end can come from
    // nothing but the added term.
    request.Terms = std::make_shared<const GlossaryMatcher>(Glossary());
    request.WorkFolder = work.path();
    CEditTextDlg dialog(request);
    dialog.show();
    // "The " takes positions 0 to 3, so 4 to 10 is exactly "Dragon"; 0 to 1 in the translation is
    // 竜.
    Select(Child<QPlainTextEdit>(dialog, "originalEdit"), 4, 10);
    Select(Child<QPlainTextEdit>(dialog, "currentEdit"), 0, 1);
    CtrlAlt(dialog, Qt::Key_T);
    EXPECT_EQ(Child<QLabel>(dialog, "termNotice")->text(),
              QStringLiteral("用語集に追加しました: Dragon → 竜"));
    // This flag tells the caller that the glossary was changed while the dialog was open,
    // separately from whether the text was edited.
    EXPECT_TRUE(dialog.TermsChanged());
    Glossary saved;
    // Reads the file back from the work folder, so the check is on what was saved and not on what
    // the dialog holds in memory.
    ASSERT_TRUE(LoadGlossary(work.path(), &saved).ok);
    ASSERT_EQ(saved.Terms().size(), 1);
    EXPECT_EQ(saved.Terms()[0], Term("Dragon", {"竜"}));
    EXPECT_EQ(Lines(Child<QListWidget>(dialog, "termList")), QStringList({"1  Dragon → 竜"}));
    const QList<QPair<int, int>> expected = {{4, 10}};
    EXPECT_EQ(Underlined(dialog), expected);
}

// Tries to add a term when the glossary file on disk breaks off in the middle of its markup. The
// dialog has to report the failure, leave TermsChanged() false and keep the file byte for byte.
TEST_F(EditDialogTermsTest, UnreadableGlossaryIsReportedAndKept) {
    QTemporaryDir work;
    const QByteArray damaged = "<martif>\n<text>\n<body><termEntry>";
    {
        QFile file(GlossaryPath(work.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    RecordingReporter reporter;
    EditTextRequest request{"3", "The Dragon sleeps", "竜が眠る"};
    request.WorkFolder = work.path();
    CEditTextDlg dialog(request, nullptr, &reporter);
    dialog.show();
    Select(Child<QPlainTextEdit>(dialog, "originalEdit"), 4, 10);
    Select(Child<QPlainTextEdit>(dialog, "currentEdit"), 0, 1);
    CtrlAlt(dialog, Qt::Key_T);
    ASSERT_EQ(reporter.messages.size(), 1);
    // 行目 belongs to a line number: the message says where in the file reading failed.
    EXPECT_TRUE(reporter.messages[0].text.contains(QStringLiteral("行目")));
    EXPECT_FALSE(dialog.TermsChanged());
    QFile file(GlossaryPath(work.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

// From the selection dialog: the edit dialog gets the work folder's glossary,
// and a term added there counts in the list's marks as soon as it closes,
// even when the edit itself is cancelled.
TEST_F(EditDialogTermsTest, TermAddedFromTheSelectionCountsInTheList) {
    using namespace editing_test;
    InstallPacker();
    WriteSettingsFile();
    // The translation says 薬 where the glossary asks for ポーション, so the row starts out with the
    // term problem. Adding 薬 as a second translation is what clears it, with the text itself
    // untouched.
    WriteFile("Ashen Crown/0001-0001_0_0.dat", fixture::SixByteKeyFile({"薬を飲む"}));
    WriteFile("Ashen Crown/0001-0001_0_0.dat.org", fixture::SixByteKeyFile({"Drink the potion"}));
    QString error;
    ASSERT_TRUE(
        SaveGlossary(PathOf("Ashen Crown"), GlossaryOf({Term("Potion", {"ポーション"})}), &error));

    // The selection dialog is given a bare file name, so the work folder is made the current
    // directory while it is open.
    ScopedCurrentDirectory inWorkFolder(QStringLiteral("Ashen Crown"));
    CSelectTextDlg selection(QStringLiteral("0001-0001_0_0.dat"), &reporter_);
    ASSERT_TRUE(selection.IsOpen());
    selection.show();
    // Reads the tool tip from the model at each call, so the same check can run before and after
    // the edit dialog.
    const auto tip = [&] {
        return List(selection)->model()->index(0, 1).data(Qt::ToolTipRole).toString();
    };
    const QString termProblem = QStringLiteral("用語集の訳語が使われていません");
    EXPECT_TRUE(tip().contains(termProblem)) << tip().toStdString();

    QStringList listed;
    // The handler is set up before the double click, because the click does not return until the
    // modal edit dialog has closed. The list is read first, so `listed` holds the terms the dialog
    // opened with, before 薬 is added.
    const auto poll = WhenModalDialogShows([&](QDialog* edit) {
        listed = Lines(Child<QListWidget>(*edit, "termList"));
        // "Drink the " is 10 characters long, so 10 to 16 is "potion"; 0 to 1 in the translation
        // is 薬.
        Select(Child<QPlainTextEdit>(*edit, "originalEdit"), 10, 16);
        Select(Child<QPlainTextEdit>(*edit, "currentEdit"), 0, 1);
        CtrlAlt(*edit, Qt::Key_T);
        edit->reject();
    });
    DoubleClickRow(selection, 0);
    EXPECT_TRUE(poll->answered);
    poll->stopped = true;
    EXPECT_EQ(listed, QStringList({"1  Potion → ポーション"}));
    Glossary saved;
    ASSERT_TRUE(LoadGlossary(PathOf("Ashen Crown"), &saved).ok);
    // Selected in lower case, it is the glossary's "Potion" that gains the translation.
    ASSERT_EQ(saved.Terms().size(), 1);
    EXPECT_EQ(saved.Terms()[0], Term("Potion", {"ポーション", "薬"}));
    EXPECT_FALSE(tip().contains(termProblem)) << tip().toStdString();
    // reject() dropped the edit, so the row keeps its text. The mark went because of the glossary
    // alone.
    EXPECT_EQ(Cell(selection, 0, kCurrentColumn), QStringLiteral("薬を飲む"));
    selection.reject();
}

// Runs the glossary dialog on a temporary work folder, new for each test. Save() puts a glossary
// there before the dialog opens and Saved() reads it again afterwards, so the tests compare the
// file with what the table shows. Questions and file choices are answered by the scripted reporter
// and chooser.
class GlossaryDlgTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(work_.isValid()); }
    void Save(const Glossary& glossary) {
        QString error;
        ASSERT_TRUE(SaveGlossary(work_.path(), glossary, &error));
    }
    Glossary Saved() const {
        Glossary glossary;
        EXPECT_TRUE(LoadGlossary(work_.path(), &glossary).ok);
        return glossary;
    }
    static QStringList Sources(CGlossaryDlg& d) {
        QStringList sources;
        // Goes through the view's model, so the rows are those left by the filter, in the order
        // shown.
        QAbstractItemModel* model = Child<QTableView>(d, "termTable")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            sources.append(model->index(row, GlossaryTableModel::SourceColumn).data().toString());
        }
        return sources;
    }
    static void SelectRow(CGlossaryDlg& d, int row) {
        Child<QTableView>(d, "termTable")->selectRow(row);
    }
    // Fills the term dialog that the next click opens, and presses OK.
    static std::shared_ptr<ModalPoll> FillTermDialog(const QString& source, const QString& targets,
                                                     const QString& note, int status) {
        // Captures by copy, because the handler runs after this function has returned, when the
        // button click opens the term dialog. Call it before that click, which blocks until the
        // dialog is closed.
        return WhenModalDialogShows([=](QDialog* term) {
            Child<QLineEdit>(*term, "sourceEdit")->setText(source);
            Child<QLineEdit>(*term, "targetsEdit")->setText(targets);
            Child<QLineEdit>(*term, "noteEdit")->setText(note);
            // The status is given as an index into the combo box: the tests use 0 for a preferred
            // term and 1 for a forbidden one.
            Child<QComboBox>(*term, "statusCombo")->setCurrentIndex(status);
            Child<QPushButton>(*term, "okButton")->click();
        });
    }

    QTemporaryDir work_;
    RecordingReporter reporter_;
    ScriptedFileChooser chooser_;
};

// Takes one glossary through the whole round in a single dialog. Each step builds on the one
// before: three terms, four after the add, still four after the edit, three after the remove.
TEST_F(GlossaryDlgTest, ListsFiltersAddsEditsAndRemoves) {
    Save(kGlossary);
    CGlossaryDlg dialog(work_.path(), &reporter_, &chooser_);
    // Watches the model from here to the end of the test and checks that rows are announced
    // properly as they are filtered, added and removed. In Warning mode a breach is logged and
    // does not fail the test.
    QAbstractItemModelTester tester(Child<QTableView>(dialog, "termTable")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    dialog.show();
    EXPECT_EQ(Sources(dialog), QStringList({"Ember Potion", "Runeveil", "Dragon"}));
    QAbstractItemModel* model = Child<QTableView>(dialog, "termTable")->model();
    EXPECT_EQ(model->index(0, GlossaryTableModel::TargetsColumn).data().toString(),
              QStringLiteral("エンバーポーション"));
    EXPECT_EQ(model->index(1, GlossaryTableModel::StatusColumn).data().toString(),
              QStringLiteral("訳さない"));
    EXPECT_EQ(model->index(0, GlossaryTableModel::NoteColumn).data().toString(),
              QStringLiteral("回復アイテム"));
    // Nothing is selected yet, so there is no row to remove.
    EXPECT_FALSE(Child<QPushButton>(dialog, "removeButton")->isEnabled());

    // 竜 occurs only as a translation, so this shows that the filter looks beyond the source
    // column.
    Child<QLineEdit>(dialog, "filterEdit")->setText(QStringLiteral("竜"));
    EXPECT_EQ(Sources(dialog), QStringList({"Dragon"}));
    Child<QLineEdit>(dialog, "filterEdit")->clear();

    // The translations are typed in one field and split at the semicolon, with the space after it
    // dropped: two targets come back.
    auto poll = FillTermDialog("Ashen Crown", "灰の王冠; アッシェンクラウン", "題名", 0);
    Child<QPushButton>(dialog, "addButton")->click();
    EXPECT_TRUE(poll->answered);
    EXPECT_EQ(Saved().Terms().last(),
              Term("Ashen Crown", {"灰の王冠", "アッシェンクラウン"}, "題名"));

    // Edit the selected row: the dragon's term becomes a forbidden one.
    SelectRow(dialog, 2);
    poll = FillTermDialog("Dragon", "ドラゴン", "", 1);
    Child<QPushButton>(dialog, "editButton")->click();
    EXPECT_TRUE(poll->answered);
    const Glossary edited = Saved();
    // Changing the status must move the term, not leave the preferred one beside a new forbidden
    // one. Find() looks by source and status together and returns -1 when there is no such term.
    EXPECT_EQ(edited.Find("Dragon", TermStatus::Preferred), -1);
    ASSERT_GE(edited.Find("Dragon", TermStatus::Forbidden), 0);
    EXPECT_EQ(edited.Terms()[edited.Find("Dragon", TermStatus::Forbidden)].targets,
              QStringList({"ドラゴン"}));

    // Remove asks first (No by default) and saves once answered Yes.
    SelectRow(dialog, 0);
    Child<QPushButton>(dialog, "removeButton")->click();
    // Four terms are still on file, since the question was answered No. The row stays selected, so
    // the second click needs no new SelectRow.
    EXPECT_EQ(Saved().Terms().size(), 4);
    reporter_.answers.push_back(true);
    Child<QPushButton>(dialog, "removeButton")->click();
    EXPECT_EQ(Saved().Find("Ember Potion", TermStatus::Preferred), -1);
    EXPECT_EQ(Saved().Terms().size(), 3);
    EXPECT_EQ(Sources(dialog).size(), 3);
}

// Adding a second term of a known source and status would fold it into the
// first; the dialog refuses it and the file stays as it was.
TEST_F(GlossaryDlgTest, AClashIsRefused) {
    Save(kGlossary);
    CGlossaryDlg dialog(work_.path(), &reporter_, &chooser_);
    dialog.show();
    const auto poll = FillTermDialog("Dragon", "ドラゴン", "", 0);
    Child<QPushButton>(dialog, "addButton")->click();
    EXPECT_TRUE(poll->answered);
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(reporter_.messages[0].text.contains("Dragon"));
    EXPECT_EQ(Saved().Terms(), kGlossary.Terms());
}

// Imports a CSV file into a glossary of one term, then exports the result in two formats and reads
// each back.
TEST_F(GlossaryDlgTest, ImportAddsAndExportWritesByExtension) {
    Save(GlossaryOf({Term("Dragon", {"竜"})}));
    const QString csv = QDir(work_.path()).filePath("team.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first row repeats the term already there, the second is new. The third has a known
        // source but another status, which makes it a term of its own. That gives 2 new, 0 changed
        // and 1 the same, and 1 + 2 = 3 terms in the file.
        file.write(
            "source,target,note,status\nDragon,竜,,preferred\nEmber Potion,エンバーポーション,,"
            "preferred\nDragon,ドラゴン,,forbidden\n");
    }
    CGlossaryDlg dialog(work_.path(), &reporter_, &chooser_);
    dialog.show();
    chooser_.paths.push_back(csv);
    Child<QPushButton>(dialog, "importButton")->click();
    EXPECT_EQ(Child<QLabel>(dialog, "problemLabel")->text(),
              QStringLiteral("用語集に読み込みました: 新規 2、変更 0、同じ 1"));
    EXPECT_EQ(Saved().Terms().size(), 3);
    EXPECT_EQ(Sources(dialog).size(), 3);

    for (const char* name : {"out.csv", "out.tbx"}) {
        const QString path = QDir(work_.path()).filePath(name);
        chooser_.paths.push_back(path);
        Child<QPushButton>(dialog, "exportButton")->click();
        Glossary exported;
        ASSERT_TRUE(ReadGlossaryFile(path, &exported).ok) << name;
        // The whole term lists are compared, so sources, translations, notes, statuses and order
        // must all survive both formats.
        EXPECT_EQ(exported.Terms(), Saved().Terms()) << name;
    }
    QFile out(QDir(work_.path()).filePath("out.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Reading a file back does not show how it is laid out, so the header line is checked as well.
    // startsWith leaves the line ending open.
    EXPECT_TRUE(out.readLine().startsWith("source,target,note,status"));
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

// The dialog still opens on a glossary that does not read, but read-only. It names the place in
// the problem line, says that it will not rewrite the file, and turns off the buttons that would
// change the glossary.
TEST_F(GlossaryDlgTest, UnreadableGlossaryIsNamedAndNeverOverwritten) {
    const QByteArray damaged = "<martif>\n<text>\n<body>\n<termEntry><langSet>";
    {
        QFile file(GlossaryPath(work_.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    CGlossaryDlg dialog(work_.path(), &reporter_, &chooser_);
    dialog.show();
    EXPECT_TRUE(dialog.IsReadOnly());
    const QString problem = Child<QLabel>(dialog, "problemLabel")->text();
    EXPECT_TRUE(problem.contains(QStringLiteral("行目"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("書き換えません")));
    for (const char* button : {"addButton", "editButton", "removeButton", "importButton"}) {
        EXPECT_FALSE(Child<QPushButton>(dialog, button)->isEnabled()) << button;
    }
    QFile file(GlossaryPath(work_.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the raw bytes, so even rewriting the file with equivalent content would fail.
    EXPECT_EQ(file.readAll(), damaged);
}

}  // namespace
