#include "TextSelection.h"

#include "AutosaveJournal.h"
#include "CaseFolding.h"
#include "DataFile.h"
#include "EntryStateTexts.h"
#include "Reporter.h"
#include "StorableText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Reads `path` into `table` when it opens; `present` tells whether it did.
// False only when the file opened but the reader rejected it. With `bytes`
// also keeps the bytes the table was read from.
bool ReadIfPresent(const QString& path, Reporter* owner, TextTable& table, bool& present,
                   QByteArray* bytes = nullptr) {
    QFile file(path);
    present = file.open(QIODevice::ReadOnly);
    if (!present) {
        return true;
    }
    const int read = ReadTextTable(owner, file, table);
    if (read != 0 && bytes != nullptr && file.seek(0)) {
        *bytes = file.readAll();
    }
    file.close();
    return read != 0;
}

// Copies `from` to `to` through a file beside `to` that replaces it only once
// complete: until then an older `to` stays whole.
bool CopyIntoPlace(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    QSaveFile target(to);
    if (source.error() != QFileDevice::NoError || !target.open(QIODevice::WriteOnly) ||
        target.write(bytes) != bytes.size() || !target.flush()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

}  // namespace

QString TextSelection::TitleFor(const QString& fileName) {
    return QStringLiteral("編集するテキストを選択(File:") + fileName + u')';
}

QString TextSelection::LowerCase(const QString& text) {
    return ::LowerCase(text);
}

OpenResult TextSelection::OpenSelection(const QString& fileName, Reporter* owner) {
    fileName_ = fileName;
    title_ = TitleFor(fileName);
    modified_ = false;
    history_ = EditHistory();
    canceled_ = TextTable();
    keepCanceled_ = false;
    canceledRestored_ = false;
    dumped_.clear();
    setAside_.clear();
    current_ = TextTable();
    original_ = TextTable();
    hasOriginal_ = false;
    states_ = EntryStates();
    stateRead_ = ReadStateFile(StateFileName(), states_, stateBytes_);
    statesBase_ = states_;
    dataBytes_.clear();
    conflicts_.Load(fileName_);

    // A data file that does not open is not an error: the table stays empty.
    bool dataPresent = false;
    if (!ReadIfPresent(fileName_, owner, current_, dataPresent, &dataBytes_)) {
        return OpenResult::Closed;
    }
    // The original file is read silently, with no owner for messages.
    if (!ReadIfPresent(fileName_ + QStringLiteral(".org"), nullptr, original_, hasOriginal_)) {
        return OpenResult::Closed;
    }
    if (hasOriginal_ && original_.Count() != current_.Count()) {
        return OpenResult::CountMismatch;
    }
    return OpenResult::Opened;
}

QString TextSelection::OriginalText(int position) const {
    return hasOriginal_ ? original_.At(position).Text : QString();
}

bool TextSelection::MatchesKeyword(int position, const QString& lowerKeyword) const {
    if (hasOriginal_ && ContainsLowered(original_.At(position).Text, lowerKeyword)) {
        return true;
    }
    return ContainsLowered(current_.At(position).Text, lowerKeyword);
}

QList<SelectionRow> TextSelection::BuildRows(const QString& keyword) const {
    QList<SelectionRow> rows;
    const int count = current_.Count();
    if (keyword.isEmpty()) {
        rows.reserve(count);
    }
    const QString lowerKeyword = LowerCase(keyword);
    for (int i = 0; i < count; ++i) {
        if (keyword.isEmpty() || MatchesKeyword(i, lowerKeyword)) {
            rows.append(SelectionRow{i + 1, OriginalText(i), current_.At(i).Text});
        }
    }
    return rows;
}

bool TextSelection::PushKeyword(QStringList& list, const QString& keyword) {
    if (keyword.isEmpty()) {
        return false;
    }
    if (list.isEmpty()) {
        list.append(QString());  // position 0 is always the empty keyword
    }
    list.insert(1, keyword);
    const QString lower = LowerCase(keyword);
    bool removed = false;
    for (qsizetype i = list.size() - 1; i >= 2; --i) {
        if (LowerCase(list[i]) == lower) {
            list.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

QStringList TextSelection::KeywordListFromHistory(const QStringList& history) {
    QStringList list{QString()};
    list += history;
    return list;
}

QStringList TextSelection::HistoryFromKeywordList(const QStringList& list) {
    return list.mid(1, kStoredKeywords);
}

QString TextSelection::StatusText(int count, int total, int top, int perPage) {
    const int64_t end = std::min<int64_t>(int64_t{top} + perPage, count);
    if (perPage < 1 || top >= end) {
        return QStringLiteral(" ItemCount: %1 / %2  View: ---").arg(count).arg(total);
    }
    return QStringLiteral(" ItemCount: %1 / %2  View: %3 - %4")
        .arg(count)
        .arg(total)
        .arg(int64_t{top} + 1)
        .arg(end);
}

std::optional<QString> TextSelection::MarkModified(const QString& title) {
    if (modified_) {
        return std::nullopt;
    }
    modified_ = true;
    title_ = title.left(kMaxTitleLength) + u'*';
    return title_;
}

QString TextSelection::UnstorableNotice(const QString& text) const {
    return UnstorableTextNotice(current_.Kind, text);
}

EditOutcome TextSelection::SetCurrentText(int position, const QString& text) {
    if (position < 0 || position >= current_.Count()) {
        return {};
    }
    EditOutcome refused;
    refused.refusal = UnstorableNotice(text);
    if (!refused.refusal.isEmpty()) {
        return refused;
    }
    return Commit({TextChange{position, current_.At(position).Text, text}});
}

EditOutcome TextSelection::SetTexts(const QList<QPair<int, QString>>& texts) {
    EditStep step;
    for (const auto& [position, text] : texts) {
        if (position < 0 || position >= current_.Count() || text == current_.At(position).Text) {
            continue;
        }
        EditOutcome refused;
        refused.refusal = UnstorableNotice(text);
        if (!refused.refusal.isEmpty()) {
            return refused;
        }
        step.append(TextChange{position, current_.At(position).Text, text});
    }
    if (step.isEmpty()) {
        return {};
    }
    return Commit(std::move(step));
}

// Applies a new step and records it. The step keeps only the entries it sets,
// sharing their texts with the table. A step that sets states is taken only
// once the state file holds them.
EditOutcome TextSelection::Commit(EditStep step) {
    EditOutcome outcome;
    outcome.positions.reserve(step.size());
    for (const TextChange& change : step) {
        current_.At(change.position).Text = change.after;
        if (change.hasRecord) {
            states_.Put(change.position, change.recordAfter);
        }
        outcome.positions.append(change.position);
    }
    if (SetsRecords(step)) {
        EditOutcome failed;
        failed.refusal = WriteStates();
        if (!failed.refusal.isEmpty()) {
            for (const TextChange& change : step) {
                current_.At(change.position).Text = change.before;
                if (change.hasRecord) {
                    states_.Put(change.position, change.recordBefore);
                }
            }
            return failed;
        }
    }
    const bool stateOnly = IsStateOnly(step);
    history_.Record(std::move(step));
    // States and notes never touch the data file: the texts stay saved.
    if (!stateOnly) {
        outcome.newTitle = MarkModified(title_);
    }
    return outcome;
}

EditOutcome TextSelection::Replay(const EditStep* step, bool forward) {
    EditOutcome outcome;
    if (step == nullptr) {
        return outcome;
    }
    outcome.positions.reserve(step->size());
    for (const TextChange& change : *step) {
        current_.At(change.position).Text = forward ? change.after : change.before;
        if (change.hasRecord) {
            ReplayRecord(change, forward);
        }
        outcome.positions.append(change.position);
    }
    // The records stay as the step left them; the next write that succeeds
    // takes them along.
    if (SetsRecords(*step)) {
        outcome.refusal = WriteStates();
    }
    outcome.newTitle = FollowSavedPoint();
    return outcome;
}

// The changed state follows the history: unchanged exactly at the saved point.
std::optional<QString> TextSelection::FollowSavedPoint() {
    if (!history_.TextsAtSavedPoint()) {
        return MarkModified(title_);
    }
    if (!modified_) {
        return std::nullopt;
    }
    modified_ = false;
    title_ = TitleFor(fileName_);
    return title_;
}

EditOutcome TextSelection::Undo() {
    return Replay(history_.Undo(), false);
}

EditOutcome TextSelection::Redo() {
    return Replay(history_.Redo(), true);
}

bool TextSelection::HasNewerCanceled() {
    canceled_ = TextTable();
    const QFileInfo canceled(CanceledFileName());
    const QFileInfo data(fileName_);
    if (!canceled.exists() || !data.exists() || canceled.lastModified() <= data.lastModified()) {
        return false;
    }
    bool present = false;
    if (!ReadIfPresent(CanceledFileName(), nullptr, canceled_, present) || !present ||
        canceled_.Count() != current_.Count()) {
        canceled_ = TextTable();
        return false;
    }
    keepCanceled_ = true;
    return true;
}

EditOutcome TextSelection::RestoreCanceled() {
    if (canceled_.Count() != current_.Count()) {
        return {};
    }
    const TextTable kept = std::exchange(canceled_, TextTable());
    keepCanceled_ = false;
    canceledRestored_ = true;
    return RestoreTexts(kept);
}

EditOutcome TextSelection::RestoreTexts(const TextTable& kept) {
    if (kept.Count() != current_.Count()) {
        return {};
    }
    EditStep step;
    for (int i = 0; i < current_.Count(); ++i) {
        const QString& text = kept.At(i).Text;
        if (text != current_.At(i).Text) {
            step.append(TextChange{i, current_.At(i).Text, text});
        }
    }
    if (step.isEmpty()) {
        return {};
    }
    return Commit(std::move(step));
}

EditOutcome TextSelection::ApplyEdit(int number, const QString& originalText,
                                     const QString& newText, bool replaceAll) {
    const int edited = number - 1;
    if (edited < 0 || edited >= current_.Count()) {
        return {};
    }
    if (!replaceAll && newText == current_.At(edited).Text) {
        return {};
    }
    // Text the file cannot store never enters the table, so Save and Cancel
    // always have somewhere to put the work.
    EditOutcome refused;
    refused.refusal = UnstorableNotice(newText);
    if (!refused.refusal.isEmpty()) {
        return refused;
    }
    if (!replaceAll || originalText.isEmpty()) {
        return SetCurrentText(edited, newText);
    }
    return Commit(EditChanges(edited, originalText, newText, replaceAll));
}

EditStep TextSelection::EditChanges(int edited, const QString& originalText, const QString& newText,
                                    bool replaceAll) const {
    // An empty original wording is shared by many unrelated entries: spreading
    // over it would rewrite all of them with one click, so it changes the
    // edited entry alone.
    const bool spread = replaceAll && !originalText.isEmpty();
    EditStep step;
    for (int j = 0; j < current_.Count(); ++j) {
        if (j == edited ||
            (spread && j < original_.Count() && original_.At(j).Text == originalText)) {
            step.append(TextChange{j, current_.At(j).Text, newText});
        }
    }
    return step;
}

EditOutcome TextSelection::RevertEntry(int number, const QString& originalText) {
    return SetCurrentText(number - 1, originalText);
}

EditOutcome TextSelection::PasteEntry(int number, const QString& text) {
    return SetCurrentText(number - 1, text);
}

SaveOutcome TextSelection::SaveSelection(Reporter* asker) {
    // A resolution that keeps the text as it is still needs a save: the
    // conflict leaves its file only once the data file holding it is written.
    if (!modified_ && !conflicts_.HasHeld()) {
        return {SaveResult::NothingToSave, DumpResult::NotNeeded};
    }
    // Another program's texts are replaced only after a Yes.
    if (const std::optional<int> changed = ChangedOnDisk();
        changed && (asker == nullptr || !asker->ConfirmDefaultNo(OverwriteQuestion(*changed)))) {
        return {SaveResult::Declined, DumpResult::NotNeeded};
    }
    // The new backup replaces the old one only once complete. A failed copy
    // does not stop the save.
    CopyIntoPlace(fileName_, BackupFileName());
    // Bytes that would no longer open as this table must not replace the data
    // file; the changes go to the canceled file instead.
    if (TableReadsBack(current_) && SaveTextTableFile(fileName_, current_)) {
        dataBytes_ = AutosaveJournal::BytesOf(current_);
        history_.MarkSaved();
        modified_ = false;
        title_ = TitleFor(fileName_);
        SaveOutcome saved{SaveResult::Saved, DumpResult::NotNeeded};
        saved.conflictsResolved = conflicts_.Settle(current_, saved.conflictProblem);
        return saved;
    }
    // The data file keeps its old bytes; the changes must not be lost with it.
    return {SaveResult::CreateFailed, DumpCanceled()};
}

DumpResult TextSelection::DumpCanceled() {
    if (!modified_) {
        return DumpResult::NotNeeded;
    }
    // Work offered back and declined stays where it is. Later dumps of this
    // opening replace its first one.
    if (dumped_.isEmpty()) {
        dumped_ = CanceledTarget();
    }
    if (SaveTextTableFile(dumped_, current_)) {
        return DumpResult::Written;
    }
    UndoSetAside();
    return DumpResult::WriteFailed;
}

QString TextSelection::SaveFailedText(const SaveOutcome& outcome) const {
    QString text = QStringLiteral("保存に失敗しました");
    if (outcome.dump == DumpResult::Written) {
        text += QStringLiteral("\n変更内容は ") + DumpedFileName() +
                QStringLiteral(" に書き出しました");
    } else if (outcome.dump == DumpResult::WriteFailed) {
        text += QStringLiteral("\n変更内容を ") + DumpedFileName() +
                QStringLiteral(" に書き出すこともできませんでした");
    }
    return text;
}

QString TextSelection::DumpFailedText() const {
    return QStringLiteral("変更内容を ") + DumpedFileName() +
           QStringLiteral(" に書き出せませんでした");
}
