/*
 * Keeps the done and undone steps in one vector, split at `done_`, with the saved point as a
 * position in the same vector. Undo and Redo only move the split and hand out the step crossed;
 * applying its texts is left to the caller.
 */
#include "EditHistory.h"

#include <algorithm>

bool IsStateOnly(const QList<TextChange>& step) {
    return std::all_of(step.cbegin(), step.cend(),
                       [](const TextChange& change) { return change.stateOnly; });
}

bool SetsRecords(const QList<TextChange>& step) {
    return std::any_of(step.cbegin(), step.cend(),
                       [](const TextChange& change) { return change.hasRecord; });
}

void EditHistory::Record(EditStep step) {
    const auto done = static_cast<std::ptrdiff_t>(done_);
    // Must run before the resize, which removes the steps it inspects. Saved at 3 and undone to 1,
    // steps 1 and 2 are checked: if both are state-only the saved point moves to 1, otherwise it
    // becomes -1.
    if (saved_ > done) {
        // The undone steps are dropped: when they changed texts, the saved
        // texts are gone for good; when only states, the texts are still saved.
        saved_ = StateOnlyBetween(done_, static_cast<std::size_t>(saved_)) ? done : -1;
    }
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    done_ = steps_.size();
}

const EditStep* EditHistory::Undo() {
    if (!CanUndo()) {
        return nullptr;
    }
    --done_;
    // The pointer refers into `steps_`, so it must not be kept past the next Record, which may
    // drop or move the steps.
    return &steps_[done_];
}

const EditStep* EditHistory::Redo() {
    if (!CanRedo()) {
        return nullptr;
    }
    ++done_;
    return &steps_[done_ - 1];
}

bool EditHistory::StateOnlyBetween(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to && i < steps_.size(); ++i) {
        if (!IsStateOnly(steps_[i])) {
            return false;
        }
    }
    return true;
}

bool EditHistory::TextsAtSavedPoint() const {
    if (saved_ < 0) {
        return false;
    }
    const auto saved = static_cast<std::size_t>(saved_);
    // The saved point can lie on either side of `done_`, after an undo or after new steps, so the
    // two are put in order first.
    return StateOnlyBetween(std::min(saved, done_), std::max(saved, done_));
}

qsizetype EditHistory::HeldUnits() const {
    qsizetype units = 0;
    for (const EditStep& step : steps_) {
        for (const TextChange& change : step) {
            units += change.before.size() + change.after.size() + change.recordBefore.note.size() +
                     change.recordAfter.note.size();
        }
    }
    return units;
}
