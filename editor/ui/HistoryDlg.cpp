/*
 * Lists the recorded bulk operations of a work folder and restores the selected one. Fill builds
 * the rows and stores each operation's id in its row; Restore takes that id back from the
 * selection, runs the restore and fills the list again. The caller reads the outcome from
 * RestoredLine after the dialog closes.
 */
#include "HistoryDlg.h"

#include "DialogUnits.h"
#include "HistoryActions.h"
#include "ui_HistoryDlg.h"

#include <QHeaderView>
#include <QPushButton>

namespace {
enum Column { TimeColumn, OperationColumn, FilesColumn };
constexpr int kTimeWidth = 150;
constexpr int kOperationWidth = 110;
constexpr int kIdRole = Qt::UserRole;
}  // namespace

CHistoryDlg::CHistoryDlg(const QString& workFolder, Reporter* reporter, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::CHistoryDlg>()),
      services_(this, reporter, nullptr),
      workFolder_(workFolder) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    QTreeWidget* list = ui_->listOperations;
    list->header()->setSectionsMovable(false);
    list->setColumnWidth(TimeColumn, kTimeWidth);
    list->setColumnWidth(OperationColumn, kOperationWidth);
    connect(ui_->buttonRestore, &QPushButton::clicked, this, &CHistoryDlg::Restore);
    connect(ui_->buttonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &CHistoryDlg::UpdateButtons);
    Fill();
}

CHistoryDlg::~CHistoryDlg() = default;

void CHistoryDlg::Fill() {
    QTreeWidget* list = ui_->listOperations;
    list->clear();
    for (const BulkOperation& operation : ListBulkOperations(workFolder_)) {
        auto* item = new QTreeWidgetItem(QStringList{OperationTimeText(operation),
                                                     OperationLabel(operation.operation),
                                                     QString::number(operation.files.size())});
        // The columns hold display text, so the id is kept beside it as user data; Restore must
        // read it from this same column and role.
        item->setData(TimeColumn, kIdRole, operation.id);
        item->setTextAlignment(FilesColumn, Qt::AlignRight | Qt::AlignVCenter);
        list->addTopLevelItem(item);
    }
    if (list->topLevelItemCount() > 0) {
        list->setCurrentItem(list->topLevelItem(0));
    }
    UpdateButtons();
}

void CHistoryDlg::UpdateButtons() {
    ui_->buttonRestore->setEnabled(!ui_->listOperations->selectedItems().isEmpty());
}

void CHistoryDlg::Restore() {
    const QList<QTreeWidgetItem*> selected = ui_->listOperations->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString id = selected.first()->data(TimeColumn, kIdRole).toString();
    // The operation is copied out before the restore runs, as the status line describes the chosen
    // one and the history gains an entry afterwards.
    BulkOperation chosen;
    for (const BulkOperation& operation : ListBulkOperations(workFolder_)) {
        if (operation.id == id) {
            chosen = operation;
        }
    }
    const RestoreOutcome outcome = RunRestore(services_.TheReporter(), workFolder_, id);
    // A confirmed restore that failed sets the line too, so the main dialog refreshes its list
    // after it as well. Other outcomes leave the line as it was.
    if (outcome.confirmed &&
        (outcome.result == RestoreResult::Restored || outcome.result == RestoreResult::Failed)) {
        restoredLine_ = RestoredStatusLine(chosen);
    }
    Fill();  // the restore is an operation of its own now
}
