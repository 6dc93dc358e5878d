#pragma once

#include "DialogServices.h"

#include <QDialog>
#include <QString>

#include <memory>

class Reporter;

namespace Ui {
class CHistoryDlg;
}

// The bulk operations of one work folder, newest first (time, operation,
// number of files), and "元に戻す", which puts the chosen one's files back
// after a confirmation. A thin view over the history's rules in the model.
class CHistoryDlg : public QDialog {
    Q_OBJECT

  public:
    // Messages go to `reporter`, or to message boxes owned by this dialog.
    CHistoryDlg(const QString& workFolder, Reporter* reporter = nullptr, QWidget* parent = nullptr);
    ~CHistoryDlg() override;

    // The line for the main dialog's status line after a restore; empty when
    // nothing was restored.
    const QString& RestoredLine() const { return restoredLine_; }

  private:
    void Fill();
    void Restore();
    void UpdateButtons();

    std::unique_ptr<Ui::CHistoryDlg> ui_;
    DialogServices services_;
    QString workFolder_;
    QString restoredLine_;
};
