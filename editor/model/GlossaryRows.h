#pragma once

#include "Glossary.h"

#include <QList>
#include <QString>
#include <QStringList>

// The glossary dialog's rules: which terms its filter keeps, how a term's
// translations are typed in one field, and the statuses' Japanese names.

// The indices of the terms whose source, translations or note hold `filter`
// (case-insensitive; an empty filter keeps every term), in glossary order.
QList<int> FilterTerms(const Glossary& glossary, const QString& filter);

// Translations are typed in one field separated by ';'; blanks around each are
// dropped, and so are empty ones.
QStringList SplitTargets(const QString& field);
QString JoinTargets(const QStringList& targets);

// "推奨", "使用禁止", "訳さない".
QString TermStatusText(TermStatus status);
// The statuses in the order the dialog offers them.
QList<TermStatus> TermStatuses();

// Why the term dialog's fields cannot be taken (an empty source, or a
// preferred or forbidden term without a translation); empty when they can.
QString TermFormRefusal(const GlossaryTerm& term);

// Adding or changing a term in the glossary dialog never merges it into
// another: a source already holding a term of that status is a clash.
enum class TermEdit { Done, Clash };
TermEdit AddTerm(Glossary* glossary, const GlossaryTerm& term);
// Replaces the term at `index` (a term whose source or status changed moves
// to the end).
TermEdit ChangeTerm(Glossary* glossary, int index, const GlossaryTerm& term);
// "同じ用語と種類の項目がすでにあります: %1"
QString TermClashText(const GlossaryTerm& term);

// The words of an import: "用語集に読み込みました: 新規 %1、変更 %2、同じ %3".
QString ImportSummaryText(const GlossaryImport& counts);
