#pragma once

#include "DialogServices.h"

#include <QDialog>

#include <memory>

class Reporter;
class FileChooser;

namespace Ui {
class CInitDlg;
}

// The set-up dialog: one button per edition builds that edition's original
// files. It stays open after each run and ends with 0 on "閉じる", Enter, Esc
// or the close box.
class CInitDlg : public QDialog {
    Q_OBJECT
  public:
    // Null reporter or chooser: message boxes and file dialogs owned by this dialog.
    explicit CInitDlg(Reporter* reporter = nullptr, FileChooser* chooser = nullptr,
                      QWidget* parent = nullptr);
    ~CInitDlg() override;

    // What the last run made, for the main dialog's status line:
    // "Ashen Crown: 21個の原文ファイルを作成しました"; empty when none ran.
    const QString& Summary() const { return summary_; }

    void accept() override { done(0); }
    void reject() override { done(0); }

  private slots:
    void OnAshenCrown();
    void OnFrostGate();
    void OnOathOfEmbers();

  private:
    void FitExplanation();
    void Remember(const QString& edition, int count);

    std::unique_ptr<Ui::CInitDlg> ui_;
    DialogServices services_;
    Reporter* const reporter_;
    FileChooser* const chooser_;
    QString summary_;
};
