#pragma once

#include "Consistency.h"
#include "MemorySources.h"

#include <QString>

#include <memory>
#include <optional>

class TextSelection;

// The consistency check as the text selection dialog shows it: the open
// table as it is being edited, against the other data files of its edition
// as the newest translation memory holds them (the dialog never waits for a
// build, and never reads the other files itself).
class SelectionConsistency {
  public:
    // The open table of `edition` (a work folder, current while the dialog
    // runs), with the selection's states and notes.
    void Load(const QString& edition, const TextSelection& selection);
    // Takes the open table's texts and states again (after every edit, mark
    // or note), and the newest memory.
    void Refresh(const TextSelection& selection);
    // Another translated entry with the same original as the translated
    // entry `position` and a different text: first in the open file, then in
    // the edition's other files. None for an entry that is not translated.
    std::optional<TranslatedPlace> OtherPlace(const TextSelection& selection, int position) const;

  private:
    bool IsTranslated(const TextSelection& selection, int position) const;
    std::optional<TranslatedPlace> InOtherFiles(const QString& original, const QString& text) const;

    QString edition_;
    QString fileName_;
    ConsistencyIndex open_;
    std::shared_ptr<const MemoryBuild> memory_;
};

// "同じ原文に別の訳があります (file No.N)", as the tooltip lists it.
QString InconsistentText(const TranslatedPlace& other);
