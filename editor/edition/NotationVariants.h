#pragma once

#include "EditionReplace.h"
#include "NotationWords.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class Glossary;
class Reporter;

// The notation report (表記ゆれ) over a work folder: the words of the
// translator's work (texts that differ from their original, or every text of a
// file without a usable original) grouped by spellings that differ by one rule
// only, and 統一, which rewrites a group's other spellings to the chosen one as
// one "unify" operation of the history of bulk operations.

// One spelling of a word: how often it stands in the work and where.
struct NotationSpelling {
    QString text;
    int count = 0;
    QList<EntryRef> where;  // each entry once, in list order then entry order
};

// Spellings of one word that differ only by `rule`: at least two, the most used
// first (then in code-unit order).
struct NotationGroup {
    NotationRule rule = NotationRule::LongVowel;
    QList<NotationSpelling> spellings;

    bool Holds(const QString& spelling) const;
    QStringList Texts() const;
};

struct NotationReport {
    QList<NotationGroup> groups;  // by rule, then the most used first
    QStringList unreadable;       // data files that did not read
};

NotationReport FindNotationVariants(const QString& folder);

// The groups of `report` that hold `spelling` (one word may drift by several
// rules: コンピューター beside コンピュータ and beside ｺﾝﾋﾟｭｰﾀｰ).
QList<NotationGroup> GroupsHolding(const NotationReport& report, const QString& spelling);

// Why a unify does not run.
enum class UnifyRefusal {
    None,
    NotASpelling,     // no group given holds the target
    ForbiddenTarget,  // the glossary forbids the target as a translation
};

// What unifying would do, worked out from the files as they are on disk.
struct UnifyPlan {
    UnifyRefusal refusal = UnifyRefusal::None;
    QString target;
    QStringList replaced;          // the spellings rewritten to the target
    QStringList kept;              // spellings the glossary keeps as they are
    QList<ReplaceChange> changed;  // in list order, then entry order
    QList<ReplaceSkip> skipped;    // texts a file could not hold once unified
    QStringList files;             // the files with a change, in list order
    QList<TextTable> tables;       // their new tables, in the order of `files`
};

// Rewrites every other spelling of `groups` to `target`, whole words only, in
// the work of the folder's data files. A spelling the glossary gives as a
// preferred translation, or as a term to keep, is never rewritten; a target the
// glossary forbids refuses the whole unify.
UnifyPlan PlanUnify(const QString& folder, const QList<NotationGroup>& groups,
                    const QString& target, const Glossary& glossary);

// Records the plan's files as one "unify" operation, then writes each whole as
// ApplyReplace does; Replaced means written.
ReplaceOutcome ApplyUnify(const QString& folder, const UnifyPlan& plan,
                          Reporter* reporter = nullptr);

// The question before a unify, naming what changes and what the glossary keeps.
QString UnifyQuestion(const UnifyPlan& plan);
// Why a plan was refused, for a message box.
QString UnifyRefusalText(const UnifyPlan& plan);
// What a unify did, for a message box, as ReplaceSummary says it.
QString UnifySummary(const UnifyPlan& plan, const ReplaceOutcome& outcome);
// The line for the main dialog's status line after a unify that wrote.
QString UnifiedStatusLine(const UnifyPlan& plan);
