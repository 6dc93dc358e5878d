#pragma once

#include "EntryStates.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

// One entry's text before and after a step, and its state record when the
// step sets that too.
struct TextChange {
    int position = 0;
    QString before;
    QString after;
    // Set for a step that changes the entry's state or note; `stateOnly`
    // when it leaves the text alone (the data file is not touched then).
    bool hasRecord = false;
    bool stateOnly = false;
    StateRecord recordBefore{};
    StateRecord recordAfter{};
};

// Whether every change of `step` leaves the texts alone.
bool IsStateOnly(const QList<TextChange>& step);
// Whether any change of `step` sets a state record.
bool SetsRecords(const QList<TextChange>& step);

// One undoable step: an edit (with or without replace-all), a paste, a revert,
// a restore, or a change of states and notes. It holds only the entries it set, so a history grows
// with the texts its steps changed, never with the size of the table.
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
    // Whether the texts are those of the saved point: the history stands there,
    // or only steps that change states and notes lie between.
    bool TextsAtSavedPoint() const;

    // Texts held by the history (before and after of every step, notes too), in units:
    // what the history costs beyond the table.
    qsizetype HeldUnits() const;

  private:
    // Whether steps_[from, to) all leave the texts alone.
    bool StateOnlyBetween(std::size_t from, std::size_t to) const;

    std::vector<EditStep> steps_;
    std::size_t done_ = 0;      // steps_[0, done_) are done, the rest undone
    std::ptrdiff_t saved_ = 0;  // done_ at the last save; -1 when unreachable
};
