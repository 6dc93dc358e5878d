/*
 * Plans the carry-over of translations from one folder to another on a worker thread, shows the
 * counts and applies the plan on Yes. StartPlan launches the work, a timer polls progress_, and
 * the watcher's finished signal leads to OnPlanned, which shows the counts or goes straight on to
 * apply. OnYes plans again first when the fuzzy choice no longer matches the plan at hand. The
 * report is written after the plan was applied, and ShowSummary then turns the dialog into a
 * closing page.
 */
#include "CarryOverDlg.h"

#include "CarryOverReport.h"
#include "DialogUnits.h"
#include "Reporter.h"
#include "ui_CarryOverDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kProgressPeriodMs = 100;

QString CountLines(const CarryCounts& c) {
    // The order of the arg calls must follow the place numbers: ambiguous fills %3, inside the
    // line for moved entries, and fuzzy fills %4.
    return QStringLiteral(
               "同じ位置: %1件\n移動: %2件（訳が複数: %3件）\nあいまい一致: %4件\n"
               "新規: %5件\n作業済みのまま: %6件\n保存できない: %7件\n使われない前の訳: %8件")
        .arg(c.same)
        .arg(c.moved)
        .arg(c.ambiguous)
        .arg(c.fuzzy)
        .arg(c.newEntries)
        .arg(c.kept)
        .arg(c.unstorable)
        .arg(c.unused);
}

const QString kNothingChanged = QStringLiteral("変更はありません");

bool OpenInBrowser(const QString& path) {
    // fromLocalFile keeps a character such as # in a folder name from being read as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
}  // namespace

CCarryOverDlg::CCarryOverDlg(const QString& oldFolder, const QString& newFolder, Reporter* reporter,
                             QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::CCarryOverDlg>()),
      reporter_(reporter),
      oldFolder_(oldFolder),
      newFolder_(newFolder),
      openReport_(OpenInBrowser) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui_->labelFolders->setText(
        QStringLiteral("前: %1\n新: %2")
            .arg(QDir::toNativeSeparators(oldFolder), QDir::toNativeSeparators(newFolder)));
    ui_->buttonOpenReport->hide();
    ui_->labelReport->hide();
    ui_->editReportPath->hide();
    connect(ui_->buttonYes, &QPushButton::clicked, this, &CCarryOverDlg::OnYes);
    connect(ui_->buttonNo, &QPushButton::clicked, this, &CCarryOverDlg::reject);
    connect(ui_->buttonOpenReport, &QPushButton::clicked, this, &CCarryOverDlg::OnOpenReport);
    connect(&watcher_, &QFutureWatcher<CarryOverPlan>::finished, this, &CCarryOverDlg::OnPlanned);
    connect(&progressTimer_, &QTimer::timeout, this, &CCarryOverDlg::ShowProgress);
    // Comes last, with the watcher and the timer already connected. The first plan includes fuzzy
    // matches.
    StartPlan(true);
}

CCarryOverDlg::~CCarryOverDlg() {
    // The worker uses this dialog's folders and progress_, so they must outlive it; closing in the
    // middle of a plan waits here.
    watcher_.waitForFinished();
}

void CCarryOverDlg::StartPlan(bool fuzzy) {
    // Remembers the mode of this plan for OnYes to compare with the check box.
    planFuzzy_ = fuzzy;
    progress_.done = 0;
    // Both stay off while a plan runs, so no second plan can start and the fuzzy choice cannot
    // change under it.
    ui_->buttonYes->setEnabled(false);
    ui_->checkFuzzy->setEnabled(false);
    ui_->labelCounts->setText(QStringLiteral("照合しています..."));
    progressTimer_.start(kProgressPeriodMs);
    // Runs off the GUI thread and therefore touches no widget; ShowProgress reads progress_ from
    // the timer instead.
    watcher_.setFuture(QtConcurrent::run([this, fuzzy] {
        return PlanCarryOver(oldFolder_, newFolder_, CarryOptions{fuzzy}, &progress_);
    }));
}

void CCarryOverDlg::WaitForPlan() {
    watcher_.waitForFinished();
    // waitForFinished returns without running OnPlanned: the finished signal comes from an event
    // posted to the watcher, which is delivered here.
    QCoreApplication::sendPostedEvents(&watcher_);
    QCoreApplication::processEvents();
}

void CCarryOverDlg::ShowProgress() {
    // A total still at 0 would give the range 0 to 0, which Qt shows as a busy bar.
    ui_->progressPlan->setMaximum(std::max(1, progress_.total.load()));
    ui_->progressPlan->setValue(progress_.done.load());
}

void CCarryOverDlg::OnPlanned() {
    progressTimer_.stop();
    plan_ = watcher_.result();
    // Shows a full bar whatever the last poll saw, even for a plan with a total of 0.
    ui_->progressPlan->setMaximum(1);
    ui_->progressPlan->setValue(1);
    if (applyWhenPlanned_) {
        // Cleared before OnYes, so the wish to apply holds for this one plan.
        applyWhenPlanned_ = false;
        OnYes();
        return;
    }
    ShowCounts();
}

void CCarryOverDlg::ShowCounts() {
    if (plan_.changedFiles.isEmpty()) {
        // Without fuzzy matches a plan only carries less: nothing to say Yes to.
        ShowNothingChanged();
        return;
    }
    ui_->labelCounts->setText(CountLines(plan_.counts) + QStringLiteral("\n引き継ぎますか？"));
    ui_->buttonYes->setEnabled(true);
    ui_->checkFuzzy->setEnabled(true);
}

void CCarryOverDlg::OnYes() {
    // The counts were taken with fuzzy matches; without them the plan differs.
    if (planFuzzy_ != ui_->checkFuzzy->isChecked()) {
        applyWhenPlanned_ = true;
        StartPlan(ui_->checkFuzzy->isChecked());
        return;
    }
    // Reached after planning again too, when leaving out fuzzy matches may have emptied the plan.
    if (plan_.changedFiles.isEmpty()) {
        ShowNothingChanged();
        return;
    }
    // One moment serves both the apply step and the report's path.
    const QDateTime now = QDateTime::currentDateTime();
    QString failed;
    const CarryApplyResult result = ApplyCarryOver(newFolder_, plan_, &failed, now);
    if (result == CarryApplyResult::HistoryFailed) {
        reporter_->Error(QStringLiteral("履歴に記録できなかったため、引き継ぎを中止しました。"));
        reject();
        return;
    }
    if (result == CarryApplyResult::WriteFailed) {
        reporter_->Error(
            QStringLiteral("%1 を書き込めませんでした。「履歴...」から元に戻せます。").arg(failed));
        reject();
        return;
    }
    // Set before the report is tried: a report that cannot be written does not undo the
    // carry-over. reportPath_ then stays empty, and ShowSummary hides the report's widgets.
    applied_ = true;
    const QString report = CarryOverReportPath(newFolder_, now);
    if (WriteCarryOverReport(report, plan_, oldFolder_, newFolder_)) {
        reportPath_ = report;
    } else {
        reporter_->Error(QStringLiteral("レポート %1 を書き込めませんでした。")
                             .arg(QDir::toNativeSeparators(report)));
    }
    ShowSummary();
}

void CCarryOverDlg::ShowSummary() {
    ui_->labelCounts->setText(QStringLiteral("引き継ぎました。\n") + CountLines(plan_.counts));
    ui_->buttonYes->hide();
    ui_->checkFuzzy->setEnabled(false);
    ui_->buttonNo->setText(QStringLiteral("閉じる"));
    // The button was connected to reject; left in place, that connection would fire along with
    // accept on the same click.
    disconnect(ui_->buttonNo, nullptr, this, nullptr);
    connect(ui_->buttonNo, &QPushButton::clicked, this, &CCarryOverDlg::accept);
    ui_->buttonOpenReport->setVisible(!reportPath_.isEmpty());
    ui_->labelReport->setVisible(!reportPath_.isEmpty());
    ui_->editReportPath->setVisible(!reportPath_.isEmpty());
    ui_->editReportPath->setText(QDir::toNativeSeparators(reportPath_));
}

// Nothing is written: no history record, no report.
void CCarryOverDlg::ShowNothingChanged() {
    ui_->labelCounts->setText(CountLines(plan_.counts) + QLatin1Char('\n') + kNothingChanged);
    // The button for No stays enabled and closes the dialog through reject.
    ui_->buttonYes->setEnabled(false);
    ui_->checkFuzzy->setEnabled(false);
}

void CCarryOverDlg::OnOpenReport() {
    // When no browser opens, the message gives the path so the user can open the report by hand.
    if (!openReport_(reportPath_)) {
        reporter_->Notice(
            QStringLiteral(
                "レポートを開けませんでした。次のファイルをブラウザで開いてください。\n%1")
                .arg(QDir::toNativeSeparators(reportPath_)));
    }
}
