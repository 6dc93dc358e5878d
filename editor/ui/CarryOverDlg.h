#pragma once

#include "CarryOver.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QTimer>

#include <functional>
#include <memory>

class Reporter;

namespace Ui {
class CCarryOverDlg;
}

// Carries the work of an old version's folder over to an edition: a dry run
// on a worker thread (with a progress bar, so the window never freezes), its
// counts with the choice of fuzzy matches, then Yes or No; after Yes a summary,
// the report's path and a button that opens the report. A plan that changes
// nothing says so and offers no Yes.
class CCarryOverDlg : public QDialog {
    Q_OBJECT
  public:
    CCarryOverDlg(const QString& oldFolder, const QString& newFolder, Reporter* reporter,
                  QWidget* parent = nullptr);
    ~CCarryOverDlg() override;

    // Blocks until the running dry run has ended and its counts are shown.
    void WaitForPlan();
    // Whether Yes carried the work over, and the report it wrote.
    bool Applied() const { return applied_; }
    QString ReportPath() const { return reportPath_; }
    const CarryCounts& Counts() const { return plan_.counts; }

    // Opens the report in a browser; false when nothing could open it. The
    // desktop's handler unless replaced (a test stands in for a machine with
    // no browser).
    using ReportOpener = std::function<bool(const QString& path)>;
    void SetReportOpener(ReportOpener opener) { openReport_ = std::move(opener); }

  private slots:
    void OnPlanned();
    void OnYes();
    void OnOpenReport();
    void ShowProgress();

  private:
    void StartPlan(bool fuzzy);
    void ShowCounts();
    void ShowSummary();
    void ShowNothingChanged();

    std::unique_ptr<Ui::CCarryOverDlg> ui_;
    Reporter* reporter_;
    QString oldFolder_;
    QString newFolder_;
    CarryProgress progress_;
    QFutureWatcher<CarryOverPlan> watcher_;
    QTimer progressTimer_;
    CarryOverPlan plan_;
    bool planFuzzy_ = true;
    bool applyWhenPlanned_ = false;
    bool applied_ = false;
    QString reportPath_;
    ReportOpener openReport_;
};
