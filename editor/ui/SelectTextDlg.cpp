#include "SelectTextDlg.h"

#include "AutosaveJournal.h"
#include "ClipboardText.h"
#include "DialogPlacement.h"
#include "DialogUnits.h"
#include "EditSuggestions.h"
#include "EditTextDlg.h"
#include "EditorState.h"
#include "ElidedText.h"
#include "EntryBoxes.h"
#include "EntryStateTexts.h"
#include "LineBreakForms.h"
#include "MemoryService.h"
#include "MessageBoxReporter.h"
#include "SelectTextMenu.h"
#include "SelectionTableModel.h"
#include "SelectionWrap.h"
#include "ui_SelectTextDlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace {

const QString kCountMismatchText = QStringLiteral(
    "原文データと編集データの個数が一致しません\nデータが壊れていないか確認してください");
const QString kRestoreQuestion = QStringLiteral("前回キャンセルした変更を復元しますか？");
const QString kNoNextRowText = QStringLiteral("未翻訳の行はありません");
const QString kFilterSwitchedText =
    QStringLiteral("変更した行を表示するため、フィルターを「すべて」に切り替えました");
const QString kNoClipboardTextFormat = QStringLiteral("Unable to get Clipboard data, error: %1");
// Qt does not hand out the platform's error code of a failed clipboard read.
constexpr int kClipboardErrorCode = 0;

// Layout rules, in pixels of the client area.
constexpr int kMargin = 4;
constexpr int kListBottomGap = 30;
constexpr int kMinimumExtra = 16;

constexpr int kNumberWidth = 40;
constexpr int kTextWidth = 160;
constexpr int kRowPadding = 4;

}  // namespace

CSelectTextDlg::CSelectTextDlg(const QString& fileName, Reporter* reporter, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::SelectTextDlg>()),
      services_(this, reporter, nullptr),
      reporter_(services_.TheReporter()) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    // The changed count makes the status line longer: it reaches up to "保存".
    ui_->statusLabel->resize(ui_->saveButton->x() - kMargin - ui_->statusLabel->x(),
                             ui_->statusLabel->height());
    // The template's size is the first size; from here on the window is resizable.
    setMinimumSize(ui_->statusLabel->width() + 2 * ui_->saveButton->width() + kMinimumExtra,
                   2 * ui_->saveButton->height() + kMinimumExtra);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    SetUpList();
    SetUpFilter();
    setWindowTitle(TextSelection::TitleFor(fileName));

    const OpenResult opened = selection_.OpenSelection(fileName, reporter_);
    if (opened == OpenResult::CountMismatch) {
        reporter_->Information(kCountMismatchText);
    }
    if (opened != OpenResult::Opened) {
        return;
    }
    open_ = true;
    if (selection_.StateRead() == StateFileRead::Unreadable) {
        stateNotice_ = StateUnreadableText(selection_.StateFileName());
    }
    // The texts still open; the conflict file stays as it is for a later look.
    if (selection_.Conflicts().ReadResult() == ConflictFileRead::Unreadable) {
        reporter_->Notice(ConflictUnreadableText(selection_.Conflicts().Path()));
    }
    journal_ = std::make_unique<AutosaveJournal>(fileName);
    // The writer's thread hands its news to this dialog's thread.
    journal_->SetResultHandler([this](bool ok) {
        QMetaObject::invokeMethod(
            this, [this, ok] { JournalResult(ok); }, Qt::QueuedConnection);
    });
    journalTimer_.setSingleShot(true);
    journalTimer_.setInterval(kJournalDelayMs);
    connect(&journalTimer_, &QTimer::timeout, this, &CSelectTextDlg::WriteJournal);
    // Work a crash left in the journal comes before what a Cancel kept.
    OfferCanceled(!OfferJournal());
    changed_ = CountChanged(selection_);
    // The current folder is the edition's work folder, named as the edition.
    consistency_.Load(QDir::current().dirName(), selection_);
    model_->SetConsistency(&consistency_);
    overflow_.Load(selection_, *reporter_);
    model_->SetOverflow(&overflow_);
    glossary_.Load(selection_, *reporter_);
    model_->SetGlossary(&glossary_);
    model_->SetSelection(&selection_);
    ShowRows(QString());
    SetUpKeywords();
    DialogPlacement::Apply(TheEditorState().SelectDialogPlacement, *this);
    RestoreColumnWidths();

    connect(ui_->searchButton, &QPushButton::clicked, this, &CSelectTextDlg::Search);
    connect(ui_->saveButton, &QPushButton::clicked, this, &CSelectTextDlg::Save);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &CSelectTextDlg::reject);
    connect(ui_->textList, &QAbstractItemView::doubleClicked, this, &CSelectTextDlg::Edit);
    connect(ui_->textList, &QWidget::customContextMenuRequested, this,
            &CSelectTextDlg::ShowContextMenu);
    connect(ui_->textList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CSelectTextDlg::UpdateStatus);
    SetUpKeys();
}

// A journal newer than the data file is work of a session that did not end in
// order. Asked by the main dialog (default Yes); a No keeps the journal aside.
bool CSelectTextDlg::OfferJournal() {
    const std::optional<JournalFound> found =
        FindNewerJournal(selection_.FileName(), selection_.CurrentTable());
    if (!found) {
        // A journal that cannot be offered is still never written over.
        SetJournalAside(selection_.FileName());
        return false;
    }
    QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    MessageBoxReporter ownerBoxes(owner);
    Reporter* asker =
        services_.InjectedReporter() != nullptr ? services_.InjectedReporter() : &ownerBoxes;
    if (!asker->Confirm(JournalRestoreQuestion(found->changes, selection_.FileName()))) {
        SetJournalAside(selection_.FileName());
        return false;
    }
    selection_.RestoreTexts(found->table);
    setWindowTitle(selection_.Title());
    JournalChanged();
    return true;
}

// The changes a Cancel kept are offered back once, before the list is filled.
// This dialog is not shown yet, so its own message box would stand in a corner
// of the screen: the offer is owned by (and centred on) the window that opened it.
// Without `ask` the canceled file is only noted, so no Cancel replaces it.
void CSelectTextDlg::OfferCanceled(bool ask) {
    if (!selection_.HasNewerCanceled() || !ask) {
        return;
    }
    MessageBoxReporter openerBoxes(parentWidget());
    Reporter* asker = services_.InjectedReporter() != nullptr ? reporter_ : &openerBoxes;
    const QString question =
        kRestoreQuestion +
        QStringLiteral("\n\n%1\n（%2）").arg(selection_.FileName(), selection_.CanceledFileName());
    if (!asker->ConfirmDefaultNo(question)) {
        return;
    }
    selection_.RestoreCanceled();
    setWindowTitle(selection_.Title());
    JournalChanged();
}

void CSelectTextDlg::JournalChanged() {
    if (!journalTimer_.isActive()) {
        journalTimer_.start();
    }
}

void CSelectTextDlg::WriteJournal() {
    if (selection_.Modified()) {
        journal_->Write(selection_.CurrentTable());
    } else {
        journal_->Remove();  // back at the saved texts: nothing to keep
    }
}

// A journal that cannot be written is told once per opening; the status line
// says so for as long as it lasts.
void CSelectTextDlg::JournalResult(bool ok) {
    journalNotice_ = ok ? QString() : JournalFailingStatusText();
    UpdateStatus();
    if (!ok && !journalFailureTold_) {
        journalFailureTold_ = true;
        reporter_->Notice(JournalWriteFailedText(journal_->Path()));
    }
}

void CSelectTextDlg::FlushJournal() {
    if (journalTimer_.isActive()) {
        journalTimer_.stop();
        WriteJournal();
    }
    if (journal_) {
        journal_->WaitForWrites();
    }
}

// The journal goes once the work is in the data file or the canceled file;
// otherwise it is brought up to date and stays.
void CSelectTextDlg::SettleJournal(bool workSafe) {
    if (!journal_) {
        return;
    }
    journalTimer_.stop();
    if (workSafe) {
        journal_->Remove();
    } else {
        WriteJournal();
        journal_->WaitForWrites();
    }
}

void CSelectTextDlg::KeepDump(const SaveOutcome& outcome) {
    if (outcome.result == SaveResult::CreateFailed) {
        reporter_->Information(selection_.SaveFailedText(outcome));
    }
    if (outcome.dump == DumpResult::Written) {
        canceledDump_ = selection_.DumpedFileName();
    }
    TellSetAside();
}

// An older canceled file the dump did not replace: the user learns its new name.
void CSelectTextDlg::TellSetAside() {
    if (!selection_.SetAsideCanceled().isEmpty() && !setAsideTold_) {
        setAsideTold_ = true;
        reporter_->Information(selection_.SetAsideText());
    }
}

// The row keys act on the list when it has the focus, as the menu does; the
// search box keeps its own editing keys. The others work anywhere in the dialog.
void CSelectTextDlg::SetUpKeys() {
    QTableView* list = ui_->textList;
    AddKey(list, {QKeySequence(QString::fromLatin1(ShortcutOf(kCopyCommand)))},
           &CSelectTextDlg::Copy);
    AddKey(list, {QKeySequence(QString::fromLatin1(ShortcutOf(kPasteCommand)))},
           &CSelectTextDlg::Paste);
    AddKey(list, {QKeySequence(QString::fromLatin1(ShortcutOf(kRevertCommand)))},
           &CSelectTextDlg::Revert);
    AddKey(list, {QKeySequence(QString::fromLatin1(kEditShortcut))}, &CSelectTextDlg::EditSelected);
    AddKey(list, {QKeySequence(QString::fromLatin1(ShortcutOf(kToggleTranslatedCommand)))},
           &CSelectTextDlg::ToggleTranslated);
    AddKey(list, {QKeySequence(QString::fromLatin1(ShortcutOf(kToggleReviewCommand)))},
           &CSelectTextDlg::ToggleReview);
    AddKey(list, {QKeySequence(QString::fromLatin1(ShortcutOf(kNoteCommand)))},
           &CSelectTextDlg::EditNote);
    AddKey(this, {QKeySequence(QString::fromLatin1(ShortcutOf(kUndoCommand)))},
           &CSelectTextDlg::Undo);
    AddKey(this,
           {QKeySequence(QString::fromLatin1(ShortcutOf(kRedoCommand))),
            QKeySequence(QString::fromLatin1(kRedoAlternateShortcut))},
           &CSelectTextDlg::Redo);
    AddKey(this, {QKeySequence(QString::fromLatin1(kFindShortcut))}, &CSelectTextDlg::FocusSearch);
    AddKey(this, {QKeySequence(QString::fromLatin1(kSaveShortcut))}, &CSelectTextDlg::SaveInPlace);
}

void CSelectTextDlg::AddKey(QWidget* scope, const QList<QKeySequence>& keys,
                            void (CSelectTextDlg::*run)()) {
    auto* action = new QAction(scope);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, run);
    scope->addAction(action);
}

CSelectTextDlg::~CSelectTextDlg() {
    journalTimer_.stop();
    // QDialog's destructor hides the window, and the keyword box reports an
    // activation as its line loses focus: this dialog is gone by then.
    ui_->keywordCombo->disconnect(this);
}

void CSelectTextDlg::SetUpList() {
    QTableView* list = ui_->textList;
    model_ = new SelectionTableModel(this);
    list->setModel(model_);
    list->verticalHeader()->hide();
    // Uniform rows let a list of 100,000 entries lay itself out at once.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + kRowPadding);
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    // "Current" is the last column: it takes whatever width the dialog has left.
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(0);
    header->resizeSection(SelectionTableModel::NumberColumn, kNumberWidth);
    header->resizeSection(SelectionTableModel::OriginalColumn, kTextWidth);
    header->resizeSection(SelectionTableModel::CurrentColumn, kTextWidth);
    // Column 0 only holds the empty item text; it stays 0 wide.
    list->setColumnHidden(SelectionTableModel::BlankColumn, true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->viewport()->installEventFilter(this);
}

void CSelectTextDlg::SetUpFilter() {
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("filterCombo"));
    filter_->addItems(RowFilterTexts());
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filter_->setFixedHeight(ui_->keywordCombo->height());
    filter_->adjustSize();
    setTabOrder(ui_->keywordCombo, filter_);
    setTabOrder(filter_, ui_->searchButton);
    // A new choice shows the rows of the keyword last searched for.
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { ShowRows(shownKeyword_); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, &CSelectTextDlg::JumpToNextOpen);
    LayOutFilter();
}

void CSelectTextDlg::LayOutFilter() {
    // Between the keyword box and "検索": the keyword box gives up the room.
    QComboBox* combo = ui_->keywordCombo;
    const int right = combo->x() + combo->width();
    filter_->move(qMax(combo->x(), right - filter_->width()), combo->y());
    combo->resize(qMax(0, filter_->x() - kMargin - combo->x()), combo->height());
}

RowFilter CSelectTextDlg::CurrentFilter() const {
    return static_cast<RowFilter>(qMax(0, filter_->currentIndex()));
}

void CSelectTextDlg::JumpToNextOpen() {
    const int row = NextOpenRow(selection_, model_->Rows(), SelectedRow());
    if (row < 0) {
        Say(kNoNextRowText);
        return;
    }
    QTableView* list = ui_->textList;
    list->selectRow(row);
    list->scrollTo(model_->index(row, SelectionTableModel::NumberColumn));
}

void CSelectTextDlg::SelectEntry(int number) {
    const int row = open_ ? model_->RowOfEntry(number - 1) : -1;
    if (row < 0) {
        return;
    }
    QTableView* list = ui_->textList;
    list->selectRow(row);
    list->setFocus();
    // Before the dialog shows, the list has no height to scroll in: scroll
    // again once it does.
    const auto scroll = [this, row] {
        ui_->textList->scrollTo(model_->index(row, SelectionTableModel::NumberColumn),
                                QAbstractItemView::PositionAtCenter);
    };
    scroll();
    QTimer::singleShot(0, this, scroll);
}

void CSelectTextDlg::SetUpKeywords() {
    QComboBox* combo = ui_->keywordCombo;
    // No completion: the box searches for exactly what was typed.
    combo->setCompleter(nullptr);
    keywords_ = TextSelection::KeywordListFromHistory(TheEditorState().SearchHistory);
    combo->addItems(keywords_);
    combo->setEditText(QString());
    // A pick from the dropped-down list searches at once; stepping through the
    // closed box with the arrow keys does not.
    combo->view()->window()->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this] {
        if (popupShown_) {
            popupShown_ = false;
            QMetaObject::invokeMethod(ui_->searchButton, &QPushButton::click, Qt::QueuedConnection);
        }
    });
}

void CSelectTextDlg::RestoreColumnWidths() {
    const auto& widths = TheEditorState().SelectColumnWidths;
    if (std::all_of(widths.cbegin(), widths.cend(), [](int32_t w) { return w == 0; })) {
        return;
    }
    QHeaderView* header = ui_->textList->horizontalHeader();
    for (int column = SelectionTableModel::NumberColumn; column < SelectionTableModel::ColumnCount;
         ++column) {
        // A negative width is no width a column can have; keep the default then.
        if (widths[column] >= 0) {
            header->resizeSection(column, widths[column]);
        }
    }
}

int CSelectTextDlg::exec() {
    if (!open_) {
        return 0;
    }
    QDialog::exec();
    return 0;
}

void CSelectTextDlg::accept() {
    QMetaObject::invokeMethod(ui_->searchButton, &QPushButton::click, Qt::QueuedConnection);
}

void CSelectTextDlg::reject() {
    if (!open_) {
        QDialog::done(0);
        return;
    }
    const DumpResult dump = selection_.DumpCanceled();
    SettleJournal(dump != DumpResult::WriteFailed);
    if (dump == DumpResult::WriteFailed) {
        reporter_->Information(selection_.DumpFailedText());
    } else if (dump == DumpResult::Written) {
        canceledDump_ = selection_.DumpedFileName();
    }
    TellSetAside();
    EndWithZero();
}

void CSelectTextDlg::Save() {
    const SaveOutcome outcome = selection_.SaveSelection(reporter_);
    if (outcome.result == SaveResult::Declined) {
        Say(SaveMessage(outcome));  // the dialog stays, with its changes
        return;
    }
    savedMessage_ = SaveMessage(outcome);
    TellConflictProblem(outcome);
    SettleJournal(outcome.dump != DumpResult::WriteFailed);
    KeepDump(outcome);
    EndWithZero();
}

// Ctrl+S: the files as "保存" writes them, and the dialog stays open. A failed
// save keeps the work exactly as "保存" does.
void CSelectTextDlg::SaveInPlace() {
    const SaveOutcome outcome = selection_.SaveSelection(reporter_);
    if (outcome.result == SaveResult::Declined) {
        Say(SaveMessage(outcome));
        return;
    }
    SettleJournal(outcome.dump != DumpResult::WriteFailed);
    KeepDump(outcome);
    TellConflictProblem(outcome);
    model_->RefreshAllMarkers();  // resolved conflicts lose their sign
    setWindowTitle(selection_.Title());
    RebuildEditorMemory(StartDirectory());  // the saved texts join the memory
    Say(SaveMessage(outcome));
}

// "保存しました（N件）", N the entries set since the last save; empty after a
// failed save, which its own message box has told.
QString CSelectTextDlg::SaveMessage(const SaveOutcome& outcome) {
    switch (outcome.result) {
        case SaveResult::Saved: {
            const int count = static_cast<int>(unsaved_.size());
            unsaved_.clear();
            QString saved = QStringLiteral("保存しました（%1件）").arg(count);
            if (outcome.conflictsResolved > 0) {
                saved += QStringLiteral("、競合%1件を解決しました").arg(outcome.conflictsResolved);
            }
            return saved;
        }
        case SaveResult::NothingToSave:
            return QStringLiteral("保存する変更はありません");
        case SaveResult::Declined:
            return QStringLiteral(
                "保存しませんでした（ファイルはほかのプログラムの変更のままです）");
        case SaveResult::CreateFailed:
            break;
    }
    return QString();
}

void CSelectTextDlg::TellConflictProblem(const SaveOutcome& outcome) {
    if (!outcome.conflictProblem.isEmpty()) {
        reporter_->Notice(outcome.conflictProblem);
    }
}

void CSelectTextDlg::Say(const QString& message) {
    message_ = message;
    UpdateStatus();
}

void CSelectTextDlg::EndWithZero() {
    StoreState();
    open_ = false;
    QDialog::done(0);
}

void CSelectTextDlg::StoreState() {
    EditorState& state = TheEditorState();
    state.SelectDialogPlacement = DialogPlacement::Capture(*this);
    const QHeaderView* header = ui_->textList->horizontalHeader();
    for (int column = 0; column < EditorState::kColumnCount; ++column) {
        state.SelectColumnWidths[column] = header->sectionSize(column);
    }
    state.SearchHistory = TextSelection::HistoryFromKeywordList(keywords_);
}

void CSelectTextDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

void CSelectTextDlg::LayOut() {
    const int w = width();
    const int h = height();
    QPushButton* search = ui_->searchButton;
    search->move(w - kMargin - search->width(), kMargin);
    QComboBox* combo = ui_->keywordCombo;
    combo->setGeometry(kMargin, kMargin, qMax(0, search->x() - kMargin - kMargin), combo->height());
    const int listTop = search->y() + search->height() + kMargin;
    ui_->textList->setGeometry(kMargin, listTop, qMax(0, w - 2 * kMargin),
                               qMax(0, h - kListBottomGap - listTop));
    QPushButton* cancel = ui_->cancelButton;
    cancel->move(w - kMargin - cancel->width(), h - kMargin - cancel->height());
    QPushButton* save = ui_->saveButton;
    save->setGeometry(cancel->x() - kMargin - cancel->width(), cancel->y(), cancel->width(),
                      cancel->height());
    QLabel* status = ui_->statusLabel;
    status->setGeometry(kMargin, cancel->y(), status->width(), cancel->height());
    LayOutFilter();
}

bool CSelectTextDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->textList->viewport()) {
        // Every repaint and size change of the list keeps the status line current.
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize) {
            UpdateStatus();
        }
    } else if (watched == ui_->keywordCombo->view()->window()) {
        if (event->type() == QEvent::Show) {
            popupShown_ = true;
        } else if (event->type() == QEvent::Hide) {
            // The pick arrives just after the list has closed.
            QTimer::singleShot(0, this, [this] { popupShown_ = false; });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSelectTextDlg::UpdateStatus() {
    const QTableView* list = ui_->textList;
    const int rowHeight = list->verticalHeader()->defaultSectionSize();
    const int perPage = rowHeight > 0 ? list->viewport()->height() / rowHeight : 0;
    const int top = qMax(0, list->rowAt(0));
    QString status =
        TextSelection::StatusText(model_->rowCount(), selection_.Count(), top, perPage);
    if (selection_.HasOriginal()) {
        status += ChangedStatusText(changed_);
    }
    if (!stateNotice_.isEmpty()) {
        status += QStringLiteral("  ") + stateNotice_;
    }
    if (!journalNotice_.isEmpty()) {
        status += QStringLiteral("  ") + journalNotice_;
    }
    if (!message_.isEmpty()) {
        status += QStringLiteral("　") + message_;
    }
    SetElidedText(*ui_->statusLabel, status);
    if (ui_->statusLabel->toolTip().isEmpty()) {
        ui_->statusLabel->setToolTip(message_);
    }
}

void CSelectTextDlg::ShowRows(const QString& keyword) {
    shownKeyword_ = keyword;
    model_->SetRows(
        BuildFilteredRows(selection_, keyword, CurrentFilter(), &overflow_, &glossary_));
    ui_->textList->clearSelection();
    ui_->textList->scrollToTop();
    UpdateStatus();
}

void CSelectTextDlg::Search() {
    const QString keyword = ui_->keywordCombo->currentText().left(TextSelection::kMaxKeywordLength);
    if (!keyword.isEmpty()) {
        const bool removed = TextSelection::PushKeyword(keywords_, keyword);
        QComboBox* combo = ui_->keywordCombo;
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(keywords_);
        combo->setEditText(keyword);
        if (removed) {
            combo->setFocus();
        }
    }
    ShowRows(keyword);
}

void CSelectTextDlg::Edit(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const SelectionRow row = model_->Row(index.row());
    EditTextRequest request{QString::number(row.Number), row.OriginalText, row.CurrentText,
                            selection_.Kind(), MostCommonBreak(selection_.CurrentTable())};
    const int position = row.Number - 1;
    request.Note = selection_.Note(position);
    request.Review = selection_.Status(position) == EntryStatus::Review;
    request.StatesEditable = selection_.StateRefusal().isEmpty();
    request.HasOriginalFile = selection_.HasOriginal();
    request.Boxes = &overflow_.Boxes();
    request.FileName = selection_.FileName();
    request.EntryNo = row.Number;
    // The glossary of the data file's folder, as the list's checks read it.
    request.WorkFolder = QFileInfo(selection_.FileName()).absolutePath();
    request.Terms = editTerms_.Matcher(request.WorkFolder);
    if (const EntryConflict* conflict = selection_.Conflicts().Of(position)) {
        request.Conflict = *conflict;
    }
    CollectNeighbours(
        position, selection_.Count(),
        [this](int p) {
            return NeighbourEntry{p + 1, selection_.OriginalText(p), selection_.CurrentText(p)};
        },
        request.Before, request.After);
    // With a usable original the edit dialog checks the text as it is typed.
    const std::unique_ptr<CEditTextDlg> dialog =
        selection_.HasOriginal()
            ? std::make_unique<CEditTextDlg>(request, selection_.Kind(), this,
                                             services_.InjectedReporter())
            : std::make_unique<CEditTextDlg>(request, this, services_.InjectedReporter());
    CEditTextDlg& editor = *dialog;
    // The newest memory there is; the dialog never waits for a build. The
    // current folder is the edition's work folder, named as the edition.
    const std::shared_ptr<const MemoryBuild> memory = TheMemoryService().Current();
    editor.SetSuggestions(SuggestionsFor(memory ? memory->memory.get() : nullptr,
                                         QDir::current().dirName(), selection_.FileName(),
                                         row.Number, row.OriginalText));
    const int result = editor.exec();
    if (editor.TermsChanged()) {
        // A term added from the edit dialog counts in the list's checks at once.
        glossary_.Load(selection_, *reporter_);
        model_->RefreshAllMarkers();
    }
    if (result != 1) {
        return;
    }
    const bool replaceAll = TheEditorState().ReplaceAllSameOriginal;
    const EditOutcome outcome =
        selection_.ApplyEdit(row.Number, row.OriginalText, request.CurrentText, replaceAll,
                             EntryStateEdit{request.Note, request.Review});
    ShowOutcome(outcome);
    if (request.Conflict && outcome.refusal.isEmpty()) {
        // The conflict leaves its file with the save that writes this text.
        selection_.HoldResolution(row.Number, request.CurrentText);
        model_->RefreshMarkers(position);
    }
    if (replaceAll && outcome.refusal.isEmpty()) {
        Say(QStringLiteral("%1件を置換しました").arg(outcome.positions.size()));
    }
}

void CSelectTextDlg::ShowOutcome(const EditOutcome& outcome) {
    if (!outcome.refusal.isEmpty()) {
        reporter_->Notice(outcome.refusal);
    }
    for (const int position : outcome.positions) {
        model_->SetCurrentText(position, selection_.CurrentText(position));
        model_->RefreshMarkers(position);
        unsaved_.insert(position);
    }
    if (!outcome.positions.isEmpty()) {
        consistency_.Refresh(selection_);
        model_->RefreshAllMarkers();
        changed_ = CountChanged(selection_);
        // The texts changed: an answer to an earlier action no longer holds.
        message_.clear();
        UpdateStatus();
        JournalChanged();
    }
    if (outcome.newTitle) {
        setWindowTitle(*outcome.newTitle);
    }
}

int CSelectTextDlg::SelectedRow() const {
    const QModelIndexList rows = ui_->textList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CSelectTextDlg::ShowContextMenu() {
    QMenu menu(this);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const bool canPaste = HoldsPlainText(clipboard);
    for (const MenuItemResource& item : kSelectTextMenu) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
        action->setEnabled(item.command != kPasteCommand || canPaste);
        if (item.shortcut != nullptr) {
            // Shown beside the item; the dialog's own keys run the command.
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (item.command == kUndoCommand) {
            action->setEnabled(selection_.CanUndo());
        } else if (item.command == kRedoCommand) {
            action->setEnabled(selection_.CanRedo());
        }
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { RunCommand(command); });
    }
    menu.exec(QCursor::pos());
}

void CSelectTextDlg::RunCommand(int command) {
    switch (command) {
        case kCopyCommand:
            Copy();
            break;
        case kPasteCommand:
            Paste();
            break;
        case kRevertCommand:
            Revert();
            break;
        case kWrapCommand:
            WrapSelected();
            break;
        case kUndoCommand:
            Undo();
            break;
        case kRedoCommand:
            Redo();
            break;
        case kNextUnchangedCommand:
            JumpToNextOpen();
            break;
        case kToggleTranslatedCommand:
            ToggleTranslated();
            break;
        case kToggleReviewCommand:
            ToggleReview();
            break;
        case kNoteCommand:
            EditNote();
            break;
        default:
            break;
    }
}

void CSelectTextDlg::Copy() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    // One text, unchanged, as plain Unicode text.
    QGuiApplication::clipboard()->setText(model_->Row(row).CurrentText);
}

void CSelectTextDlg::Paste() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!HoldsPlainText(data)) {
        reporter_->Information(kNoClipboardTextFormat.arg(kClipboardErrorCode));
        return;
    }
    const QString text = PlainTextOf(data);
    // Held to the edit box's limit: a longer text would be written whole but
    // could not be read back from the data file.
    ShowOutcome(selection_.PasteEntry(model_->Row(row).Number, CEditTextDlg::LimitText(text)));
}

void CSelectTextDlg::Revert() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const SelectionRow& shown = model_->Row(row);
    ShowOutcome(selection_.RevertEntry(shown.Number, shown.OriginalText));
}

void CSelectTextDlg::WrapSelected() {
    QList<int> numbers;
    for (const QModelIndex& index : ui_->textList->selectionModel()->selectedRows()) {
        numbers.append(model_->Row(index.row()).Number);
    }
    if (numbers.isEmpty()) {
        return;
    }
    // The work folder is current while a selection is open.
    const SelectionWrap wrap =
        WrapSelectionEntries(selection_, numbers, EntryBoxes::Load(QDir::currentPath()));
    ShowOutcome(wrap.edit);
    const QString message = SelectionWrapMessage(wrap);
    if (!wrap.problem.isEmpty()) {
        reporter_->Error(message);
    } else if (!message.isEmpty()) {
        reporter_->Information(message);
    }
}

void CSelectTextDlg::Undo() {
    ShowUndone(selection_.Undo());
}

void CSelectTextDlg::Redo() {
    ShowUndone(selection_.Redo());
}

// An undo or redo shows the row it changed: selected and in view, even when
// the filter (or, failing that, the keyword too) had hidden it.
void CSelectTextDlg::ShowUndone(const EditOutcome& outcome) {
    ShowOutcome(outcome);
    if (outcome.positions.isEmpty()) {
        return;
    }
    const int position = outcome.positions.constFirst();
    if (model_->RowOfEntry(position) < 0) {
        {
            const QSignalBlocker blocker(filter_);
            filter_->setCurrentIndex(static_cast<int>(RowFilter::All));
        }
        ShowRows(shownKeyword_);
        if (model_->RowOfEntry(position) < 0) {
            ui_->keywordCombo->setEditText(QString());
            ShowRows(QString());
        }
        Say(kFilterSwitchedText);
    }
    const int row = model_->RowOfEntry(position);
    QTableView* list = ui_->textList;
    list->selectRow(row);
    list->scrollTo(model_->index(row, SelectionTableModel::NumberColumn));
}

void CSelectTextDlg::EditSelected() {
    const int row = SelectedRow();
    if (row >= 0) {
        Edit(model_->index(row, SelectionTableModel::CurrentColumn));
    }
}

void CSelectTextDlg::FocusSearch() {
    QComboBox* combo = ui_->keywordCombo;
    combo->setFocus(Qt::ShortcutFocusReason);
    combo->lineEdit()->selectAll();
}

// The number of the selected row's entry when its state may change now; 0
// when no row is selected or states cannot change (said on the status line).
int CSelectTextDlg::StateTarget() {
    const int row = SelectedRow();
    if (row < 0) {
        return 0;
    }
    const QString refusal = selection_.StateRefusal();
    if (!refusal.isEmpty()) {
        stateNotice_ = refusal;
        UpdateStatus();
        return 0;
    }
    return model_->Row(row).Number;
}

void CSelectTextDlg::ToggleTranslated() {
    if (const int number = StateTarget()) {
        ShowOutcome(selection_.ToggleTranslated(number));
    }
}

void CSelectTextDlg::ToggleReview() {
    if (const int number = StateTarget()) {
        ShowOutcome(selection_.ToggleReview(number));
    }
}

void CSelectTextDlg::EditNote() {
    const int number = StateTarget();
    if (number == 0) {
        return;
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("noteDialog"));
    dialog.setWindowTitle(QStringLiteral("メモ"));
    dialog.setLabelText(QStringLiteral("No.%1 のメモ:").arg(number));
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(selection_.Note(number - 1));
    if (dialog.exec() == QDialog::Accepted) {
        ShowOutcome(selection_.SetNote(number, dialog.textValue()));
    }
}
