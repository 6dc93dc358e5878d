#pragma once

#include "DialogServices.h"
#include "EditLineBreaks.h"
#include "EditSuggestions.h"
#include "EditTerms.h"
#include "NeighbourEntries.h"
#include "TableMerge.h"
#include "TextTable.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class BoxPreview;
class EntryBoxes;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class EditTextDlg;
}

// What the text selection dialog hands to the edit dialog for one row, and
// what comes back after OK. Owned by the caller for the time the dialog runs.
struct EditTextRequest {
    QString NumberText;    // the row's "No." text, for the title only
    QString OriginalText;  // empty when the row has no original wording
    QString CurrentText;   // in: the row's current text; out after OK: the edited text
    // The data file's layout: OK refuses a text it cannot store.
    DataFileKind Kind = Empty;
    // The line break most common in the data file, empty when it has none: a
    // typed break takes it when neither text has a break to follow.
    QString FileBreak = QString();
    // The entry's note and whether it is in review; after OK, as the user left
    // them. Shown only with an original, and editable with StatesEditable.
    QString Note{};
    bool Review = false;
    bool StatesEditable = false;
    // Whether the data file has its original file. An entry whose original
    // wording is empty still has one.
    bool HasOriginalFile = true;
    // Where the entry stands: the work folder's boxes (shared by the caller,
    // loaded once per selection), the data file, the entry's number and the
    // entries around it. Without boxes the dialog shows neither the preview
    // nor the neighbours.
    const EntryBoxes* Boxes = nullptr;
    QString FileName{};
    int EntryNo = 0;
    QList<NeighbourEntry> Before{};
    QList<NeighbourEntry> After{};
    // The work folder's glossary: the original's terms are underlined and
    // listed beside the suggestions. Null: no glossary.
    std::shared_ptr<const GlossaryMatcher> Terms{};
    // Where a term added with Ctrl+Alt+T is saved; empty: none is added.
    QString WorkFolder{};
    // The entry's conflict from a merge: the dialog shows the other side's
    // text and the base, with a button for each side. OK with a conflict
    // resolves it with the text handed back.
    std::optional<EntryConflict> Conflict{};
};

// The modal window in which one text is rewritten. It changes no table: OK
// (result 1) hands the text and the replace-all check box back through the
// request and ReplaceAllSameOriginal; every other way out (result 0) leaves
// both as they were.
class CEditTextDlg : public QDialog {
    Q_OBJECT

  public:
    // Longest text handed back: the platform's edit buffer of 1024 units.
    static constexpr int kMaxTextLength = 1023;

    // Cuts a text after kMaxTextLength units, without leaving the first half of
    // a surrogate pair or a CR without its LF at the end: a lone half is no
    // character, and a CR LF pair is one line break.
    static QString LimitText(const QString& text);

    // Messages go to `reporter`, or to message boxes owned by this dialog.
    CEditTextDlg(EditTextRequest& request, QWidget* parent = nullptr, Reporter* reporter = nullptr);
    // The same, and the text is checked against request.OriginalText as the
    // user types (the row has a usable original; `kind` is its file's layout):
    // the problems show below the boxes. Above the buttons, the note and the
    // "要確認" check box.
    CEditTextDlg(EditTextRequest& request, DataFileKind kind, QWidget* parent = nullptr,
                 Reporter* reporter = nullptr);
    ~CEditTextDlg() override;

    void accept() override;
    // Esc, "キャンセル" and the close box: a typed text is dropped only when
    // the user says so.
    void reject() override;

    // The translation memory's suggestions for the original, best first; the
    // list shows at most kSuggestionKeys of them, each taken with Alt+1.. or a
    // double click.
    static constexpr int kSuggestionKeys = 5;
    void SetSuggestions(const QList<ShownSuggestion>& suggestions);

    // The terms of the original: Ctrl+Alt+1.. inserts the first kTermKeys at
    // the cursor; Ctrl+Alt+T adds the text selected in the original, with the
    // one selected in the translation, to the glossary.
    static constexpr int kTermKeys = 5;
    static constexpr char kAddTermShortcut[] = "Ctrl+Alt+T";
    // Whether a term was added to the glossary file from this dialog.
    bool TermsChanged() const { return termsChanged_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString EditedText() const;
    void AddLatin1Line();
    // The other side's text and the base between the two boxes, with the
    // buttons that take either side; what is below moves down.
    void AddConflictPanel();
    // Puts `text` (stored form) into the edit box as one undoable change.
    void ReplaceEditText(const QString& text);
    void TakeTheirs();
    void KeepOurs();
    void AddProblemLine();
    void AddStateControls();
    // Moves the check box and the buttons down by `height` and grows the dialog.
    void MakeRoomAboveButtons(int height);
    void ShowProblems();
    void AddSuggestionList();
    void TakeSuggestion(int index);
    void TakeSuggestionItem(QListWidgetItem* item);
    // The term list beside the suggestions, `left` and `width` in pixels.
    void AddTermList(int left, int width);
    void ShowTerms();
    void InsertTerm(int index);
    void InsertTermItem(QListWidgetItem* item);
    void AddSelectedTerm();
    // The preview, "改行を整える" and the neighbours in a column at the right.
    void AddBoxColumn();
    // The neighbours reach down to the dialog's bottom edge.
    void FitNeighbours();
    void UpdatePreview();
    void WrapLines();

    std::unique_ptr<Ui::EditTextDlg> ui_;
    DialogServices services_;
    EditTextRequest& request_;
    EditableText shown_;              // the current text as shown, with its breaks' stored forms
    QString shownCurrent_;            // the current text as the edit box held it at opening
    QString shownTheirs_;             // the other side's text as the edit box held it once taken
    bool theirsTaken_ = false;        // 相手の訳を使う was the last of the two buttons
    QString newBreak_;                // the stored form of a break typed or pasted
    QLabel* problems_ = nullptr;      // below the boxes; only when the text is checked
    QPlainTextEdit* note_ = nullptr;  // with the problem line
    QCheckBox* review_ = nullptr;
    DataFileKind kind_ = Empty;
    QLabel* suggestionCaption_ = nullptr;
    QListWidget* suggestionList_ = nullptr;  // directly below the problem line
    QList<ShownSuggestion> suggestions_;
    QLabel* termCaption_ = nullptr;
    QLabel* termNotice_ = nullptr;  // what the last Ctrl+Alt+T did
    QListWidget* termList_ = nullptr;
    std::shared_ptr<const GlossaryMatcher> terms_;
    QString shownOriginal_;  // the original as its box holds it, breaks as LF
    QList<ShownTerm> shownTerms_;
    bool termsChanged_ = false;
    BoxPreview* preview_ = nullptr;
    QPushButton* wrapButton_ = nullptr;
    QLabel* wrapLine_ = nullptr;  // says when the text does not fit even wrapped
    NeighbourEntries* neighbours_ = nullptr;
};
