/*
 * Runs the glossary window around one in-memory glossary that is loaded from the work folder when
 * the dialog is built. An add, edit, remove or import changes that copy, writes it out through
 * Save and then refills the table with ShowTerms, which also applies the filter. Terms are
 * addressed by their index in the glossary, not by table row, so the model translates between the
 * two whenever a selection is read or set. If loading fails, the dialog turns read-only and the
 * handlers that change the glossary return early.
 */
#include "GlossaryDlg.h"

#include "DialogUnits.h"
#include "EditTerms.h"
#include "GlossaryRows.h"
#include "GlossaryTableModel.h"
#include "GlossaryTermDlg.h"
#include "ui_GlossaryDlg.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kRemoveQuestion = QStringLiteral("用語「%1」(%2) を用語集から削除しますか？");
const QString kSaveFailed = QStringLiteral("用語集を保存できません: %1");
const QString kExported = QStringLiteral("%1 に書き出しました");
const QString kExportFailed = QStringLiteral("%1 に書き出せません: %2");
// Appended when a name is typed without an extension, so an export named "terms" becomes
// "terms.tbx".
const QString kTbxSuffix = QStringLiteral("tbx");

QStringList GlossaryFileFilters() {
    return {QStringLiteral("用語集 (*.tbx *.csv)"), QStringLiteral("TBX ファイル (*.tbx)"),
            QStringLiteral("CSV ファイル (*.csv)")};
}

}  // namespace

CGlossaryDlg::CGlossaryDlg(const QString& workFolder, Reporter* reporter, FileChooser* chooser,
                           QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::GlossaryDlg>()),
      services_(this, reporter, chooser),
      workFolder_(workFolder) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    model_ = new GlossaryTableModel(this);
    ui_->termTable->setModel(model_);
    ui_->termTable->verticalHeader()->hide();
    ui_->termTable->horizontalHeader()->setStretchLastSection(true);
    const GlossaryRead read = LoadGlossary(workFolder_, &glossary_);
    readOnly_ = !read.ok;
    if (readOnly_) {
        // Drops whatever was read before the failure, so the table doesn't show part of a file.
        glossary_ = Glossary();
        ui_->problemLabel->setText(UnreadableGlossaryText(GlossaryPath(workFolder_), read));
    }
    connect(ui_->filterEdit, &QLineEdit::textChanged, this, &CGlossaryDlg::ShowTerms);
    connect(ui_->addButton, &QPushButton::clicked, this, &CGlossaryDlg::AddTerm);
    connect(ui_->editButton, &QPushButton::clicked, this, &CGlossaryDlg::EditTerm);
    connect(ui_->removeButton, &QPushButton::clicked, this, &CGlossaryDlg::RemoveTerm);
    connect(ui_->importButton, &QPushButton::clicked, this, &CGlossaryDlg::ImportFile);
    connect(ui_->exportButton, &QPushButton::clicked, this, &CGlossaryDlg::ExportFile);
    connect(ui_->closeButton, &QPushButton::clicked, this, &CGlossaryDlg::reject);
    connect(ui_->termTable, &QTableView::doubleClicked, this, &CGlossaryDlg::EditTerm);
    // Comes last because it needs the loaded glossary, the model set on the table and the final
    // read-only state.
    ShowTerms();
}

// Defined here, where Ui::GlossaryDlg is a complete type, as the unique_ptr needs that to delete
// it.
CGlossaryDlg::~CGlossaryDlg() = default;

void CGlossaryDlg::ShowTerms() {
    // Taken before the model is refilled, since the reset drops the selection.
    const int selected = SelectedTerm();
    model_->Show(&glossary_, ui_->filterEdit->text());
    // The selection model is new after a reset: follow it again.
    connect(ui_->termTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CGlossaryDlg::UpdateButtons, Qt::UniqueConnection);
    SelectTerm(selected);
    // Called directly as well, because a model reset clears the selection without emitting
    // selectionChanged, and the buttons would keep their old state.
    UpdateButtons();
}

// Returns an index into the glossary, or -1 without a selection. The current index alone is not
// enough: a table can have a current cell while nothing is selected.
int CGlossaryDlg::SelectedTerm() const {
    const QModelIndex current = ui_->termTable->currentIndex();
    const bool selected = ui_->termTable->selectionModel() != nullptr &&
                          ui_->termTable->selectionModel()->hasSelection();
    return current.isValid() && selected ? model_->TermAt(current.row()) : -1;
}

void CGlossaryDlg::SelectTerm(int term) {
    // A term of -1 gives row -1, which leaves the table's selection as it is.
    const int row = term >= 0 ? model_->RowOf(term) : -1;
    if (row >= 0) {
        ui_->termTable->selectRow(row);
    }
}

void CGlossaryDlg::UpdateButtons() {
    const bool selected = SelectedTerm() >= 0;
    ui_->addButton->setEnabled(!readOnly_);
    ui_->importButton->setEnabled(!readOnly_);
    // Export is off too when read-only: the glossary in memory is then empty and says nothing
    // about the file on disk.
    ui_->exportButton->setEnabled(!readOnly_);
    ui_->editButton->setEnabled(!readOnly_ && selected);
    ui_->removeButton->setEnabled(!readOnly_ && selected);
}

bool CGlossaryDlg::Save() {
    QString error;
    if (!SaveGlossary(workFolder_, glossary_, &error)) {
        services_.TheReporter()->Error(kSaveFailed.arg(error));
        return false;
    }
    return true;
}

void CGlossaryDlg::AddTerm() {
    if (readOnly_) {
        return;
    }
    CGlossaryTermDlg dialog(GlossaryTerm{}, services_.InjectedReporter(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The :: is needed because the member AddTerm hides the free function of that name. On a clash
    // the user gets a notice, and nothing is saved or refreshed.
    if (::AddTerm(&glossary_, dialog.Term()) == TermEdit::Clash) {
        services_.TheReporter()->Notice(TermClashText(dialog.Term()));
        return;
    }
    Save();
    ShowTerms();
    // Looks the term up again by source and status, after the refill, so that the new entry ends
    // up selected rather than the one selected before.
    SelectTerm(glossary_.Find(dialog.Term().source, dialog.Term().status));
}

void CGlossaryDlg::EditTerm() {
    const int term = SelectedTerm();
    // Checked here as well as in UpdateButtons, because a double click on the table arrives
    // without going through the edit button.
    if (readOnly_ || term < 0) {
        return;
    }
    CGlossaryTermDlg dialog(glossary_.Terms()[term], services_.InjectedReporter(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (ChangeTerm(&glossary_, term, dialog.Term()) == TermEdit::Clash) {
        services_.TheReporter()->Notice(TermClashText(dialog.Term()));
        return;
    }
    Save();
    ShowTerms();
    SelectTerm(glossary_.Find(dialog.Term().source, dialog.Term().status));
}

void CGlossaryDlg::RemoveTerm() {
    const int term = SelectedTerm();
    if (readOnly_ || term < 0) {
        return;
    }
    // Refers to the term in the glossary, so it is used only for the question, before RemoveAt.
    const GlossaryTerm& entry = glossary_.Terms()[term];
    if (!services_.TheReporter()->ConfirmDefaultNo(
            kRemoveQuestion.arg(entry.source, TermStatusText(entry.status)))) {
        return;
    }
    glossary_.RemoveAt(term);
    Save();
    ShowTerms();
}

void CGlossaryDlg::ImportFile() {
    if (readOnly_) {
        return;
    }
    const QString path =
        services_.TheChooser()->ChooseOpenFileIn(GlossaryFileFilters(), kTbxSuffix, workFolder_);
    if (path.isEmpty()) {
        return;
    }
    // Read into a separate glossary first, so a file that fails to read leaves the current terms
    // untouched.
    Glossary imported;
    const GlossaryRead read = ReadGlossaryFile(path, &imported);
    if (!read.ok) {
        services_.TheReporter()->Notice(UnreadableGlossaryText(path, read));
        return;
    }
    const GlossaryImport counts = glossary_.Import(imported);
    // The counts are shown only once the merged glossary has been written; on failure Save has
    // already reported the error.
    if (Save()) {
        ui_->problemLabel->setText(ImportSummaryText(counts));
    }
    ShowTerms();
}

void CGlossaryDlg::ExportFile() {
    const QString path =
        services_.TheChooser()->ChooseSaveFileIn(GlossaryFileFilters(), kTbxSuffix, workFolder_);
    if (path.isEmpty()) {
        return;
    }
    QString error;
    const QString shown = QDir::toNativeSeparators(path);
    if (!WriteGlossaryFile(path, glossary_, &error)) {
        services_.TheReporter()->Error(kExportFailed.arg(shown, error));
        return;
    }
    ui_->problemLabel->setText(kExported.arg(shown));
}
