#pragma once

#include "GlossaryMatcher.h"
#include "TextChecks.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

class Reporter;
class TextSelection;

// The glossary's checks as the text selection dialog shows them: the open
// table's texts as they are being edited, against the glossary of its work
// folder (the data file's folder), read once when the selection opens.
class SelectionGlossary {
  public:
    // Reads the glossary of the selection's work folder. A glossary that does
    // not read is told through `reporter`, with its line, and then nothing is
    // checked against it.
    void Load(const TextSelection& selection, Reporter& reporter);
    // The glossary's kinds of the current text of entry `position`; 0 when it
    // equals its original or there is no glossary. Checked again whenever the
    // text changed since it was last asked for.
    CheckKinds KindsOf(const TextSelection& selection, int position) const;
    // The terms read at Load; null without a glossary.
    const GlossaryMatcher* Matcher() const { return matcher_.get(); }

  private:
    std::shared_ptr<const GlossaryMatcher> matcher_;
    // By position: the text last checked and its kinds.
    mutable QHash<int, std::pair<QString, CheckKinds>> checked_;
};
