/*
 * Edits box profiles as forms, with a live preview of the selected one. forms_ is the working
 * copy, and row n of the list stands for forms_[n]; ShowForm fills the fields from a form, and
 * TakeFields carries edits back into it and refreshes the list line and the preview. BoxesOfForms
 * turns forms into profiles for both the preview and Save. saved_ keeps the forms as last read or
 * written, and reject compares against it to decide whether to ask before closing.
 */
#include "BoxesDlg.h"

#include "BoxLayout.h"
#include "BoxPreview.h"
#include "DialogUnits.h"
#include "ui_BoxesDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString kSaved = QStringLiteral("%1 を保存しました");
const QString kSaveFailed = QStringLiteral("%1 を保存できません");
const QString kSampleText = QStringLiteral("「これは見本の文です。」\n%s は剣を手に入れた！");
const QString kAllEntries = QStringLiteral("全部");
const QString kDiscardQuestion = QStringLiteral("保存していないボックスの変更を破棄しますか？");

// A new box: every file, a width table, two lines the game does not wrap.
BoxForm NewForm() {
    BoxForm form;
    form.box.files = QStringLiteral("*.dat");
    form.box.widths = QStringLiteral("widths.csv");
    form.box.defaultWidth = 12;
    form.box.width = 320;
    form.box.lines = 2;
    return form;
}

// Empty entries show as 全部, so the form from NewForm reads "*.dat  全部  320px × 2".
QString ListLine(const BoxForm& form) {
    return QStringLiteral("%1  %2  %3px × %4")
        .arg(form.box.files, form.entries.isEmpty() ? kAllEntries : form.entries)
        .arg(form.box.width)
        .arg(form.box.lines);
}

}  // namespace

CBoxesDlg::CBoxesDlg(const QString& workFolder, Reporter* reporter, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::BoxesDlg>()),
      services_(this, reporter, nullptr),
      workFolder_(workFolder) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    // Set before ConnectFields, so filling in the sample does not start a preview yet.
    ui_->sampleEdit->setPlainText(kSampleText);
    const BoxProfileRead read = ReadBoxProfiles(workFolder_);
    readOnly_ = read.status == BoxProfileRead::Status::Unreadable;
    if (readOnly_) {
        ui_->problemLabel->setText(UnreadableBoxesText(workFolder_, read));
    }
    for (const BoxProfile& box : read.boxes) {
        forms_.append(FormOf(box));
    }
    // Taken from the converted forms, so a dialog closed without edits compares equal and asks
    // nothing.
    saved_ = forms_;
    ConnectFields();
    ShowList();
}

CBoxesDlg::~CBoxesDlg() = default;

void CBoxesDlg::ConnectFields() {
    for (QLineEdit* edit : {ui_->filesEdit, ui_->entriesEdit, ui_->fontEdit, ui_->widthsEdit}) {
        // textEdited fires for typing but not for setText. The spin boxes, the check box and the
        // fixed text below also signal when code sets them, which is why TakeFields has to look at
        // showing_.
        connect(edit, &QLineEdit::textEdited, this, &CBoxesDlg::TakeFields);
    }
    for (QSpinBox* spin : {ui_->sizeSpin, ui_->defaultWidthSpin, ui_->widthSpin, ui_->linesSpin}) {
        connect(spin, &QSpinBox::valueChanged, this, &CBoxesDlg::TakeFields);
    }
    connect(ui_->wrapsCheck, &QCheckBox::toggled, this, &CBoxesDlg::TakeFields);
    connect(ui_->fixedEdit, &QPlainTextEdit::textChanged, this, &CBoxesDlg::TakeFields);
    connect(ui_->sampleEdit, &QPlainTextEdit::textChanged, this, &CBoxesDlg::ShowPreview);
    connect(ui_->boxList, &QListWidget::currentRowChanged, this, &CBoxesDlg::ShowForm);
    connect(ui_->addButton, &QPushButton::clicked, this, &CBoxesDlg::AddBox);
    connect(ui_->removeButton, &QPushButton::clicked, this, &CBoxesDlg::RemoveBox);
    connect(ui_->saveButton, &QPushButton::clicked, this, &CBoxesDlg::Save);
    connect(ui_->closeButton, &QPushButton::clicked, this, &CBoxesDlg::reject);
}

int CBoxesDlg::CurrentRow() const {
    const int row = ui_->boxList->currentRow();
    // Gives -1 for no selection and for a row without a form, so callers need just one test before
    // indexing forms_.
    return row >= 0 && row < forms_.size() ? row : -1;
}

void CBoxesDlg::ShowList() {
    {
        // Keeps the clearing and refilling from running ShowForm for rows that are still changing.
        const QSignalBlocker blocker(ui_->boxList);
        ui_->boxList->clear();
        for (const BoxForm& form : forms_) {
            ui_->boxList->addItem(ListLine(form));
        }
    }
    ui_->boxList->setCurrentRow(forms_.isEmpty() ? -1 : 0);
    // Called directly because an empty list stays at row -1, which sends no change signal; the
    // fields of a removed last box would otherwise remain.
    ShowForm(CurrentRow());
}

void CBoxesDlg::SetEditable(bool editable) {
    const QList<QWidget*> fields = {ui_->filesEdit, ui_->entriesEdit, ui_->fontEdit,
                                    ui_->sizeSpin,  ui_->widthsEdit,  ui_->defaultWidthSpin,
                                    ui_->widthSpin, ui_->linesSpin,   ui_->wrapsCheck,
                                    ui_->fixedEdit, ui_->removeButton};
    for (QWidget* field : fields) {
        field->setEnabled(editable);
    }
    // These two do not depend on a selection: a box can be added to an empty list, and an empty
    // list can be saved.
    ui_->addButton->setEnabled(!readOnly_);
    ui_->saveButton->setEnabled(!readOnly_);
}

void CBoxesDlg::ShowForm(int row) {
    SetEditable(!readOnly_ && row >= 0 && row < forms_.size());
    // Without a valid row the fields show a default form, and SetEditable has already disabled
    // them.
    const BoxForm form = row >= 0 && row < forms_.size() ? forms_[row] : BoxForm();
    // Without this flag the first setter that signals would run TakeFields and copy half-filled
    // fields, some still from the previous box, into the form now selected.
    showing_ = true;
    ui_->filesEdit->setText(form.box.files);
    ui_->entriesEdit->setText(form.entries);
    ui_->fontEdit->setText(form.box.font);
    ui_->sizeSpin->setValue(form.box.size);
    ui_->widthsEdit->setText(form.box.widths);
    ui_->defaultWidthSpin->setValue(form.box.defaultWidth);
    ui_->widthSpin->setValue(form.box.width);
    ui_->linesSpin->setValue(form.box.lines);
    ui_->wrapsCheck->setChecked(form.box.wraps);
    ui_->fixedEdit->setPlainText(form.fixed);
    showing_ = false;
    // TakeFields returned early during the filling, so the preview is brought up to date here,
    // once.
    ShowPreview();
}

void CBoxesDlg::TakeFields() {
    const int row = CurrentRow();
    if (showing_ || row < 0) {
        return;
    }
    BoxForm& form = forms_[row];
    // The file, font and width table names lose surrounding spaces, while the entries and the
    // fixed text are kept as typed.
    form.box.files = ui_->filesEdit->text().trimmed();
    form.entries = ui_->entriesEdit->text();
    form.box.font = ui_->fontEdit->text().trimmed();
    form.box.size = ui_->sizeSpin->value();
    form.box.widths = ui_->widthsEdit->text().trimmed();
    form.box.defaultWidth = ui_->defaultWidthSpin->value();
    form.box.width = ui_->widthSpin->value();
    form.box.lines = ui_->linesSpin->value();
    form.box.wraps = ui_->wrapsCheck->isChecked();
    form.fixed = ui_->fixedEdit->toPlainText();
    ui_->boxList->item(row)->setText(ListLine(form));
    ShowPreview();
}

void CBoxesDlg::ShowPreview() {
    const int row = CurrentRow();
    if (row < 0) {
        ui_->boxPreview->ShowMessage(QString());
        return;
    }
    QString problem;
    // Converts the selected form alone, so a mistake in another box does not hide this preview;
    // Save converts the whole list.
    const std::optional<QList<BoxProfile>> boxes = BoxesOfForms({forms_[row]}, problem);
    if (!boxes) {
        ui_->boxPreview->ShowMessage(problem);
        return;
    }
    // Relies on BoxesOfForms giving a profile for the one form passed in.
    const BoxProfile& box = boxes->first();
    const std::optional<BoxMeasurer> measurer = fonts_.Measurer(box, workFolder_, problem);
    if (!measurer) {
        ui_->boxPreview->ShowMessage(problem);
        return;
    }
    const QString sample = ui_->sampleEdit->toPlainText();
    ui_->boxPreview->ShowLayout(LayOutText(sample, box, *measurer), box, *measurer, workFolder_);
}

void CBoxesDlg::reject() {
    // Compares values, not a changed flag: adding a box and removing it again leaves nothing to
    // ask about. The question is skipped when the lists are equal.
    if (forms_ != saved_ && !services_.TheReporter()->ConfirmDefaultNo(kDiscardQuestion)) {
        return;
    }
    QDialog::reject();
}

void CBoxesDlg::AddBox() {
    // The form goes in before the row is selected, because selecting runs ShowForm, which looks
    // the row up in forms_. With two boxes present the new one becomes row 2.
    forms_.append(NewForm());
    ui_->boxList->addItem(ListLine(forms_.last()));
    ui_->boxList->setCurrentRow(static_cast<int>(forms_.size()) - 1);
}

void CBoxesDlg::RemoveBox() {
    const int row = CurrentRow();
    if (row < 0) {
        return;
    }
    forms_.removeAt(row);
    // Rebuilds the list to keep rows and forms in step; the selection goes back to the first box.
    ShowList();
}

void CBoxesDlg::Save() {
    QString problem;
    // One form that does not convert stops the whole save, and the file is left as it is.
    const std::optional<QList<BoxProfile>> boxes = BoxesOfForms(forms_, problem);
    if (!boxes) {
        ui_->problemLabel->setText(problem);
        return;
    }
    switch (WriteBoxProfiles(workFolder_, *boxes)) {
        case BoxProfileWrite::Written:
            // Updated on success alone, so closing after a failed save still asks about the
            // unsaved edits.
            saved_ = forms_;
            ui_->problemLabel->setText(kSaved.arg(kBoxProfileFileName));
            return;
        case BoxProfileWrite::Unreadable: {
            // Someone broke the file while the dialog was open: it may hold
            // their work, so it stays.
            const QString text = UnreadableBoxesText(workFolder_, ReadBoxProfiles(workFolder_));
            ui_->problemLabel->setText(text);
            services_.TheReporter()->Notice(text);
            return;
        }
        case BoxProfileWrite::Failed:
            services_.TheReporter()->Error(kSaveFailed.arg(kBoxProfileFileName));
            return;
    }
}
