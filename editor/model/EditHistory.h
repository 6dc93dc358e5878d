#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

// One entry's text before and after a step.
struct TextChange {
    int position = 0;
    QString before;
    QString after;
};

// One undoable step: an edit (with or without replace-all), a paste, a revert
// or a restore. It holds only the entries it set, so a history grows with the
// texts its steps changed, never with the size of the table.
using EditStep = QList<TextChange>;

// The steps done since the table was opened, in order, and the steps undone
// that can still be redone. It also remembers where in the history the texts
// were last saved (or opened), so the table counts as changed exactly while
// the history stands somewhere else.
class EditHistory {
  public:
    // Appends a done step. Drops the steps that could have been redone; when
    // the saved point was among them it can no longer be reached.
    void Record(EditStep step);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The step to undo (its `before` texts go back) or to redo (its `after`
    // texts go back), moving the history by one; null when there is none.
    const EditStep* Undo();
    const EditStep* Redo();

    // The current texts are what the data file holds now.
    void MarkSaved() { saved_ = static_cast<std::ptrdiff_t>(done_); }
    bool AtSavedPoint() const { return saved_ == static_cast<std::ptrdiff_t>(done_); }

    // Texts held by the history (before and after of every step), in units:
    // what the history costs beyond the table.
    qsizetype HeldUnits() const;

  private:
    std::vector<EditStep> steps_;
    std::size_t done_ = 0;      // steps_[0, done_) are done, the rest undone
    std::ptrdiff_t saved_ = 0;  // done_ at the last save; -1 when unreachable
};
