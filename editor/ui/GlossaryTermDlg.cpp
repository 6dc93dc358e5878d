/*
 * Edits one glossary term as a copy. The constructor fills the fields from the given term, and
 * accept reads them back through FieldsTerm; a term that TermFormRefusal has nothing to say
 * against replaces term_ and closes the dialog.
 */
#include "GlossaryTermDlg.h"

#include "DialogUnits.h"
#include "GlossaryRows.h"
#include "ui_GlossaryTermDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

CGlossaryTermDlg::CGlossaryTermDlg(const GlossaryTerm& term, Reporter* reporter, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::GlossaryTermDlg>()),
      services_(this, reporter, nullptr),
      term_(term) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    for (const TermStatus status : TermStatuses()) {
        // The status goes along as item data, so it is found and read back by value, whatever the
        // order of the entries.
        ui_->statusCombo->addItem(TermStatusText(status), static_cast<int>(status));
    }
    ui_->sourceEdit->setText(term.source);
    ui_->targetsEdit->setText(JoinTargets(term.targets));
    ui_->noteEdit->setText(term.note);
    ui_->statusCombo->setCurrentIndex(ui_->statusCombo->findData(static_cast<int>(term.status)));
    connect(ui_->okButton, &QPushButton::clicked, this, &CGlossaryTermDlg::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &CGlossaryTermDlg::reject);
    ui_->sourceEdit->setFocus();
}

CGlossaryTermDlg::~CGlossaryTermDlg() = default;

GlossaryTerm CGlossaryTermDlg::FieldsTerm() const {
    GlossaryTerm term;
    term.source = ui_->sourceEdit->text().trimmed();
    term.targets = SplitTargets(ui_->targetsEdit->text());
    term.note = ui_->noteEdit->text().trimmed();
    term.status = static_cast<TermStatus>(ui_->statusCombo->currentData().toInt());
    return term;
}

void CGlossaryTermDlg::accept() {
    const GlossaryTerm term = FieldsTerm();
    const QString refusal = TermFormRefusal(term);
    if (!refusal.isEmpty()) {
        services_.TheReporter()->Notice(refusal);
        // Returning without the base class's accept keeps the dialog open with the typed text, and
        // term_ keeps its earlier value.
        return;
    }
    term_ = term;
    QDialog::accept();
}
