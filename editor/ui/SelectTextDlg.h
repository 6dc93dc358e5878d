#pragma once

#include "DialogServices.h"
#include "GlossaryCache.h"
#include "RowFilter.h"
#include "SelectionConsistency.h"
#include "SelectionGlossary.h"
#include "SelectionOverflow.h"
#include "TextSelection.h"

#include <QDialog>
#include <QKeySequence>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class AutosaveJournal;
class QComboBox;
class QModelIndex;
class Reporter;
class SelectionTableModel;

namespace Ui {
class SelectTextDlg;
}

// The modal, resizable window in which the texts of one data file are
// searched, edited, copied, pasted, reverted and saved. A thin view over a
// TextSelection: every rule about files, rows and keywords lives there.
// The file name is relative to the current directory, which the caller keeps
// at the edition's work folder while the dialog runs.
class CSelectTextDlg : public QDialog {
    Q_OBJECT

  public:
    // Runs the opening sequence. When the files cannot be opened together the
    // dialog has ended already: IsOpen() is false and exec() returns 0 at once
    // without showing anything. Messages go to `reporter`, or to message boxes
    // owned by this dialog when it is null.
    explicit CSelectTextDlg(const QString& fileName, Reporter* reporter = nullptr,
                            QWidget* parent = nullptr);
    ~CSelectTextDlg() override;

    bool IsOpen() const { return open_; }
    // The canceled file this dialog wrote its unsaved changes to on the way
    // out; empty when it wrote none.
    const QString& CanceledDump() const { return canceledDump_; }
    // What the last save from this dialog said ("保存しました（N件）"); empty
    // when it was not saved.
    const QString& SavedMessage() const { return savedMessage_; }
    // The answer to the last action, shown after the counts on the status line.
    const QString& ActionMessage() const { return message_; }

    // The choice beside the search box: which rows the list shows.
    QComboBox* FilterBox() const { return filter_; }
    // F3 and the context menu: selects the next untranslated or review row
    // after the selected one; does nothing when there is none.
    void JumpToNextOpen();
    // Selects the row of entry `number` (1-based) and keeps it in view once
    // the dialog shows; does nothing when the list does not show that entry.
    void SelectEntry(int number);

    // The autosave journal of the open file: written within this many
    // milliseconds of a change, on a thread of its own.
    static constexpr int kJournalDelayMs = 1000;
    // Blocks until the journal holds every change made so far (tests).
    void FlushJournal();

    // The dialog always ends with 0.
    int exec() override;
    // Enter: a click on "検索".
    void accept() override;
    // "キャンセル", Esc and the close box: the Cancel sequence.
    void reject() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetUpList();
    void SetUpKeywords();
    void RestoreColumnWidths();
    void LayOut();
    void UpdateStatus();
    void ShowRows(const QString& keyword);
    void Search();
    void Save();
    void Edit(const QModelIndex& index);
    void ShowContextMenu();
    void RunCommand(int command);
    void Copy();
    void Paste();
    void Revert();
    // 改行を整える for the selected rows, as one undo step.
    void WrapSelected();
    int StateTarget();
    void ToggleTranslated();
    void ToggleReview();
    void EditNote();
    void SetUpKeys();
    void AddKey(QWidget* scope, const QList<QKeySequence>& keys, void (CSelectTextDlg::*run)());
    bool OfferJournal();
    void OfferCanceled(bool ask);
    void JournalChanged();
    void WriteJournal();
    void SettleJournal(bool workSafe);
    void JournalResult(bool ok);
    void KeepDump(const SaveOutcome& outcome);
    // The texts were saved, but resolved conflicts could not leave their file.
    void TellConflictProblem(const SaveOutcome& outcome);
    void TellSetAside();
    void Undo();
    void Redo();
    void EditSelected();
    void FocusSearch();
    void SaveInPlace();
    int SelectedRow() const;
    void ShowOutcome(const EditOutcome& outcome);
    void ShowUndone(const EditOutcome& outcome);
    void Say(const QString& message);
    QString SaveMessage(const SaveOutcome& outcome);
    void StoreState();
    void EndWithZero();

    void SetUpFilter();
    void LayOutFilter();
    RowFilter CurrentFilter() const;

    std::unique_ptr<Ui::SelectTextDlg> ui_;
    DialogServices services_;
    Reporter* const reporter_;
    SelectionTableModel* model_ = nullptr;
    TextSelection selection_;
    SelectionConsistency consistency_;  // translations that disagree, for the markers
    SelectionOverflow overflow_;        // texts that run out of their boxes, for the markers
    SelectionGlossary glossary_;        // the glossary's checks, for the markers
    GlossaryCache editTerms_;           // the glossary the edit dialog underlines and lists
    QStringList keywords_;              // the keyword list behind the combo box; [0] is ""
    bool popupShown_ = false;           // the keyword list is (or was just) dropped down
    bool open_ = false;
    QString canceledDump_;
    QComboBox* filter_ = nullptr;
    QString shownKeyword_;  // the keyword of the rows shown, for a new filter choice
    int changed_ = 0;       // changed entries of the whole table, for the status line
    QString stateNotice_;   // why states cannot change, after the counts on the status line
    QString message_;       // the answer to the last action
    QString savedMessage_;
    QSet<int> unsaved_;                // entries set since the last save
    QString journalNotice_;            // while the journal cannot be written
    bool journalFailureTold_ = false;  // its message box comes once per opening
    bool setAsideTold_ = false;
    std::unique_ptr<AutosaveJournal> journal_;
    QTimer journalTimer_;  // started by a change, not restarted by the next ones
};
