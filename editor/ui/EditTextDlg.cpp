/*
 * Edits one entry's text and writes it back to the request on OK. The stored text goes through
 * ToEditableText() into the edit box; EditedText() turns the box's content back into stored form,
 * and accept() limits it, checks it and stores it. Each change of the box refreshes the preview
 * and the problem line where these were built. The layout is stacked by hand: each Add method
 * places its widgets from the present geometry, moves what lies below and enlarges the dialog, so
 * the order of these calls decides the result.
 */
#include "EditTextDlg.h"

#include "BoxForms.h"
#include "BoxPreview.h"
#include "BoxWrap.h"
#include "DialogUnits.h"
#include "EditorState.h"
#include "EntryBoxes.h"
#include "GlossaryCheck.h"
#include "LineBreakForms.h"
#include "OverflowCheck.h"
#include "StorableText.h"
#include "TextChecks.h"
#include "ui_EditTextDlg.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QString kNoOriginalText = QStringLiteral("原文ファイルが作成されていません");
const QString kDiscardQuestion = QStringLiteral("編集中のテキストを破棄しますか？");

// The edit box keeps paragraphs: its raw text has this between them.
constexpr QChar kParagraphSeparator(0x2029);
// Pixels between the text box and the problem line below it.
constexpr int kProblemGap = 4;
// The suggestion list's height in text lines (one a suggestion), plus room
// for its frame.
constexpr int kSuggestionLines = 5;
constexpr int kSuggestionFrame = 6;
const QString kSuggestionCaption = QStringLiteral("訳の候補");
const QString kNoSuggestion = QStringLiteral("候補なし");
const QString kTermCaption = QStringLiteral("用語");
const QString kNoTerm = QStringLiteral("用語なし");
const QString kNoWorkFolder = QStringLiteral("用語集の場所がないため追加できません");
const QString kNoOriginalTerm = QStringLiteral("原文がないため用語を追加できません");
const QString kWrapCaption = QStringLiteral("改行を整える");
const QString kStillUnfit = QStringLiteral("改行を整えてもボックスに収まりません");
const QString kNoBox = QStringLiteral("この項目にはボックスがありません");
const QString kTheirsCaption = QStringLiteral("相手の訳:");
const QString kBaseCaption = QStringLiteral("元の訳:");
const QString kTakeTheirsCaption = QStringLiteral("相手の訳を使う");
const QString kKeepOursCaption = QStringLiteral("自分の訳のまま");
// The conflict panel in dialog units: a caption line, the two read-only boxes
// side by side, the row of buttons, and the gap below each.
constexpr int kConflictCaptionDu = 9;
constexpr int kConflictBoxDu = 30;
constexpr int kConflictButtonDu = 14;
constexpr int kConflictButtonWidthDu = 70;
constexpr int kConflictGapDu = 4;
// The column at the right: its width, the preview's height and the
// neighbours' least height, in pixels.
constexpr int kColumnWidth = 360;
constexpr int kPreviewHeight = 150;
constexpr int kNeighbourMinHeight = 140;
constexpr int kColumnGap = 8;

// One list line: "1  95  訳  (出典)", its line breaks shown as marks.
QString SuggestionLine(int index, const ShownSuggestion& s) {
    // The pair goes first, so that CR LF becomes one mark and not two.
    QString text = s.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("↵"));
    text.replace(QChar(u'\r'), QStringLiteral("↵"));
    text.replace(QChar(u'\n'), QStringLiteral("↵"));
    // The numbers go in first and the two strings together in one call, so a text that itself
    // holds "%4" is not taken for a place marker.
    return QStringLiteral("%1  %2  %3  (%4)").arg(index + 1).arg(s.score).arg(text, s.source);
}

// The raw document text keeps every character as typed (a plain-text read-back
// would also turn no-break spaces into spaces).
QString RawText(const QPlainTextEdit& edit) {
    return edit.document()->toRawText();
}

}  // namespace

// Cuts to kMaxTextLength UTF-16 units, or one fewer where the cut would part a surrogate pair or a
// CR LF. When the last unit to keep is a CR and the next one an LF, both are dropped, so no lone
// half is stored. Reading the unit at kMaxTextLength is in range because shorter texts have
// returned already.
QString CEditTextDlg::LimitText(const QString& text) {
    if (text.size() <= kMaxTextLength) {
        return text;
    }
    const QChar last = text[kMaxTextLength - 1];
    const bool splitsPair =
        last.isHighSurrogate() || (last == u'\r' && text[kMaxTextLength] == u'\n');
    return text.left(splitsPair ? kMaxTextLength - 1 : kMaxTextLength);
}

CEditTextDlg::CEditTextDlg(EditTextRequest& request, QWidget* parent, Reporter* reporter)
    : QDialog(parent),
      ui_(std::make_unique<Ui::EditTextDlg>()),
      services_(this, reporter, nullptr),
      request_(request),
      shown_(ToEditableText(request.CurrentText)),
      newBreak_(TypedBreak(request.OriginalText, request.CurrentText, request.FileBreak)) {
    ui_->setupUi(this);
    // Must come before any widget is added below: it takes the geometry of every direct child for
    // dialog units, while the added ones are placed in pixels and would be scaled too.
    ApplyDialogUnits(this);
    connect(ui_->okButton, &QPushButton::clicked, this, &CEditTextDlg::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &CEditTextDlg::reject);

    const bool hasOriginal = request_.HasOriginalFile;
    ui_->originalEdit->setPlainText(hasOriginal ? request_.OriginalText : kNoOriginalText);
    ui_->replaceAllCheck->setEnabled(hasOriginal);
    ui_->currentEdit->setPlainText(shown_.text);
    terms_ = request_.Terms;
    // Without an original the box shows a placeholder sentence. shownOriginal_ then stays empty,
    // so ShowTerms() does not look for terms in that sentence.
    if (hasOriginal) {
        shownOriginal_ = RawText(*ui_->originalEdit).replace(kParagraphSeparator, QChar(u'\n'));
    }
    // Read back from the box and not taken from shown_.text, because reject() and EditedText()
    // compare it with RawText(), which has paragraph separators where shown_.text has line feeds.
    // Otherwise an untouched text of two lines would count as edited.
    shownCurrent_ = RawText(*ui_->currentEdit);
    // Every edit starts unticked: a replace-all left on from an earlier text
    // would change entries the user never looked at.
    ui_->replaceAllCheck->setChecked(false);
    setWindowTitle(QStringLiteral("テキストを編集 No.%1").arg(request_.NumberText));
    if (StoresLatin1Only(request_.Kind)) {
        AddLatin1Line();
    }
    if (request_.Conflict) {
        AddConflictPanel();
    }

    AddSuggestionList();
    ShowTerms();
    if (request_.Boxes != nullptr) {
        AddBoxColumn();
    }
    ui_->currentEdit->installEventFilter(this);
    ui_->currentEdit->setFocus();
    // Typing replaces the whole text; an arrow key keeps it and moves the caret.
    ui_->currentEdit->selectAll();
}

// Adds the checks and the note to the dialog the other constructor has built. A dialog made by
// that one alone has no problem line and no note, which is why AddSelectedTerm() and accept() test
// for null. The problem line goes in before the note, since the note takes the row where the
// buttons stand by then. ShowProblems() is called once by hand because the text was set before the
// signal was connected.
CEditTextDlg::CEditTextDlg(EditTextRequest& request, DataFileKind kind, QWidget* parent,
                           Reporter* reporter)
    : CEditTextDlg(request, parent, reporter) {
    kind_ = kind;
    AddProblemLine();
    AddStateControls();
    connect(ui_->currentEdit, &QPlainTextEdit::textChanged, this, &CEditTextDlg::ShowProblems);
    ShowProblems();
}

CEditTextDlg::~CEditTextDlg() = default;

// The sentence above the boxes of a table that stores only U+0000 to U+00FF,
// so the translator knows before typing Japanese; everything moves down.
void CEditTextDlg::AddLatin1Line() {
    auto* line = new QLabel(Latin1OnlyText(), this);
    line->setObjectName(QStringLiteral("latin1Label"));
    line->setWordWrap(true);
    const int lineHeight = fontMetrics().height() + kProblemGap;
    // Taken before the loop, so that the line gets the place which the original's box leaves.
    const QRect box = ui_->originalEdit->geometry();
    // Direct children only: what lies inside a child moves along with it, and would move twice if
    // it were listed too.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != line) {
            child->move(child->x(), child->y() + lineHeight);
        }
    }
    line->setGeometry(box.x(), box.y(), box.width(), lineHeight);
    setFixedSize(width(), height() + lineHeight);
}

// Opens a gap above the edit box for the other side's text and the common base. The edit box's old
// rectangle is kept in edit, and the panel is laid out from there after everything at or below
// that height has moved down. Sizes come from dialog units, so the panel grows with the font like
// the rest of the dialog.
void CEditTextDlg::AddConflictPanel() {
    const QSize units = DialogBaseUnits(font());
    const auto pixels = [&units](int w, int h) {
        return DialogUnitsToPixels(QRect(0, 0, w, h), units).size();
    };
    const QSize caption = pixels(0, kConflictCaptionDu);
    const QSize box = pixels(0, kConflictBoxDu);
    const QSize button = pixels(kConflictButtonWidthDu, kConflictButtonDu);
    const int gap = pixels(kConflictGapDu, kConflictGapDu).height();
    // With base units of 6 by 12 pixels this is 14 + 45 + 6 + 21 + 6 = 92; the caption's 9 units
    // are 13.5 pixels, rounded up to 14.
    const int added = caption.height() + box.height() + gap + button.height() + gap;
    const QRect edit = ui_->currentEdit->geometry();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->y() >= edit.y()) {
            child->move(child->x(), child->y() + added);
        }
    }
    const int half = (edit.width() - gap) / 2;
    const auto addBox = [&](const QString& title, const QString& text, const char* name, int x) {
        auto* label = new QLabel(title, this);
        label->setGeometry(x, edit.y(), half, caption.height());
        auto* shown = new QPlainTextEdit(this);
        shown->setObjectName(QString::fromLatin1(name));
        shown->setReadOnly(true);
        shown->setTabChangesFocus(true);
        shown->setPlainText(ToEditableText(text).text);
        shown->setGeometry(x, edit.y() + caption.height(), half, box.height());
        label->setBuddy(shown);
    };
    addBox(kTheirsCaption, request_.Conflict->theirs, "theirsEdit", edit.x());
    addBox(kBaseCaption, request_.Conflict->base, "baseEdit", edit.x() + half + gap);
    const int buttonTop = edit.y() + caption.height() + box.height() + gap;
    auto* take = new QPushButton(kTakeTheirsCaption, this);
    take->setObjectName(QStringLiteral("takeTheirsButton"));
    take->setGeometry(QRect(QPoint(edit.x(), buttonTop), button));
    auto* keep = new QPushButton(kKeepOursCaption, this);
    keep->setObjectName(QStringLiteral("keepOursButton"));
    keep->setGeometry(QRect(QPoint(take->geometry().right() + 1 + gap, buttonTop), button));
    for (QPushButton* b : {take, keep}) {
        // A push button in a dialog is auto-default in Qt. Left so, Enter could press one of these
        // and replace the user's text.
        b->setAutoDefault(false);
    }
    connect(take, &QPushButton::clicked, this, &CEditTextDlg::TakeTheirs);
    connect(keep, &QPushButton::clicked, this, &CEditTextDlg::KeepOurs);
    setFixedSize(width(), height() + added);
}

// Replaces the whole text as one edit by the user would: textChanged fires, so the preview and the
// problem line follow. shownCurrent_ is left alone, so Cancel still asks when the new text differs
// from the one the dialog opened with.
void CEditTextDlg::ReplaceEditText(const QString& text) {
    // Through the cursor, so the edit box's own undo takes it back.
    QTextCursor cursor(ui_->currentEdit->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(ToEditableText(text).text);
    ui_->currentEdit->setFocus();
}

void CEditTextDlg::TakeTheirs() {
    ReplaceEditText(request_.Conflict->theirs);
    // Read back after the replacement, in the box's own form, so that EditedText() can tell
    // whether the taken text has been changed since. Typing something and undoing it makes the two
    // equal again.
    shownTheirs_ = RawText(*ui_->currentEdit);
    theirsTaken_ = true;
}

void CEditTextDlg::KeepOurs() {
    ReplaceEditText(request_.CurrentText);
    // The flag has to go, because the texts alone may not tell the sides apart. With "a", LF, "b"
    // on this side and "a", CR LF, "b" on the other, the box shows the same for both, and
    // EditedText() would still return the other side's.
    theirsTaken_ = false;
}

void CEditTextDlg::AddProblemLine() {
    // One line below the text boxes; the check box and the buttons move down.
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("problemLabel"));
    problems_->setWordWrap(true);
    // Room for two lines, as several problems joined together may wrap.
    const int lineHeight = 2 * fontMetrics().height();
    const QRect box = ui_->currentEdit->geometry();
    problems_->setGeometry(box.x(), box.bottom() + 1 + kProblemGap, box.width(), lineHeight);
    // The suggestions sit under the problem line.
    for (QWidget* below :
         {static_cast<QWidget*>(suggestionCaption_), static_cast<QWidget*>(suggestionList_),
          static_cast<QWidget*>(termCaption_), static_cast<QWidget*>(termNotice_),
          static_cast<QWidget*>(termList_)}) {
        // AddSuggestionList() has made all five in the first constructor, so none is null here.
        // The check box and the buttons are moved separately by the call below.
        below->move(below->x(), below->y() + lineHeight + kProblemGap);
    }
    MakeRoomAboveButtons(lineHeight + kProblemGap);
}

// Moves the check box and the two buttons down and makes the dialog higher by the same amount, so
// their distance from its lower edge stays. The new widget may be placed before the call, as its
// position is then worked out from the old layout. The neighbours' list is refitted because it
// reaches down to the dialog's lower edge.
void CEditTextDlg::MakeRoomAboveButtons(int height) {
    for (QWidget* below :
         {static_cast<QWidget*>(ui_->replaceAllCheck), static_cast<QWidget*>(ui_->okButton),
          static_cast<QWidget*>(ui_->cancelButton)}) {
        below->move(below->x(), below->y() + height);
    }
    // The parameter hides QWidget::height(), hence the explicit this.
    setFixedSize(width(), this->height() + height);
    FitNeighbours();
}

void CEditTextDlg::AddStateControls() {
    // Two lines of note beside its label, the check box at the right, in the
    // row where the buttons were.
    const int top = ui_->okButton->y();
    const QRect box = ui_->currentEdit->geometry();
    const int noteHeight = 3 * fontMetrics().height();
    auto* label = new QLabel(QStringLiteral("メモ:"), this);
    label->adjustSize();
    label->move(box.x(), top);
    review_ = new QCheckBox(QStringLiteral("要確認"), this);
    review_->setObjectName(QStringLiteral("reviewCheck"));
    review_->adjustSize();
    // QRect::right() is the last pixel inside, so 1 is added to align the right edges: a box at 10
    // with width 300 ends at 310, and a check box 60 wide starts at 250.
    review_->move(box.right() + 1 - review_->width(), top);
    review_->setChecked(request_.Review);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("noteEdit"));
    note_->setTabChangesFocus(true);
    note_->setPlainText(request_.Note);
    const int noteLeft = label->x() + label->width() + kProblemGap;
    note_->setGeometry(noteLeft, top, review_->x() - kProblemGap - noteLeft, noteHeight);
    label->setBuddy(note_);
    for (QWidget* control : {static_cast<QWidget*>(note_), static_cast<QWidget*>(review_)}) {
        // When the states cannot be edited they are still shown, and accept() leaves the request's
        // note and mark as they were.
        control->setEnabled(request_.StatesEditable);
    }
    setTabOrder(ui_->currentEdit, note_);
    setTabOrder(note_, review_);
    MakeRoomAboveButtons(noteHeight + kProblemGap);
}

void CEditTextDlg::AddSuggestionList() {
    // A caption and a list below the text boxes, the terms' beside them; the
    // check box and the buttons move down.
    const QRect box = ui_->currentEdit->geometry();
    const int lineHeight = fontMetrics().height();
    const int listWidth = (box.width() - kProblemGap) / 2;
    suggestionCaption_ = new QLabel(kSuggestionCaption, this);
    suggestionCaption_->setObjectName(QStringLiteral("suggestionCaption"));
    suggestionCaption_->setGeometry(box.x(), box.bottom() + 1 + kProblemGap, listWidth, lineHeight);
    suggestionList_ = new QListWidget(this);
    suggestionList_->setObjectName(QStringLiteral("suggestionList"));
    const int listHeight = kSuggestionLines * lineHeight + kSuggestionFrame;
    suggestionList_->setGeometry(box.x(), suggestionCaption_->geometry().bottom() + 1, listWidth,
                                 listHeight);
    const int termLeft = box.x() + listWidth + kProblemGap;
    // Only now, since the term list copies its row and height from the suggestion caption and list
    // placed above.
    AddTermList(termLeft, box.right() + 1 - termLeft);
    // Tab passes over the list; it gets the focus by a click alone.
    suggestionList_->setFocusPolicy(Qt::ClickFocus);
    suggestionCaption_->setBuddy(suggestionList_);
    const int added = lineHeight + listHeight + kProblemGap;
    for (QWidget* below :
         {static_cast<QWidget*>(ui_->replaceAllCheck), static_cast<QWidget*>(ui_->okButton),
          static_cast<QWidget*>(ui_->cancelButton)}) {
        below->move(below->x(), below->y() + added);
    }
    setFixedSize(width(), height() + added);
    connect(suggestionList_, &QListWidget::itemDoubleClicked, this,
            &CEditTextDlg::TakeSuggestionItem);
    // Alt+1 takes the first suggestion, Alt+2 the second and so on, as Qt's digit keys have
    // consecutive codes. The shortcuts exist however many suggestions are shown, so
    // TakeSuggestion() has to check the index.
    for (int i = 0; i < kSuggestionKeys; ++i) {
        auto* key =
            new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
        connect(key, &QShortcut::activated, this, [this, i] { TakeSuggestion(i); });
    }
    // Puts the "no suggestion" line in until the list is filled from outside.
    SetSuggestions({});
}

// Lays out the right half beside the suggestions: the caption at its natural width, the notice in
// what remains of that row, and the list below. Rows and heights are copied from the suggestion
// widgets, so both must have their geometry before this runs.
void CEditTextDlg::AddTermList(int left, int width) {
    const QRect caption = suggestionCaption_->geometry();
    termCaption_ = new QLabel(kTermCaption, this);
    termCaption_->setObjectName(QStringLiteral("termCaption"));
    termCaption_->adjustSize();
    termCaption_->setGeometry(left, caption.y(), termCaption_->width(), caption.height());
    const int noticeLeft = left + termCaption_->width() + kProblemGap;
    termNotice_ = new QLabel(this);
    termNotice_->setObjectName(QStringLiteral("termNotice"));
    termNotice_->setGeometry(noticeLeft, caption.y(), left + width - noticeLeft, caption.height());
    termList_ = new QListWidget(this);
    termList_->setObjectName(QStringLiteral("termList"));
    termList_->setGeometry(left, suggestionList_->y(), width, suggestionList_->height());
    termList_->setFocusPolicy(Qt::ClickFocus);
    termCaption_->setBuddy(termList_);
    connect(termList_, &QListWidget::itemDoubleClicked, this, &CEditTextDlg::InsertTermItem);
    for (int i = 0; i < kTermKeys; ++i) {
        auto* key = new QShortcut(
            QKeySequence(Qt::CTRL | Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
        connect(key, &QShortcut::activated, this, [this, i] { InsertTerm(i); });
    }
    auto* add = new QShortcut(QKeySequence(QString::fromLatin1(kAddTermShortcut)), this);
    connect(add, &QShortcut::activated, this, &CEditTextDlg::AddSelectedTerm);
}

// Finds the terms in the original afresh, fills the list and underlines them. It runs at the start
// and again after a term has been added, so it replaces the old lines and marks completely. Each
// line carries its index as data; the "no term" line carries none, and InsertTermItem() ignores it
// for that reason.
void CEditTextDlg::ShowTerms() {
    shownTerms_ = terms_ != nullptr ? TermsFor(*terms_, shownOriginal_) : QList<ShownTerm>();
    termList_->clear();
    for (int i = 0; i < shownTerms_.size(); ++i) {
        const QString line = TermLine(i, shownTerms_[i]);
        auto* item = new QListWidgetItem(line, termList_);
        item->setData(Qt::UserRole, i);
        item->setToolTip(line);
    }
    if (shownTerms_.isEmpty()) {
        auto* item = new QListWidgetItem(kNoTerm, termList_);
        item->setFlags(Qt::NoItemFlags);
    }
    // Underlined where they stand; the original's box is read-only, so the
    // marks never move.
    QList<QTextEdit::ExtraSelection> marks;
    for (const TermSpan& span : TermSpans(shownTerms_)) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(ui_->originalEdit->document());
        // The spans count in shownOriginal_, which differs from the document only in having one
        // line feed for each paragraph separator. Every unit keeps its position, so a span's start
        // can be used as a cursor position directly.
        mark.cursor.setPosition(static_cast<int>(span.at));
        mark.cursor.setPosition(static_cast<int>(span.at + span.length), QTextCursor::KeepAnchor);
        mark.format.setFontUnderline(true);
        marks.append(mark);
    }
    ui_->originalEdit->setExtraSelections(marks);
}

void CEditTextDlg::InsertTermItem(QListWidgetItem* item) {
    if (item != nullptr && item->data(Qt::UserRole).isValid()) {
        InsertTerm(item->data(Qt::UserRole).toInt());
    }
}

void CEditTextDlg::InsertTerm(int index) {
    // The shortcuts are there for kTermKeys terms even when fewer were found.
    if (index < 0 || index >= shownTerms_.size()) {
        return;
    }
    const QString text = TermInsertion(shownTerms_[index], shownOriginal_);
    if (text.isEmpty()) {
        return;
    }
    // At the cursor, over what is selected, as typing would.
    QTextCursor cursor = ui_->currentEdit->textCursor();
    cursor.insertText(text);
    // textCursor() gave a copy. The text is already in the document through it, but the box's own
    // caret follows only when the cursor is set back.
    ui_->currentEdit->setTextCursor(cursor);
    ui_->currentEdit->setFocus();
}

// Makes a glossary term of what is selected in the two boxes. It needs a work folder to save in
// and an original to select from, and the notice says which is lacking. A fault of the file goes
// to the reporter, while other outcomes appear in the notice line, and the terms are refreshed
// only when the addition was saved.
void CEditTextDlg::AddSelectedTerm() {
    if (request_.WorkFolder.isEmpty() || !request_.HasOriginalFile) {
        termNotice_->setText(request_.HasOriginalFile ? kNoWorkFolder : kNoOriginalTerm);
        return;
    }
    const TermAddition added =
        AddTermFromSelection(request_.WorkFolder, ui_->originalEdit->textCursor().selectedText(),
                             ui_->currentEdit->textCursor().selectedText());
    if (added.fileFault) {
        // An older notice would otherwise stand beside the new fault as if it belonged to it.
        termNotice_->clear();
        services_.TheReporter()->Notice(added.message);
        return;
    }
    termNotice_->setText(added.message);
    termNotice_->setToolTip(added.message);
    if (!added.saved) {
        return;
    }
    termsChanged_ = true;
    // A new matcher takes the place of the one from the request, so the underlines and the
    // glossary check use the added term at once.
    terms_ = std::make_shared<const GlossaryMatcher>(added.glossary);
    ShowTerms();
    // The problem line depends on the terms too, and a dialog built without a data file kind has
    // none.
    if (problems_ != nullptr) {
        ShowProblems();
    }
}

// Builds a column to the right of the present dialog: preview, wrap button with its message, and
// the entries around this one. The left edge is taken from the width before the dialog is widened.
// The connection is made last and UpdatePreview() is called once by hand, since the text is
// already in the box.
void CEditTextDlg::AddBoxColumn() {
    const int left = width() + kColumnGap;
    const int top = ui_->originalEdit->y();
    preview_ = new BoxPreview(this);
    preview_->setObjectName(QStringLiteral("boxPreview"));
    preview_->setGeometry(left, top, kColumnWidth, kPreviewHeight);
    wrapButton_ = new QPushButton(kWrapCaption, this);
    wrapButton_->setObjectName(QStringLiteral("wrapButton"));
    wrapButton_->adjustSize();
    wrapButton_->move(left, preview_->geometry().bottom() + 1 + kProblemGap);
    wrapLine_ = new QLabel(this);
    wrapLine_->setObjectName(QStringLiteral("wrapLabel"));
    const int lineLeft = wrapButton_->geometry().right() + 1 + kProblemGap;
    wrapLine_->setGeometry(lineLeft, wrapButton_->y(), left + kColumnWidth - lineLeft,
                           wrapButton_->height());
    neighbours_ = new NeighbourEntries(this);
    neighbours_->setObjectName(QStringLiteral("neighbourEntries"));
    neighbours_->move(left, wrapButton_->geometry().bottom() + 1 + kProblemGap);
    neighbours_->Show(request_.Before, request_.EntryNo, request_.After);
    const int needed = neighbours_->y() + kNeighbourMinHeight + kColumnGap;
    // The dialog never gets lower here; it grows only when the column needs more height than the
    // left side has.
    setFixedSize(left + kColumnWidth + kColumnGap, std::max(height(), needed));
    FitNeighbours();
    const BoxProfile* box = request_.Boxes->BoxOf(request_.FileName, request_.EntryNo);
    // Without a box for this entry there is no width to wrap to.
    wrapButton_->setEnabled(box != nullptr);
    connect(wrapButton_, &QPushButton::clicked, this, &CEditTextDlg::WrapLines);
    connect(ui_->currentEdit, &QPlainTextEdit::textChanged, this, &CEditTextDlg::UpdatePreview);
    UpdatePreview();
}

// Stretches the neighbours' list down to the lower margin. In a dialog 600 high with the list at
// 220 it becomes 600 - 8 - 220 = 372 high. Without the box column there is no list, and the
// callers need not check.
void CEditTextDlg::FitNeighbours() {
    if (neighbours_ != nullptr) {
        neighbours_->resize(kColumnWidth, height() - kColumnGap - neighbours_->y());
    }
}

void CEditTextDlg::UpdatePreview() {
    // The message was about the text as last wrapped and no longer holds once the text has
    // changed.
    wrapLine_->clear();
    const EntryBoxes& boxes = *request_.Boxes;
    const BoxProfile* box = boxes.BoxOf(request_.FileName, request_.EntryNo);
    if (box == nullptr) {
        // A boxes file that does not read gives no boxes: say why, not just none.
        const bool unreadable = boxes.Read().status == BoxProfileRead::Status::Unreadable;
        preview_->ShowMessage(unreadable ? UnreadableBoxesText(boxes.WorkFolder(), boxes.Read())
                                         : kNoBox);
        return;
    }
    QString error;
    const std::optional<BoxMeasurer> measurer = boxes.MeasurerOf(*box, error);
    if (!measurer) {
        preview_->ShowMessage(error);
        return;
    }
    const QString text = RawText(*ui_->currentEdit).replace(kParagraphSeparator, QChar(u'\n'));
    preview_->ShowLayout(LayOutText(text, *box, *measurer), *box, *measurer, boxes.WorkFolder());
}

// Breaks the text anew to fit the entry's box. The result is put in even when it still does not
// fit, with a message saying so. With no box or no measurer the text stays as it is.
void CEditTextDlg::WrapLines() {
    const EntryBoxes& boxes = *request_.Boxes;
    const BoxProfile* box = boxes.BoxOf(request_.FileName, request_.EntryNo);
    QString error;
    const std::optional<BoxMeasurer> measurer =
        box == nullptr ? std::nullopt : boxes.MeasurerOf(*box, error);
    if (!measurer) {
        wrapLine_->setText(error);
        return;
    }
    // The edit box holds every break as LF; OK stores a new break in the
    // text's own form, as it does a typed one.
    const QString text = RawText(*ui_->currentEdit).replace(kParagraphSeparator, QChar(u'\n'));
    const WrapResult wrapped = WrapText(text, *box, *measurer, u"\n");
    // A text that needs no change is not inserted again, so it adds no undo step.
    if (wrapped.text != text) {
        // Through the cursor, so one undo takes the whole change back.
        QTextCursor cursor(ui_->currentEdit->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(wrapped.text);
    }
    // Set last, because insertText() fires textChanged and UpdatePreview() then clears this line.
    wrapLine_->setText(wrapped.fits ? QString() : kStillUnfit);
}

// Shows at most as many suggestions as there are shortcut keys, so each line can be taken by its
// number. The list shows breaks as marks, while the tooltip has the text as it is. As with the
// terms, the line for an empty list carries no index, and a double click on it does nothing.
void CEditTextDlg::SetSuggestions(const QList<ShownSuggestion>& suggestions) {
    suggestions_ = suggestions.mid(0, kSuggestionKeys);
    suggestionList_->clear();
    for (int i = 0; i < suggestions_.size(); ++i) {
        auto* item = new QListWidgetItem(SuggestionLine(i, suggestions_[i]), suggestionList_);
        item->setData(Qt::UserRole, i);
        item->setToolTip(suggestions_[i].text);
    }
    if (suggestions_.isEmpty()) {
        auto* item = new QListWidgetItem(kNoSuggestion, suggestionList_);
        item->setFlags(Qt::NoItemFlags);
    }
}

void CEditTextDlg::TakeSuggestionItem(QListWidgetItem* item) {
    if (item != nullptr && item->data(Qt::UserRole).isValid()) {
        TakeSuggestion(item->data(Qt::UserRole).toInt());
    }
}

// Replaces the whole text, where InsertTerm() only inserts at the caret. The suggestion is put
// into editable form first, as the request's own text was.
void CEditTextDlg::TakeSuggestion(int index) {
    if (index < 0 || index >= suggestions_.size()) {
        return;
    }
    // Through the cursor, so the edit box's own undo takes it back.
    QTextCursor cursor(ui_->currentEdit->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(ToEditableText(suggestions_[index].text).text);
    ui_->currentEdit->setFocus();
}

// Checks the text in the form OK would store, with its own line breaks, and not as the box holds
// it. Text checks, glossary checks and the box overflow end up in one line; with no problems the
// line is emptied.
void CEditTextDlg::ShowProblems() {
    const QString edited = EditedText();
    CheckKinds kinds = CheckText(request_.OriginalText, edited, kind_);
    if (terms_ != nullptr) {
        kinds |= CheckGlossaryText(*terms_, request_.OriginalText, edited);
    }
    QStringList texts = CheckKindTexts(kinds);
    if (request_.Boxes != nullptr) {
        // OverflowOf() is given EntryNo - 1, while BoxOf() is given EntryNo itself: entry 1 goes
        // in here as 0.
        const QString over = OverflowOf(*request_.Boxes, request_.FileName, request_.EntryNo - 1,
                                        request_.OriginalText, edited);
        if (!over.isEmpty()) {
            texts << OverflowProblemText(over);
        }
    }
    problems_->setText(
        texts.isEmpty() ? QString() : QStringLiteral("問題: ") + texts.join(QStringLiteral("、")));
}

void CEditTextDlg::accept() {
    // Limited before the check, so the text that is checked is the very text that is stored.
    const QString text = LimitText(EditedText());
    // The dialog stays open: the user can change what the file cannot store.
    const QString refusal = UnstorableTextNotice(request_.Kind, text);
    if (!refusal.isEmpty()) {
        services_.TheReporter()->Notice(refusal);
        return;
    }
    // From here on things are written. A refused text has returned above, so it leaves both the
    // editor state and the request as they were.
    TheEditorState().ReplaceAllSameOriginal = ui_->replaceAllCheck->isChecked();
    request_.CurrentText = text;
    if (note_ != nullptr && request_.StatesEditable) {
        // The note is kept with plain line feeds; the box has paragraph separators between its
        // lines.
        request_.Note = RawText(*note_).replace(kParagraphSeparator, QChar(u'\n'));
        request_.Review = review_->isChecked();
    }
    done(1);
}

// Asks before throwing an edit away. Qt also calls this for Esc and for the window's close button,
// so those ask as well. The question comes only when the text differs from the one shown at the
// start, so typing and undoing closes without it.
void CEditTextDlg::reject() {
    if (RawText(*ui_->currentEdit) != shownCurrent_ &&
        !services_.TheReporter()->ConfirmDefaultNo(kDiscardQuestion)) {
        return;
    }
    QDialog::reject();
}

bool CEditTextDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the text box is the OK command; Ctrl+Enter and Shift+Enter
    // start a new line, as in the platform's multi-line edit boxes.
    if (watched == ui_->currentEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
                // A paragraph, not the line separator Shift+Enter gives by default.
                ui_->currentEdit->insertPlainText(QStringLiteral("\n"));
            } else {
                accept();
            }
            // The key is used up in both cases; passed on, it would reach the edit box as well and
            // add a second break.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gives the text to store, in one of three ways: the other side's exact text while it stands as
// taken, the request's exact text while the box is as it was at the start, or else the box's
// content converted back. Both the checks while typing and OK use it, so they judge the same text.
QString CEditTextDlg::EditedText() const {
    const QString shown = RawText(*ui_->currentEdit);
    // Untouched, the text goes back exactly as it came, whatever line breaks
    // and characters it held.
    // The other side's text as taken: its own breaks, whatever this side uses
    // (also when the two sides differ in their breaks alone).
    if (theirsTaken_ && shown == shownTheirs_) {
        return request_.Conflict->theirs;
    }
    // Tested after the other side's text: where the two differ only in their breaks this is true
    // as well, and would bring back this side's breaks although the other's were taken.
    if (shown == shownCurrent_) {
        return request_.CurrentText;
    }
    QString edited = shown;
    // shown_ holds its breaks as line feeds, so the edited text needs the same form to be matched
    // against it.
    edited.replace(kParagraphSeparator, QChar(u'\n'));
    // Breaks the user did not touch keep their own stored form.
    return FromEditableText(shown_, edited, newBreak_);
}
