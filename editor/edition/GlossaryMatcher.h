#pragma once

#include "Glossary.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

// Finds a glossary's terms in texts in one pass over each text, for all terms
// at once. In originals: case-folded; Latin-script terms only as whole words
// (with English plurals -s, -es, -ies), Japanese terms as plain substrings.

struct TermMatch {
    int term = 0;          // index into the glossary's Terms()
    qsizetype at = 0;      // UTF-16 offset in the text
    qsizetype length = 0;  // UTF-16 units
    // With FindInTranslation: which of the term's targets stands there; -1
    // for the source of a keep term.
    int target = -1;
};

class GlossaryMatcher {
  public:
    // Keeps a copy of the terms; build once per glossary, share across threads.
    explicit GlossaryMatcher(const Glossary& glossary);
    ~GlossaryMatcher();
    GlossaryMatcher(const GlossaryMatcher&) = delete;
    GlossaryMatcher& operator=(const GlossaryMatcher&) = delete;

    const Glossary& Terms() const;
    bool IsEmpty() const;

    // Every term whose source stands in `original`, in text order (a term
    // inside a longer one is reported too).
    QList<TermMatch> FindInOriginal(QStringView original) const;
    // Every translation the glossary names that stands in `translation`, by
    // the same rules and in text order: the targets of preferred and
    // forbidden terms and the sources of keep terms (which stay as they are).
    QList<TermMatch> FindInTranslation(QStringView translation) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
