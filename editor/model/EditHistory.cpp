#include "EditHistory.h"

void EditHistory::Record(EditStep step) {
    if (saved_ > static_cast<std::ptrdiff_t>(done_)) {
        saved_ = -1;  // the saved texts were undone and are now replaced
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
    return &steps_[done_];
}

const EditStep* EditHistory::Redo() {
    if (!CanRedo()) {
        return nullptr;
    }
    ++done_;
    return &steps_[done_ - 1];
}

qsizetype EditHistory::HeldUnits() const {
    qsizetype units = 0;
    for (const EditStep& step : steps_) {
        for (const TextChange& change : step) {
            units += change.before.size() + change.after.size();
        }
    }
    return units;
}
