/*
 * Lists the groups of differing spellings found in the work folder and rewrites a group to one
 * chosen spelling. Fill() searches, keeps the result in report_ and builds a tree with a row per
 * group and its spellings below. Each row stores its group's index in report_, which
 * SelectedGroup() reads back, so tree and report_ have to be renewed together. Unify() settles the
 * target spelling and RunUnify() loads the glossary, plans, asks and writes; after a write Fill()
 * searches again.
 */
#include "VariantsDlg.h"

#include "DialogUnits.h"
#include "Glossary.h"
#include "Reporter.h"
#include "ui_VariantsDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>

namespace {

enum Column { SpellingColumn, CountColumn, PlacesColumn };
constexpr int kSpellingWidth = 170;
constexpr int kCountWidth = 50;
// Places shown in the row; the tooltip holds more, up to its own limit.
constexpr int kPlacesInRow = 4;
constexpr int kPlacesInTip = 40;
// Set on group rows and spelling rows alike, whereas kSpellingRole is set on spelling rows alone.
// Its absence is how a group row is recognised.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kSpellingRole = Qt::UserRole + 1;

QString PlaceText(const EntryRef& place) {
    return QStringLiteral("%1 No.%2").arg(place.file).arg(place.number);
}

// Lists up to `limit` places and counts the rest. Six places with a limit of 4 give four places
// and "ほか2か所"; exactly four give no such ending.
QString PlacesText(const QList<EntryRef>& where, int limit, const QString& separator) {
    QStringList shown;
    for (qsizetype i = 0; i < where.size() && i < limit; ++i) {
        shown.append(PlaceText(where[i]));
    }
    if (where.size() > limit) {
        shown.append(QStringLiteral("ほか%1か所").arg(where.size() - limit));
    }
    return shown.join(separator);
}

int Total(const NotationGroup& group) {
    int total = 0;
    for (const NotationSpelling& spelling : group.spellings) {
        total += spelling.count;
    }
    return total;
}

// The item has no parent yet: Fill() hands it to the tree, which then owns it together with its
// children. `index` is the group's place in report_.
QTreeWidgetItem* GroupItem(const NotationGroup& group, int index) {
    // The spellings stand in the rows below; the group's row names the rule.
    auto* item = new QTreeWidgetItem(
        QStringList{NotationRuleCaption(group.rule), QString::number(Total(group))});
    item->setData(SpellingColumn, kGroupRole, index);
    item->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
    for (const NotationSpelling& spelling : group.spellings) {
        auto* child = new QTreeWidgetItem(
            QStringList{spelling.text, QString::number(spelling.count),
                        PlacesText(spelling.where, kPlacesInRow, QStringLiteral(", "))});
        child->setData(SpellingColumn, kGroupRole, index);
        // The spelling is kept as data of its own, so Unify() gets the target from here and not
        // from the shown caption.
        child->setData(SpellingColumn, kSpellingRole, spelling.text);
        child->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
        child->setToolTip(PlacesColumn,
                          PlacesText(spelling.where, kPlacesInTip, QStringLiteral("\n")));
        item->addChild(child);
    }
    return item;
}

QString SummaryText(const NotationReport& report) {
    QString text = report.groups.isEmpty()
                       ? QStringLiteral("表記ゆれは見つかりませんでした。")
                       : QStringLiteral("%1組の表記ゆれがあります。").arg(report.groups.size());
    // Unreadable files are named in both cases, also after the message that nothing was found,
    // because that result does not cover them.
    if (!report.unreadable.isEmpty()) {
        text += QStringLiteral("読めないファイル: %1")
                    .arg(report.unreadable.join(QStringLiteral(", ")));
    }
    return text;
}

QString GlossaryUnreadableText(const QString& folder, const GlossaryRead& read) {
    return QStringLiteral("用語集を読めないため、統一しませんでした。\n%1:%2: %3")
        .arg(GlossaryPath(folder))
        .arg(read.line)
        .arg(read.reason);
}

}  // namespace

// The search runs inside the constructor, so the list is filled before the dialog is first shown.
// setupUi() must come before anything that touches the widgets.
CVariantsDlg::CVariantsDlg(const QString& workFolder, Reporter* reporter, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::CVariantsDlg>()),
      services_(this, reporter, nullptr),
      workFolder_(workFolder) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    QTreeWidget* list = ui_->listGroups;
    list->header()->setSectionsMovable(false);
    list->setColumnWidth(SpellingColumn, kSpellingWidth);
    list->setColumnWidth(CountColumn, kCountWidth);
    connect(ui_->buttonUnify, &QPushButton::clicked, this, &CVariantsDlg::Unify);
    connect(ui_->buttonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &CVariantsDlg::UpdateButtons);
    Fill();
}

CVariantsDlg::~CVariantsDlg() = default;

void CVariantsDlg::Fill() {
    // Override cursors form a stack, so each set needs its restore; a return put between the two
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report_ = FindNotationVariants(workFolder_);
    QApplication::restoreOverrideCursor();
    QTreeWidget* list = ui_->listGroups;
    // Deletes the old rows, whose indexes belonged to the previous report.
    list->clear();
    for (qsizetype i = 0; i < report_.groups.size(); ++i) {
        list->addTopLevelItem(GroupItem(report_.groups[i], static_cast<int>(i)));
    }
    list->expandAll();
    if (list->topLevelItemCount() > 0) {
        list->setCurrentItem(list->topLevelItem(0));
    }
    ui_->labelSummary->setText(SummaryText(report_));
    // Called directly as well as by the selection signal, so the button is right even when the
    // tree is empty and nothing gets selected.
    UpdateButtons();
}

void CVariantsDlg::UpdateButtons() {
    ui_->buttonUnify->setEnabled(SelectedGroup(nullptr) >= 0);
}

// Gives the group of the first selected row, or -1 when nothing is selected or the index does not
// fit report_. On a group row `spelling` comes out empty, since that row has no kSpellingRole
// data; callers that need just the group pass null.
int CVariantsDlg::SelectedGroup(QString* spelling) const {
    const QList<QTreeWidgetItem*> selected = ui_->listGroups->selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    const int group = selected.first()->data(SpellingColumn, kGroupRole).toInt();
    if (spelling != nullptr) {
        *spelling = selected.first()->data(SpellingColumn, kSpellingRole).toString();
    }
    return group >= 0 && group < report_.groups.size() ? group : -1;
}

void CVariantsDlg::Unify() {
    QString target;
    const int index = SelectedGroup(&target);
    if (index < 0) {
        return;
    }
    // A copy, so the group stays the same while the dialogs below run their own event loops and
    // whatever happens to report_ meanwhile.
    const NotationGroup group = report_.groups[index];
    // Empty means the group's own row is selected, so the user picks the spelling. The choice is
    // not editable, which limits it to the spellings of this group.
    if (target.isEmpty()) {
        bool chosen = false;
        target = QInputDialog::getItem(this, QStringLiteral("統一"),
                                       QStringLiteral("統一する表記を選んでください:"),
                                       group.Texts(), 0, false, &chosen);
        if (!chosen || target.isEmpty()) {
            return;
        }
    }
    if (RunUnify(group, target)) {
        Fill();  // the unified group is gone, or holds only what the glossary keeps
    }
}

// Asks, unifies and says what it did; whether any file was written.
bool CVariantsDlg::RunUnify(const NotationGroup& group, const QString& target) {
    Reporter* reporter = services_.TheReporter();
    Glossary glossary;
    const GlossaryRead read = LoadGlossary(workFolder_, &glossary);
    // The plan depends on the glossary to know which spellings to keep, so an unreadable one ends
    // the action before any file is touched.
    if (!read.ok) {
        reporter->Error(GlossaryUnreadableText(workFolder_, read));
        return false;
    }
    const UnifyPlan plan = PlanUnify(workFolder_, {group}, target, glossary);
    if (plan.refusal != UnifyRefusal::None) {
        reporter->Error(UnifyRefusalText(plan));
        return false;
    }
    // Nothing to rewrite: the summary is told with an empty outcome, and the question is left out.
    if (plan.changed.isEmpty()) {
        reporter->Notice(UnifySummary(plan, ReplaceOutcome()));
        return false;
    }
    if (!reporter->ConfirmDefaultNo(UnifyQuestion(plan))) {
        return false;
    }
    const ReplaceOutcome outcome = ApplyUnify(workFolder_, plan, reporter);
    reporter->Notice(UnifySummary(plan, outcome));
    // A failed write counts as written too, since files before it may already have changed. The
    // caller then searches again instead of showing a list that may no longer match the files.
    const bool written =
        outcome.status == ReplaceStatus::Replaced || outcome.status == ReplaceStatus::WriteFailed;
    if (written) {
        unifiedLine_ = UnifiedStatusLine(plan);
    }
    return written;
}
