#pragma once

#include "Glossary.h"
#include "GlossaryMatcher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The glossary as the edit dialog shows it: the terms found in the entry's
// original, one row a term in the order they first stand, each with where it
// stands (to underline) and what Ctrl+Alt+1.. inserts.

struct TermSpan {
    qsizetype at = 0;  // UTF-16 offset in the original
    qsizetype length = 0;

    bool operator==(const TermSpan&) const = default;
};

struct ShownTerm {
    int term = 0;  // index into the glossary's Terms()
    GlossaryTerm entry;
    QList<TermSpan> spans;  // in text order
};

// The rows of the terms of `original`, in the order of their first place.
QList<ShownTerm> TermsFor(const GlossaryMatcher& matcher, QStringView original);

// Every place of every row, for the underlines.
QList<TermSpan> TermSpans(const QList<ShownTerm>& rows);

// One list line: "1  Ember Potion → エンバーポーション / ...  (note)"; a
// forbidden term says so, a term kept as it is too.
QString TermLine(int index, const ShownTerm& row);

// What inserting the row puts at the cursor: a preferred term's first
// translation, a kept term as the original spells it; nothing for a forbidden
// one (its translation is the one not to use).
QString TermInsertion(const ShownTerm& row, QStringView original);

// Adding a term from the edit dialog: the text selected in the original and
// the one selected in the translation.
struct TermAddition {
    bool saved = false;      // the glossary file now holds the term
    bool fileFault = false;  // the glossary file did not read or could not be written
    QString message;         // what happened, or why nothing did
    Glossary glossary;       // the glossary as it now stands (empty when unread)
};

// Puts `source` with `target` as a preferred term into the glossary of
// `workFolder` (a known preferred source, matched as the matcher matches it,
// whatever its case, gains the translation, keeping its note and other
// translations) and saves it. Nothing is written when either
// selection is empty or spans lines, or when the glossary file does not read.
TermAddition AddTermFromSelection(const QString& workFolder, const QString& source,
                                  const QString& target);

// "用語集を読み込めません (3行目): reason" for a glossary file that does not read.
QString UnreadableGlossaryText(const QString& path, const GlossaryRead& read);
