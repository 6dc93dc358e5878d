#pragma once

#include "TextChecks.h"

#include <QList>
#include <QString>
#include <QStringList>

// The problems of an edition's changed texts, counted before an archive is
// packed: the same checks, over the same tables, as `lwtext check` reports.

// One changed entry with at least one problem.
struct EditionProblem {
    QString file;
    int number = 0;  // 1-based, as "No." shows it
    CheckKinds kinds = 0;
    QString overflow = QString();  // how far over its box ("12px 超過") with Overflow
};

struct EditionProblems {
    QList<EditionProblem> entries;  // in file order, then entry order
    int files = 0;                  // files with at least one problem
    // The entries to review (要確認) as the main list counts them, with or
    // without problems, in file and entry order (kinds 0).
    QList<EditionProblem> review;
    int reviewFiles = 0;
};

// Checks the data files `names` of `folder` against their usable originals,
// and their texts against the folder's text boxes; files without an original,
// or that do not read, have no problems to count, and a boxes file that does
// not read measures nothing.
EditionProblems CheckEdition(const QString& folder, const QStringList& names);

// The most problems, and the most entries to review, the question lists one
// by one.
inline constexpr int kListedProblems = 10;

// "問題のあるテキストがN件あります（Mファイル）。" and/or
// "要確認のテキストがN件あります（Mファイル）。", then "このまま保存しますか？";
// then the first kListedProblems problems as "file:No. kind" lines and the
// first entries to review as "file:No. 要確認". Empty when there is neither.
QString SaveGateQuestion(const EditionProblems& problems);
// The status line when the question was answered No.
QString SaveGateStoppedText(const EditionProblems& problems);
