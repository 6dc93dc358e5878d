#pragma once

// The editor's dialogs on QtWidgets. Each dialog is a thin view: its rules live
// in the model layer, and it reports and asks through the core layer's Reporter
// and FileChooser, which tests replace with scripted recorders.

#include "DialogServices.h"
#include "Progress.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class Reporter;
class FileChooser;

namespace Ui {
class CMainDlg;
}

// Lorewright's only top-level window: one tab per edition over the list of the
// data files in that edition's work folder, and the commands on them.
class CMainDlg : public QDialog {
    Q_OBJECT
  public:
    // Runs the initialisation, the packer check with its message among it, so
    // everything is in place before the window is shown. Null reporter or
    // chooser: message boxes and file dialogs owned by this dialog.
    explicit CMainDlg(Reporter* reporter = nullptr, FileChooser* chooser = nullptr,
                      QWidget* parent = nullptr);
    ~CMainDlg() override;

    // The selected tab's caption, which names the edition's work folder.
    QString SelectedEdition() const;
    // The listed data file names; empty while the placeholder row is shown.
    QStringList ListedDataFiles() const;
    QTreeWidget* FileList() const;
    // Whether the packer was present when the dialog opened.
    bool PackerWasPresent() const { return packerPresent_; }
    // 1 after OK, 2 after Cancel, 0 while the dialog is open.
    int ExitCode() const { return exitCode_; }
    // The reporter and chooser the dialogs opened from here share; null when
    // the opened dialog should own its message boxes and file dialogs itself.
    Reporter* InjectedReporter() const { return services_.InjectedReporter(); }
    FileChooser* InjectedChooser() const { return services_.InjectedChooser(); }

    void RefreshDataFileList(const QString& edition);

    // The status line below the list: the edition's progress, then what the
    // last action did (or what the user should know about the edition).
    // Either part may be empty. StatusText is the whole line; the label
    // elides a long one in the middle and holds it whole in its tooltip.
    void SetProgressText(const QString& text);
    void SetActionText(const QString& text);
    QString StatusText() const;

    // Blocks until the changed counts of the listed files have been filled in.
    void WaitForProgress();

    void accept() override { Close(1); }
    void reject() override { Close(2); }

  signals:
    // The window has closed; the program ends with this code.
    void Closed(int exitCode);

  private slots:
    void OnTabChanged(int index);
    void OnLoad();
    void OnSave();
    void OnImport();
    void OnExport();
    void OnPoExport();
    void OnPoImport();
    void OnReviewExport();
    void OnReviewImport();
    void OnHistory();
    void OnAbout();
    void OnSetup();
    void OnCarryOver();
    void OnMerge();
    void OnFirstRunOffer();
    void OnOpenTextSelection(QTreeWidgetItem* item);
    void OnTmxExport();
    void OnMemoryBuilt();
    void OnSearchReplace();
    void OnWrap();
    void OnBoxes();
    void OnGlossary();
    void OnVariants();
    void OnGitSetup();
    void OnCsvExport();
    void OnCsvImport();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void SetUpFileList();
    void CheckPacker();
    void Close(int exitCode);
    QString AbsoluteWorkFolder() const;
    void SetListState(bool hasDataFiles);
    void ShowStatus();
    void ShowOriginalsHint(const QString& edition);
    void StartAction();
    bool PassSaveGate();
    bool OpenSelectedByKey();
    void StartProgressCount();
    void ShowProgress(const QList<FileProgress>& files);

    std::unique_ptr<Ui::CMainDlg> ui_;
    DialogServices services_;
    Reporter* const reporter_;
    FileChooser* const chooser_;
    QString progressText_;
    QString actionText_;
    bool packerPresent_ = false;
    int exitCode_ = 0;
    QTimer firstRunTimer_;
    ProgressCounter progress_;
    QStringList shownMemoryProblems_;  // the unreadable TMX files named last
};
