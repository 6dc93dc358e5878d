#pragma once

#include "EditionReplace.h"
#include "EditionWrap.h"

#include <QString>

class EntryBoxes;
class Reporter;

// 改行を整える over a whole edition, as the main dialog runs it: the question
// first, then what it did, all through a Reporter.

// "N件のテキスト（Mファイル）の改行を整えます。よろしいですか？"
QString WrapQuestion(const WrapPlan& plan);
// What a wrap did: how many texts in how many files, the texts that still do
// not fit (the first few), those a file could not hold and files not written.
QString WrapSummary(const WrapPlan& plan, const ReplaceOutcome& outcome);
// Why the boxes of a work folder cannot serve a wrap (the boxes file does not
// read, or names no box); empty when they can.
QString WrapBoxesProblem(const EntryBoxes& boxes);

// Wraps every text of the edition in `folder` that has a box, after asking
// (default No). Returns whether a file was written.
bool WrapEdition(Reporter* reporter, const QString& folder);
