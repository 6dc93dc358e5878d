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
    // "PATH:LINE: REASON" when the folder's boxes file does not read: then no
    // text was measured, and the question says so.
    QString boxesUnreadable = QString();
    // Why boxes that hold some of the files could not measure their texts (a
    // font or width table that does not read), each once.
    QStringList boxesUnmeasured = QStringList();
    // "PATH:LINE: REASON" when the folder's glossary.tbx does not read: then
    // no text was checked against it, and the question says so.
    QString glossaryUnreadable = QString();
};

// Checks the data files `names` of `folder` against their usable originals,
// and their texts against the folder's text boxes and glossary; files without
// an original, or that do not read, have no problems to count, and a boxes
// file or glossary that does not read checks nothing of its own.
EditionProblems CheckEdition(const QString& folder, const QStringList& names);

// The most problems, and the most entries to review, the question lists one
// by one.
inline constexpr int kListedProblems = 10;

// "問題のあるテキストがN件あります（Mファイル）。" and/or
// "要確認のテキストがN件あります（Mファイル）。", then "このまま保存しますか？";
// then the first kListedProblems problems as "file:No. kind" lines and the
// first entries to review as "file:No. 要確認". A boxes file, font, width
// table or glossary that does not read is named in a line of its own before
// all that, and asks the question even when there is nothing else. Empty when
// there is none of these.
QString SaveGateQuestion(const EditionProblems& problems);
// The status line when the question was answered No.
QString SaveGateStoppedText(const EditionProblems& problems);
