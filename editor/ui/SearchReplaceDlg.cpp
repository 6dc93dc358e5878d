/*
 * Searches an edition's texts on a worker thread, lists the hits and replaces in the ticked ones.
 * Run cancels the job in progress and starts SearchJob on pool_; the watcher reports its end to
 * ShowResult, which fills the model. running_ is the query of the latest job, shown_ the one the
 * list belongs to, and a replacement goes by shown_. OpenHit and ReplaceAll put the files they may
 * have changed in toForget_ and run shown_ again, so that the next job drops its stored texts of
 * them first.
 */
#include "SearchReplaceDlg.h"

#include "DialogUnits.h"
#include "EditionReplace.h"
#include "EditorState.h"
#include "HitTextDelegate.h"
#include "ScopedCurrentDirectory.h"
#include "SearchHitModel.h"
#include "SelectTextDlg.h"
#include "TextSelection.h"
#include "ui_SearchReplaceDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The progress bar shows only when a search takes longer than this.
constexpr int kProgressDelayMs = 300;
constexpr int kProgressPollMs = 50;
constexpr int kFileColumnWidth = 110;
constexpr int kNumberColumnWidth = 45;
constexpr int kTextColumnWidth = 200;

// The search thread's work: read what changed, then search.
SearchResult SearchJob(std::shared_ptr<EditionTexts> texts, std::shared_ptr<SearchControl> control,
                       QStringList toForget, TextMatcher matcher, SearchScope scope) {
    // Done before anything can stop the job, since Run has already emptied its own list: a
    // cancelled job must still drop these names, or the next one could search old texts.
    for (const QString& name : toForget) {
        texts->Forget(name);
    }
    if (!texts->Refresh(control.get())) {
        SearchResult none;
        none.canceled = control->cancel;
        return none;
    }
    return SearchEdition(*texts, matcher, scope, control.get());
}

}  // namespace

// The work folder is made absolute at once, so a later change of the current directory doesn't
// move it.
CSearchReplaceDlg::CSearchReplaceDlg(const QString& workFolder, Reporter* reporter, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::SearchReplaceDlg>()),
      services_(this, reporter, nullptr),
      reporter_(services_.TheReporter()),
      workFolder_(QDir(workFolder).absolutePath()),
      texts_(std::make_shared<EditionTexts>(workFolder_)) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    // With a single thread a cancelled job ends before the next one begins, so two jobs never use
    // texts_ at the same time.
    pool_.setMaxThreadCount(1);
    model_ = new SearchHitModel(this);
    QTableView* list = ui_->listHits;
    list->setModel(model_);
    list->setItemDelegate(new HitTextDelegate(list));
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->horizontalHeader()->resizeSection(SearchHitModel::FileColumn, kFileColumnWidth);
    list->horizontalHeader()->resizeSection(SearchHitModel::NumberColumn, kNumberColumnWidth);
    list->horizontalHeader()->resizeSection(SearchHitModel::OriginalColumn, kTextColumnWidth);
    list->horizontalHeader()->setStretchLastSection(true);
    list->installEventFilter(this);
    ui_->labelPatternError->setStyleSheet(QStringLiteral("color: #c00000;"));
    ui_->progressSearch->hide();
    SetUpKeywords(QString());
    ShowCount({});
    UpdateButtons();

    connect(ui_->buttonSearch, &QPushButton::clicked, this, &CSearchReplaceDlg::Search);
    connect(ui_->buttonReplaceAll, &QPushButton::clicked, this, &CSearchReplaceDlg::ReplaceAll);
    connect(ui_->buttonClose, &QPushButton::clicked, this, &CSearchReplaceDlg::reject);
    connect(list, &QAbstractItemView::doubleClicked, this, &CSearchReplaceDlg::OpenHit);
    // The watcher lives in the dialog's thread, so ShowResult runs there and may touch the
    // widgets.
    connect(&watcher_, &QFutureWatcher<SearchResult>::finished, this,
            &CSearchReplaceDlg::ShowResult);
    connect(&progressTimer_, &QTimer::timeout, this, &CSearchReplaceDlg::ShowProgress);
}

// The flag is raised before the wait; without it, closing would have to sit through the rest of
// the search.
CSearchReplaceDlg::~CSearchReplaceDlg() {
    CancelSearch();
    pool_.waitForDone();
}

void CSearchReplaceDlg::CancelSearch() {
    if (control_) {
        control_->cancel = true;
    }
}

void CSearchReplaceDlg::closeEvent(QCloseEvent* event) {
    CancelSearch();
    QDialog::closeEvent(event);
}

// The keyword list is the text selection dialog's: its history, shared.
void CSearchReplaceDlg::SetUpKeywords(const QString& editText) {
    QComboBox* combo = ui_->comboPattern;
    combo->setCompleter(nullptr);
    // Refilling the combo box would otherwise send its change signals. clear() also empties the
    // edit field, which is why the text to keep comes in as a parameter.
    const QSignalBlocker blocker(combo);
    keywords_ = TextSelection::KeywordListFromHistory(TheEditorState().SearchHistory);
    combo->clear();
    combo->addItems(keywords_);
    combo->setEditText(editText);
}

CSearchReplaceDlg::Query CSearchReplaceDlg::QueryFromBoxes() const {
    Query query;
    query.pattern = ui_->comboPattern->currentText().left(TextSelection::kMaxKeywordLength);
    query.options.caseSensitive = ui_->checkCase->isChecked();
    query.options.regex = ui_->checkRegex->isChecked();
    query.scope = ui_->radioOriginal->isChecked()  ? SearchScope::Original
                  : ui_->radioCurrent->isChecked() ? SearchScope::Current
                                                   : SearchScope::Both;
    return query;
}

// Accepting the dialog starts a search. QDialog::accept isn't called, so the window stays open.
void CSearchReplaceDlg::accept() {
    Search();
}

void CSearchReplaceDlg::Search() {
    const Query query = QueryFromBoxes();
    // An empty pattern stays out of the history but still goes on to Run.
    if (!query.pattern.isEmpty()) {
        TextSelection::PushKeyword(keywords_, query.pattern);
        TheEditorState().SearchHistory = TextSelection::HistoryFromKeywordList(keywords_);
        SetUpKeywords(query.pattern);
    }
    Run(query, false);
}

// Starts a search without touching the history. keepPlace is meant for repeating the listed
// search: ShowResult then keeps the ticks, the selection and the scroll position where it can.
void CSearchReplaceDlg::Run(const Query& query, bool keepPlace) {
    // This only raises the old job's flag. Setting a new future below makes the watcher let go of
    // that job, so its late end isn't taken for the new result.
    CancelSearch();
    const TextMatcher matcher(query.pattern, query.options);
    ui_->labelPatternError->setText(matcher.Error());
    if (!matcher.IsValid()) {
        // A pattern that does not compile (or none) searches nothing.
        watcher_.setFuture(QFuture<SearchResult>());
        // The empty future counts as canceled, so ShowResult won't refill the list. shown_ changes
        // together with the hits to keep the two in step.
        shown_ = query;
        model_->SetHits({}, false);
        ShowCount({});
        progressTimer_.stop();
        ui_->progressSearch->hide();
        UpdateButtons();
        return;
    }
    running_ = query;
    keepPlace_ = keepPlace;
    // Each job gets its own control: the old one must stay cancelled for the job that still holds
    // it.
    control_ = std::make_shared<SearchControl>();
    watcher_.setFuture(
        QtConcurrent::run(&pool_, SearchJob, texts_, control_, toForget_, matcher, query.scope));
    // The job has its own copy of the names, so they can be cleared here and aren't forgotten
    // twice.
    toForget_.clear();
    searchClock_.start();
    progressTimer_.start(kProgressPollMs);
    UpdateButtons();
}

void CSearchReplaceDlg::ShowProgress() {
    // With a tick every 50 ms and a delay of 300 ms, about the first five ticks show nothing, and
    // a quick search never flashes the bar.
    if (!watcher_.isRunning() || searchClock_.elapsed() < kProgressDelayMs) {
        return;
    }
    QProgressBar* bar = ui_->progressSearch;
    const int total = control_->filesToRead;
    bar->setRange(0, total > 0 ? total : 0);  // a busy bar while it searches
    bar->setValue(control_->filesRead);
    bar->show();
}

void CSearchReplaceDlg::ShowResult() {
    progressTimer_.stop();
    ui_->progressSearch->hide();
    const QFuture<SearchResult> future = watcher_.future();
    // A cancelled search leaves the old hits and shown_ in place and sends no SearchFinished. The
    // order of the tests matters: result() may be read only when there is one.
    if (future.isCanceled() || future.resultCount() == 0 || future.result().canceled) {
        UpdateButtons();
        return;
    }
    const SearchResult result = future.result();
    QTableView* list = ui_->listHits;
    // The place: the selected hit, or the first one in view, and the scroll.
    const int anchorRow =
        list->currentIndex().isValid() ? list->currentIndex().row() : qMax(0, list->rowAt(0));
    // For an empty list rowAt(0) is -1, which qMax turns into 0; 0 is not below a row count of 0,
    // so there is no anchor.
    const bool hadAnchor = keepPlace_ && anchorRow < model_->rowCount();
    // Copied, because SetHits replaces the list that Hit returns a reference into.
    const SearchHit anchor = hadAnchor ? model_->Hit(anchorRow) : SearchHit();
    const bool wasSelected = list->currentIndex().isValid();
    const int scroll = list->verticalScrollBar()->value();
    model_->SetHits(result.hits, keepPlace_);
    shown_ = running_;
    ShowCount(result);
    if (hadAnchor && model_->rowCount() > 0) {
        // The anchor's entry may no longer match, so the next hit can stand in for it. The old
        // scroll value comes first; scrollTo then moves the view only if the row is out of sight.
        const int row = model_->RowAtOrAfter(anchor.file, anchor.number);
        list->verticalScrollBar()->setValue(scroll);
        if (wasSelected) {
            list->selectRow(row);
        }
        list->scrollTo(model_->index(row, SearchHitModel::NumberColumn));
    }
    UpdateButtons();
    emit SearchFinished();
}

void CSearchReplaceDlg::ShowCount(const SearchResult& result) {
    ui_->labelCount->setText(
        QStringLiteral("%1件（%2ファイル）").arg(result.hits.size()).arg(result.files));
}

void CSearchReplaceDlg::UpdateButtons() {
    ui_->buttonReplaceAll->setEnabled(!watcher_.isRunning() && model_->rowCount() > 0);
}

bool CSearchReplaceDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->listHits && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a hit opens it. Returning true keeps the key from going on to the dialog, where
        // Enter presses the default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            ui_->listHits->currentIndex().isValid()) {
            OpenHit(ui_->listHits->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSearchReplaceDlg::OpenHit(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= model_->rowCount()) {
        return;
    }
    // A copy, because a search that ends while the selection dialog runs its event loop replaces
    // the model's list.
    const SearchHit hit = model_->Hit(index.row());
    {
        ScopedCurrentDirectory inWorkFolder(workFolder_);
        if (!inWorkFolder.Switched()) {
            return;
        }
        CSelectTextDlg selection(hit.file, services_.InjectedReporter(), this);
        selection.SelectEntry(hit.number);
        selection.exec();
    }
    // The selection dialog may have saved the file and added keywords.
    SetUpKeywords(ui_->comboPattern->currentText());
    // Queued even if nothing was saved, as the dialog's result isn't looked at here. The listed
    // query is repeated, not what the boxes hold now.
    toForget_.append(hit.file);
    Run(shown_, true);
}

// Works from shown_, so a pattern or option changed since the search can't alter what is replaced.
// Only the replacement text is read from its box at this moment.
void CSearchReplaceDlg::ReplaceAll() {
    if (watcher_.isRunning()) {
        return;
    }
    const TextMatcher matcher(shown_.pattern, shown_.options);
    ReplacePlan plan;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        plan = PlanReplace(workFolder_, model_->TickedEntries(), matcher,
                           ui_->editReplacement->text());
        QApplication::restoreOverrideCursor();
    }
    // With nothing to change, the summary gets an empty outcome, and neither the question nor a
    // new search follows.
    if (plan.changed.isEmpty()) {
        reporter_->Information(ReplaceSummary(plan, ReplaceOutcome()));
        return;
    }
    if (!reporter_->ConfirmDefaultNo(ReplaceQuestion(plan))) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ReplaceOutcome outcome = ApplyReplace(workFolder_, plan, reporter_);
    QApplication::restoreOverrideCursor();
    reporter_->Information(ReplaceSummary(plan, outcome));
    // The planned files are queued whatever the outcome, so the repeated search lists what they
    // hold after the attempt.
    toForget_ += plan.files;
    Run(shown_, true);
}
