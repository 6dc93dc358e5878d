/*
 * Feeds the list with one table row per SelectionRow and works out, when the view asks, how each
 * row is marked: bold font, sign and tooltip. data() answers plain text from rows_ and passes the
 * marker roles to MarkerData(), which combines the selection with the consistency, overflow and
 * glossary checks that are set. Nothing derived is stored, so a caller that changes the selection
 * or a checker must call RefreshMarkers() or RefreshAllMarkers() before the view asks again.
 * Entries are addressed by 0-based position and rows carry a 1-based Number; RowOfEntry() joins
 * the two and needs the rows in ascending Number order.
 */
#include "SelectionTableModel.h"

#include "OverflowCheck.h"
#include "RowFilter.h"
#include "SelectionConsistency.h"
#include "SelectionGlossary.h"
#include "SelectionOverflow.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

#include <algorithm>

namespace {
// A cell shows one line: each line break (CR LF, lone CR, lone LF) becomes
// this sign, and the tooltip shows the text as it is.
constexpr QChar kLineBreakSign(0x23CE);

// Text without a line break is returned as it is, which shares the string instead of building a
// new one.
QString OneLine(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) {
        return text;
    }
    QString shown = text;
    // The pair has to go first. "a\r\nb" becomes one sign here; after the single replacements
    // below it would have become two.
    shown.replace(QStringLiteral("\r\n"), QString(kLineBreakSign));
    shown.replace(u'\r', kLineBreakSign);
    shown.replace(u'\n', kLineBreakSign);
    return shown;
}
}  // namespace

SelectionTableModel::SelectionTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// A valid parent means a cell, and cells of a table have no children, so the count below one is 0.
// Item models are expected to answer this way, as columnCount() does too.
int SelectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SelectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SelectionTableModel::data(const QModelIndex& index, int role) const {
    // Rejects an index of another model or one outside the current rows, so rows_ can be indexed
    // below without a further check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const SelectionRow& row = rows_[index.row()];
    // The tooltip of "No." is a marker, while the other columns keep their text as tooltip.
    // Without a selection this branch is skipped, and the font and sign roles fall through to the
    // empty answer at the end.
    if (selection_ != nullptr && (role == Qt::FontRole || role == Qt::DecorationRole ||
                                  (role == Qt::ToolTipRole && index.column() == NumberColumn))) {
        return MarkerData(row, index.column(), role);
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case NumberColumn:
                return role == Qt::DisplayRole ? QVariant(QString::number(row.Number)) : QVariant();
            case OriginalColumn:
                return role == Qt::DisplayRole ? OneLine(row.OriginalText) : row.OriginalText;
            case CurrentColumn:
                return role == Qt::DisplayRole ? OneLine(row.CurrentText) : row.CurrentText;
            default:
                return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal =
            index.column() == NumberColumn ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant SelectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range check also guards the index into kHeadings below.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        static const char* const kHeadings[ColumnCount] = {"", "No.", "Original", "Current"};
        return QString::fromLatin1(kHeadings[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = section == NumberColumn ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return QVariant();
}

// Cells are not editable in place: a new text comes in through SetCurrentText().
Qt::ItemFlags SelectionTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// `rows` must be sorted by ascending Number, since RowOfEntry() searches by halves. The reset
// invalidates every index the view holds, so a caller that wants a row selected has to select it
// again afterwards.
void SelectionTableModel::SetRows(QList<SelectionRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Finds the first row whose Number is not below the wanted one, then checks for an exact match.
// With rows numbered 2, 5 and 9, position 4 wants number 5 and gives row 1; position 5 wants 6,
// lands on 9 and gives -1.
int SelectionTableModel::RowOfEntry(int position) const {
    const int number = position + 1;
    const auto found =
        std::lower_bound(rows_.cbegin(), rows_.cend(), number,
                         [](const SelectionRow& row, int wanted) { return row.Number < wanted; });
    if (found == rows_.cend() || found->Number != number) {
        return -1;
    }
    return static_cast<int>(found - rows_.cbegin());
}

// Changes the model's own copy of the text; the selection is left alone. The signal names the text
// roles, not the font or the sign, so the markers need RefreshMarkers() as well.
void SelectionTableModel::SetCurrentText(int position, const QString& text) {
    const int row = RowOfEntry(position);
    if (row < 0) {
        return;
    }
    rows_[row].CurrentText = text;
    const QModelIndex cell = index(row, CurrentColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}

// Keeps the pointer without owning it, so the selection must outlive its use here or be replaced
// by null. The reset makes the view ask again for every font and sign.
void SelectionTableModel::SetSelection(const TextSelection* selection) {
    beginResetModel();
    selection_ = selection;
    // The four icons are fetched together on the first call, so one of them being null stands for
    // all.
    if (problemIcon_.isNull()) {
        const QStyle* style = QApplication::style();
        conflictIcon_ = style->standardIcon(QStyle::SP_MessageBoxCritical);
        problemIcon_ = style->standardIcon(QStyle::SP_MessageBoxWarning);
        reviewIcon_ = style->standardIcon(QStyle::SP_MessageBoxQuestion);
        translatedIcon_ = style->standardIcon(QStyle::SP_DialogApplyButton);
    }
    endResetModel();
}

void SelectionTableModel::RefreshMarkers(int position) {
    const int row = RowOfEntry(position);
    if (row >= 0) {
        // The range spans the whole row because the bold font applies to each column, though the
        // sign sits in "No." alone.
        emit dataChanged(index(row, BlankColumn), index(row, CurrentColumn),
                         {Qt::FontRole, Qt::DecorationRole, Qt::ToolTipRole});
    }
}

void SelectionTableModel::RefreshAllMarkers() {
    // With no rows the last row would be -1 and the range would end in an invalid index.
    if (!rows_.isEmpty()) {
        emit dataChanged(index(0, BlankColumn),
                         index(static_cast<int>(rows_.size()) - 1, CurrentColumn),
                         {Qt::FontRole, Qt::DecorationRole, Qt::ToolTipRole});
    }
}

// Needs selection_ to be set, which data() checks before it calls. The three checkers may each be
// null and then add nothing.
QVariant SelectionTableModel::MarkerData(const SelectionRow& row, int column, int role) const {
    const int position = row.Number - 1;
    // Rows and selection are set by separate calls, so a row's number can lie outside the
    // selection; such a row gets no markers.
    if (position < 0 || position >= selection_->Count()) {
        return QVariant();
    }
    // Answered first because the font depends on the change alone and needs none of the checks
    // below.
    if (role == Qt::FontRole) {
        if (ChangeOf(*selection_, position) != EntryChange::Changed) {
            return QVariant();
        }
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The kinds are bit flags, so the glossary's findings join the text's own and come out in one
    // list in StateToolTip().
    const CheckKinds problems =
        ProblemsOf(*selection_, position) |
        (glossary_ != nullptr ? glossary_->KindsOf(*selection_, position) : 0);
    const std::optional<TranslatedPlace> other =
        consistency_ != nullptr ? consistency_->OtherPlace(*selection_, position) : std::nullopt;
    const QString overflow =
        overflow_ != nullptr ? overflow_->DetailOf(*selection_, position) : QString();
    if (role == Qt::DecorationRole) {
        const bool hasProblems = problems != 0 || other.has_value() || !overflow.isEmpty();
        return column == NumberColumn ? StateIcon(position, hasProblems) : QVariant();
    }
    // The tooltip is built in reading order: conflict, state with note and problems, disagreeing
    // translation, overflow. The last two are added to a tip that already has text; an entry with
    // neither original nor conflict gets no tooltip at all.
    QString tip = StateToolTip(position, problems);
    if (const QString conflict = ConflictToolTip(position); !conflict.isEmpty()) {
        tip = tip.isEmpty() ? conflict : conflict + QLatin1Char('\n') + tip;
    }
    if (other && !tip.isEmpty()) {
        tip += QLatin1Char('\n') + InconsistentText(*other);
    }
    if (!overflow.isEmpty() && !tip.isEmpty()) {
        tip += QLatin1Char('\n') + OverflowProblemText(overflow);
    }
    return tip.isEmpty() ? QVariant() : QVariant(tip);
}

// A conflict wins: the entry holds only one side's text until it is resolved.
// Then the problem sign; a changed text needs no sign to be seen translated.
QVariant SelectionTableModel::StateIcon(int position, bool hasProblems) const {
    if (selection_->Conflicts().Has(position)) {
        return conflictIcon_;
    }
    if (hasProblems) {
        return problemIcon_;
    }
    const EntryChange change = ChangeOf(*selection_, position);
    // Checked after conflict and problem, so an entry without an original can still show either of
    // those signs, but no state sign.
    if (change == EntryChange::NoOriginal) {
        return QVariant();
    }
    switch (selection_->Status(position)) {
        case EntryStatus::Review:
            return reviewIcon_;
        case EntryStatus::Translated:
            return change == EntryChange::Unchanged ? QVariant(translatedIcon_) : QVariant();
        case EntryStatus::Untranslated:
            break;
    }
    return QVariant();
}

// The tooltip of "No.": whether the text changed, the state a mark or a
// changed original gives it, the note, then each problem on a line.
QString SelectionTableModel::StateToolTip(int position, CheckKinds problems) const {
    const EntryChange change = ChangeOf(*selection_, position);
    if (change == EntryChange::NoOriginal) {
        return QString();
    }
    // This first line is there for every entry that has an original, so the tip is not empty and
    // MarkerData() can add its own lines to it.
    QStringList lines{change == EntryChange::Changed ? QStringLiteral("変更済み")
                                                     : QStringLiteral("未変更")};
    const EntryStatus status = selection_->Status(position);
    if (status == EntryStatus::Review) {
        // Review has two causes: a mark, or an original that is no longer the one the state
        // belongs to. The present original is passed in to tell them apart.
        const bool stale =
            selection_->States().IsStale(position, selection_->OriginalText(position));
        lines.append(stale ? QStringLiteral("要確認（原文が変わりました）")
                           : QStringLiteral("要確認"));
    } else if (status == EntryStatus::Translated && change == EntryChange::Unchanged) {
        lines.append(QStringLiteral("翻訳済み（原文のまま）"));
    }
    const QString note = selection_->Note(position);
    if (!note.isEmpty()) {
        lines.append(QStringLiteral("メモ: ") + note);
    }
    lines.append(CheckKindTexts(problems));
    return lines.join(QLatin1Char('\n'));
}

// The other side's text in one line, or that the resolution waits for a save.
QString SelectionTableModel::ConflictToolTip(int position) const {
    const EntryConflict* conflict = selection_->Conflicts().Of(position);
    if (conflict == nullptr) {
        return QString();
    }
    // A held conflict is still found by Of(), so this test must come before the other side's text
    // is offered as if it were open.
    if (selection_->Conflicts().IsHeld(position)) {
        return QStringLiteral("競合: 解決済み（保存すると確定します）");
    }
    return QStringLiteral("競合: 相手の訳「%1」").arg(OneLine(conflict->theirs));
}
