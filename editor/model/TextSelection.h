#pragma once

// The model layer: the window-free logic the dialogs drive (text selection,
// editions, set-up, size check, program folder). A dialog's rules go here, with
// table tests; the dialog in ui stays a thin view over them.

#include "EditHistory.h"
#include "EntryStates.h"
#include "SelectionConflicts.h"
#include "StateFile.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Reporter;

// One line of the text selection list. `Number` is the 1-based position of the
// row's entry; every operation on a row goes through it, never through the
// row's place in the (possibly filtered) list.
struct SelectionRow {
    int Number = 0;
    QString OriginalText;  // empty without an original file
    QString CurrentText;
};

// What the edit dialog hands back beside the text: the note and whether the
// entry is to be looked at again.
struct EntryStateEdit {
    QString note;
    bool review = false;
};

enum class OpenResult { Opened, Closed, CountMismatch };
// Declined: the data file changed on disk since it was read or saved, and
// overwriting it was not confirmed; nothing was written.
enum class SaveResult { Saved, NothingToSave, CreateFailed, Declined };

// What became of the unsaved changes when the canceled file was due.
enum class DumpResult {
    NotNeeded,    // nothing was changed, no file written
    Written,      // the changed table is in CanceledFileName()
    WriteFailed,  // the canceled file could not be written: the changes are lost
};

// Result of a Save. When the data file could not be written the changes go to
// the canceled file instead, and `dump` tells whether that worked.
struct SaveOutcome {
    SaveResult result = SaveResult::NothingToSave;
    DumpResult dump = DumpResult::NotNeeded;  // only set with CreateFailed
    // With Saved: the conflicts the save resolved, and why held ones could not
    // leave the conflict file (empty when nothing went wrong).
    int conflictsResolved = 0;
    QString conflictProblem{};
};

// Result of an edit, a revert, a paste, an undo or a redo.
struct EditOutcome {
    QList<int> positions;             // 0-based entries whose current text was set, ascending
    std::optional<QString> newTitle;  // set when the title changes either way
    // Set when the data file's layout cannot store the new text: then nothing
    // changed, and this is the notice for the user (UnstorableTextNotice).
    QString refusal;
};

// The window-free state of one open text selection dialog: the data file's
// table, its original file's table paired by position, the search filter, the
// keyword list and the Save / Cancel file sequences. File names are relative to
// the current directory, which the caller keeps at the work folder meanwhile.
class TextSelection {
  public:
    static constexpr int kMaxKeywordLength = 1023;  // the combo box's text buffer
    static constexpr int kMaxTitleLength = 255;     // the window title as read back
    static constexpr int kStoredKeywords = 20;      // keywords kept in SearchHistory

    // "編集するテキストを選択(File:%s)": the dialog's title before any change.
    static QString TitleFor(const QString& fileName);

    // Reads `fileName` (reporting an unreadable data file to `owner`, null =
    // silent) and `fileName`.org (silently). A missing data file leaves an empty
    // table; a missing original file leaves HasOriginal() false.
    OpenResult OpenSelection(const QString& fileName, Reporter* owner);

    // The rows to show, in table order: all of them for an empty keyword, else
    // those whose original or current text contains the keyword ignoring case.
    QList<SelectionRow> BuildRows(const QString& keyword) const;

    // Whether entry `position` holds `lowerKeyword` (already lower-cased with
    // LowerCase) in its original or current text, after lower-casing those.
    bool MatchesKeyword(int position, const QString& lowerKeyword) const;

    // Sets the current text of `number` (1-based) to `newText`; with
    // `replaceAll` also of every entry whose original text equals
    // `originalText` exactly. An empty `originalText` changes the edited entry
    // alone. With replaceAll off and the text unchanged nothing happens.
    EditOutcome ApplyEdit(int number, const QString& originalText, const QString& newText,
                          bool replaceAll);
    // The same, and the edited entry's note and review state as the edit
    // dialog gives them, all as one undo step. States are left alone while
    // StateRefusal() says why they cannot change.
    EditOutcome ApplyEdit(int number, const QString& originalText, const QString& newText,
                          bool replaceAll, const EntryStateEdit& state);
    // Sets the current text of `number` to the row's original text.
    EditOutcome RevertEntry(int number, const QString& originalText);
    // Sets the current text of `number` to `text`.
    EditOutcome PasteEntry(int number, const QString& text);
    // Sets the texts of several entries (0-based positions, each with its new
    // text) as one undo step, leaving out those that already hold it.
    EditOutcome SetTexts(const QList<QPair<int, QString>>& texts);
    // The four above refuse a text the data file cannot store (a TaggedRun
    // file keeps units up to 0x00FF only): the table never holds a change that
    // Save or Cancel could not write. UnstorableNotice tells beforehand.
    QString UnstorableNotice(const QString& text) const;
    DataFileKind Kind() const { return current_.Kind; }

    // States and notes, read from the state file beside the data file when
    // the selection opens and written back at once on every change (never the
    // data file, so Cancel keeps them). A state file that could not be read is
    // never written over: its records stay out and no change is taken. Each
    // write first merges what another program wrote meanwhile (MergeStates,
    // against what this selection last read or wrote), and the selection then
    // holds the merged records.
    StateFileRead StateRead() const { return stateRead_; }
    const EntryStates& States() const { return states_; }
    QString StateFileName() const { return StateFilePathOf(fileName_); }
    // Untranslated, translated or review; Untranslated without an original file.
    EntryStatus Status(int position) const;
    QString Note(int position) const { return states_.Note(position); }
    // Why states and notes cannot change now: no original file to judge
    // against, or an unreadable state file. Empty when they can.
    QString StateRefusal() const;
    // Marks entry `number` translated as it is, or takes the mark away.
    EditOutcome ToggleTranslated(int number);
    // Marks entry `number` for review, or (when it is in review, also for a
    // changed original) takes it out of review.
    EditOutcome ToggleReview(int number);
    // Sets the note of `number`; an empty note clears it.
    EditOutcome SetNote(int number, const QString& note);

    // The conflicts a merge left beside the data file, read at opening. A
    // conflict file that does not read leaves none (ReadResult() tells).
    const SelectionConflicts& Conflicts() const { return conflicts_; }
    // Entry `number` (1-based) is resolved with `chosen`: held until a save
    // writes the data file with that text, then taken out of the conflict file.
    void HoldResolution(int number, const QString& chosen) { conflicts_.Hold(number - 1, chosen); }

    // One step back or forward in the edit history: the texts of every entry
    // the step set go back to what they were before it (Undo) or after it
    // (Redo). Reaching the point of the last save or opening clears the
    // changed state and the title's "*"; leaving it sets them again.
    EditOutcome Undo();
    EditOutcome Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    const EditHistory& History() const { return history_; }

    // Whether the canceled file is newer than the data file and reads as a
    // table of as many entries as the open one: the changes a Cancel kept
    // that can be offered back. Keeps what it read for RestoreCanceled. An
    // older canceled file (a bulk operation rewrote the data file after the
    // Cancel) is not offered: restoring it would undo that operation's texts.
    // DumpCanceled keeps it instead.
    bool HasNewerCanceled();
    // Makes the canceled file's texts the current texts, as one undoable step
    // that marks the selection changed. Touches no file.
    EditOutcome RestoreCanceled();
    // The same for the texts of any table of as many entries (a journal's).
    EditOutcome RestoreTexts(const TextTable& kept);

    // Marks the selection changed. On the first call returns `title` (at most
    // 255 units of it) with "*" appended; later calls return nothing.
    std::optional<QString> MarkModified(const QString& title);

    // Save button. Without changes (texts, or resolutions held) touches no
    // file. When the data file's bytes are no longer those this selection read
    // or last saved (another program wrote it), `asker` is asked
    // OverwriteQuestion first (default No); No, or no asker, writes nothing
    // (Declined). Otherwise copies the data file to its backup file, then
    // writes the table beside the data file and replaces it only when
    // complete. If that fails the data file keeps its old
    // bytes and the changes go to the canceled file (see SaveOutcome::dump).
    // After a save the selection counts as unchanged and Title() loses its "*";
    // the history stays, so an undo marks it changed again. Held resolutions
    // whose entries the saved file holds as chosen then leave the conflict file.
    SaveOutcome SaveSelection(Reporter* asker = nullptr);
    // Every other way out: with changes writes the table to the canceled file.
    // A canceled file that was offered back and not restored is never
    // replaced: the table then goes to CanceledFileName() + ".<time stamp>".
    // One that was not offered (older than the data file) and holds texts the
    // data file does not is moved to that name first (SetAsideCanceled()).
    // DumpedFileName() tells which file was (or was to be) written.
    DumpResult DumpCanceled();
    QString DumpedFileName() const { return dumped_.isEmpty() ? CanceledFileName() : dumped_; }
    // Where DumpCanceled moved an earlier canceled file; empty when it did not.
    const QString& SetAsideCanceled() const { return setAside_; }
    // "以前キャンセルした変更は <SetAsideCanceled()> に移して残しました".
    QString SetAsideText() const;

    // The entries whose text (or key) differs between the data file on disk
    // and the bytes this selection read or last saved; nullopt when the bytes
    // are the same. A file gone or no longer readable counts every entry.
    std::optional<int> ChangedOnDisk() const;
    // "このファイルは開いた後にほかのプログラムで変更されました（N件のテキスト）。
    // 上書きしますか？", then the data file's name.
    QString OverwriteQuestion(int changed) const;

    // The text for the message box after a failed Save: "保存に失敗しました",
    // followed by a line telling where the changes went.
    QString SaveFailedText(const SaveOutcome& outcome) const;
    // The text for the message box when Cancel could not write the canceled file.
    QString DumpFailedText() const;

    // The status line: " ItemCount: %d / %d  View: %d - %d", or "View: ---"
    // when no row is in view. `top` is 0-based, `perPage` the rows that fit.
    static QString StatusText(int count, int total, int top, int perPage);

    // The keyword list behind the search box: position 0 is always "".
    // Inserts `keyword` (non-empty, as typed) at position 1 and removes every
    // later entry equal to it ignoring case. Returns whether one was removed.
    static bool PushKeyword(QStringList& list, const QString& keyword);
    // "" followed by the stored history: the list when the dialog opens.
    static QStringList KeywordListFromHistory(const QStringList& history);
    // Positions 1 to 20 of the keyword list: what goes back to SearchHistory.
    static QStringList HistoryFromKeywordList(const QStringList& list);

    // The simple Unicode lower-case mapping of every character (U+0130 to "i",
    // pairs as the character they make), unit for unit, as the search uses it.
    static QString LowerCase(const QString& text);

    const QString& FileName() const { return fileName_; }
    QString BackupFileName() const { return fileName_ + QStringLiteral(".bak"); }
    QString CanceledFileName() const { return fileName_ + QStringLiteral(".canceled"); }
    bool HasOriginal() const { return hasOriginal_; }
    bool Modified() const { return modified_; }
    // The title as it should read now: TitleFor(FileName()), "*" once modified.
    const QString& Title() const { return title_; }

    int Count() const { return current_.Count(); }
    QString OriginalText(int position) const;  // empty without an original file
    const QString& CurrentText(int position) const { return current_.At(position).Text; }
    const TextTable& CurrentTable() const { return current_; }
    const TextTable& OriginalTable() const { return original_; }

  private:
    EditOutcome SetCurrentText(int position, const QString& text);
    EditOutcome Commit(EditStep step);
    EditOutcome Replay(const EditStep* step, bool forward);
    // The changes of an edit: the edited entry, and with replace-all every
    // entry of the same original text.
    EditStep EditChanges(int edited, const QString& originalText, const QString& newText,
                         bool replaceAll) const;
    // A step that sets the record of `position` to `after`; nothing when that
    // is no change or states cannot change.
    EditOutcome CommitRecord(int position, const StateRecord& after);
    StateRecord RecordAt(int position) const;
    // Takes a step's record change back or forward: only the parts the step
    // changed, so what another program wrote since stays.
    void ReplayRecord(const TextChange& change, bool forward);
    // The record of `position` after the edit dialog's note and review box.
    StateRecord EditedRecord(int position, const EntryStateEdit& state) const;
    // Merges the state file on disk into the records and writes them; the
    // refusal to show when that failed, empty when it worked.
    QString WriteStates();
    // What DumpCanceled writes to, moving a canceled file aside when needed.
    QString CanceledTarget();
    bool CanceledHoldsOwnWork() const;
    void UndoSetAside();
    std::optional<QString> FollowSavedPoint();

    QString fileName_;
    QString title_;
    TextTable current_;
    TextTable original_;
    bool hasOriginal_ = false;
    bool modified_ = false;
    EditHistory history_;
    TextTable canceled_;  // read by HasNewerCanceled
    EntryStates states_;
    StateFileRead stateRead_ = StateFileRead::Absent;
    SelectionConflicts conflicts_;
    // The state file as this selection last read or wrote it: the base of the
    // merge, and its bytes to see at once that nobody else wrote it.
    EntryStates statesBase_;
    QByteArray stateBytes_;
    // The data file's bytes as read at opening or last saved; empty when
    // there was none.
    QByteArray dataBytes_;
    // A newer canceled file was found at opening and its texts are not in the
    // table: it holds work nothing else holds.
    bool keepCanceled_ = false;
    bool canceledRestored_ = false;  // its texts are in the table
    QString dumped_;                 // the file DumpCanceled wrote last, or tried to
    QString setAside_;               // where an earlier canceled file went
};
