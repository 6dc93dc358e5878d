#include "EntryStateTexts.h"
#include "StateMerge.h"
#include "TextSelection.h"

#include <optional>

// The states and notes of an open selection: each change is an undo step of
// its own (or part of an edit's) and goes to the state file at once.

namespace {

// The record of `position` in `states` after setting the mark and/or note,
// worked out on a copy so the selection changes only through a step.
StateRecord RecordAfter(const EntryStates& states, int position, const QString& originalText,
                        std::optional<EntryMark> mark, std::optional<QString> note) {
    EntryStates scratch;
    if (const StateRecord* record = states.Find(position)) {
        scratch.Put(position, *record);
    }
    if (mark) {
        scratch.SetMark(position, *mark, originalText);
    }
    if (note) {
        scratch.SetNote(position, *note, originalText);
    }
    const StateRecord* after = scratch.Find(position);
    return after != nullptr ? *after : StateRecord{};
}

}  // namespace

EntryStatus TextSelection::Status(int position) const {
    if (!hasOriginal_ || position < 0 || position >= Count()) {
        return EntryStatus::Untranslated;
    }
    return states_.Status(position, current_.At(position).Text, original_.At(position).Text);
}

QString TextSelection::StateRefusal() const {
    if (stateRead_ == StateFileRead::Unreadable) {
        return StateLockedText(StateFileName());
    }
    if (!hasOriginal_) {
        return StateWithoutOriginalText();
    }
    return QString();
}

StateRecord TextSelection::RecordAt(int position) const {
    const StateRecord* record = states_.Find(position);
    return record != nullptr ? *record : StateRecord{};
}

void TextSelection::ReplayRecord(const TextChange& change, bool forward) {
    const StateRecord& from = forward ? change.recordBefore : change.recordAfter;
    const StateRecord& to = forward ? change.recordAfter : change.recordBefore;
    states_.Put(change.position, MergeRecord(from, to, RecordAt(change.position)));
}

// Another program may have written the state file since this selection read
// or wrote it: its records are merged in, never written over. Unchanged bytes
// need no parse.
QString TextSelection::WriteStates() {
    if (stateRead_ == StateFileRead::Unreadable) {
        return StateLockedText(StateFileName());
    }
    EntryStates theirs;
    QByteArray bytes;
    const StateFileRead found = ReadStateFileBytes(StateFileName(), bytes);
    if (found == StateFileRead::Unreadable) {
        return StateWriteFailedText(StateFileName());
    }
    // Written as nothing but an absent file: stateBytes_ is empty only then.
    if (found == StateFileRead::Read && !bytes.isEmpty() && bytes == stateBytes_) {
        theirs = statesBase_;
    } else if (found == StateFileRead::Read &&
               ParseStateFile(bytes, theirs) != StateFileRead::Read) {
        // A broken merge on disk: left as it is, and no change is taken from now on.
        stateRead_ = StateFileRead::Unreadable;
        return StateLockedText(StateFileName());
    }
    const EntryStates merged = MergeStates(statesBase_, states_, theirs);
    const QByteArray written = merged.IsEmpty() ? QByteArray() : SerializeStateFile(merged);
    if (!WriteStateFileBytes(StateFileName(), written)) {
        return StateWriteFailedText(StateFileName());
    }
    states_ = merged;
    statesBase_ = merged;
    stateBytes_ = written;
    return QString();
}

EditOutcome TextSelection::CommitRecord(int position, const StateRecord& after) {
    if (position < 0 || position >= Count() || !StateRefusal().isEmpty()) {
        return {};
    }
    const StateRecord before = RecordAt(position);
    if (after == before) {
        return {};
    }
    const QString& text = current_.At(position).Text;
    return Commit({TextChange{position, text, text, true, true, before, after}});
}

EditOutcome TextSelection::ToggleTranslated(int number) {
    const int position = number - 1;
    if (position < 0 || position >= Count() || !hasOriginal_) {
        return {};
    }
    const QString& originalText = original_.At(position).Text;
    const bool marked = RecordAt(position).mark == EntryMark::Translated &&
                        !states_.IsStale(position, originalText);
    const EntryMark mark = marked ? EntryMark::None : EntryMark::Translated;
    return CommitRecord(position, RecordAfter(states_, position, originalText, mark, {}));
}

EditOutcome TextSelection::ToggleReview(int number) {
    const int position = number - 1;
    if (position < 0 || position >= Count() || !hasOriginal_) {
        return {};
    }
    // Out of review, a translated mark stays; a changed original counts as
    // looked at again once the entry leaves review.
    const EntryMark held = RecordAt(position).mark;
    const EntryMark mark = Status(position) != EntryStatus::Review ? EntryMark::Review
                           : held == EntryMark::Review             ? EntryMark::None
                                                                   : held;
    return CommitRecord(position,
                        RecordAfter(states_, position, original_.At(position).Text, mark, {}));
}

EditOutcome TextSelection::SetNote(int number, const QString& note) {
    const int position = number - 1;
    if (position < 0 || position >= Count() || !hasOriginal_) {
        return {};
    }
    return CommitRecord(position,
                        RecordAfter(states_, position, original_.At(position).Text, {}, note));
}

StateRecord TextSelection::EditedRecord(int position, const EntryStateEdit& state) const {
    const StateRecord before = RecordAt(position);
    if (!StateRefusal().isEmpty()) {
        return before;
    }
    const QString& originalText = original_.At(position).Text;
    std::optional<EntryMark> mark;
    if (state.review != (Status(position) == EntryStatus::Review)) {
        mark = state.review                       ? EntryMark::Review
               : before.mark == EntryMark::Review ? EntryMark::None
                                                  : before.mark;
    }
    std::optional<QString> note;
    if (state.note != before.note) {
        note = state.note;
    }
    return RecordAfter(states_, position, originalText, mark, note);
}

EditOutcome TextSelection::ApplyEdit(int number, const QString& originalText,
                                     const QString& newText, bool replaceAll,
                                     const EntryStateEdit& state) {
    const int edited = number - 1;
    if (edited < 0 || edited >= Count()) {
        return {};
    }
    const StateRecord before = RecordAt(edited);
    const StateRecord after = EditedRecord(edited, state);
    if (after == before) {
        return ApplyEdit(number, originalText, newText, replaceAll);
    }
    EditOutcome refused;
    refused.refusal = UnstorableNotice(newText);
    if (!refused.refusal.isEmpty()) {
        return refused;
    }
    EditStep step = EditChanges(edited, originalText, newText, replaceAll);
    for (TextChange& change : step) {
        if (change.position == edited) {
            change.hasRecord = true;
            change.stateOnly = change.before == change.after && !replaceAll;
            change.recordBefore = before;
            change.recordAfter = after;
        }
    }
    return Commit(std::move(step));
}
