#pragma once

#include "EditionReplace.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Reporter;

// Taking a review page's result back into a work folder: OK marks the entry
// translated; a comment goes into the note under the reviewer's name and
// marks it for review; a proposed text replaces the translation, keeps the
// old one in the note and marks it for review. An entry whose original or
// translation changed since the page was written is left alone and listed.
// Everything is written as one operation in the history of bulk operations.

inline constexpr int kReviewResultVersion = 1;

enum class ReviewVerdict { Ok, Comment, Propose };

struct ReviewVerdictEntry {
    QString file;
    int number = 0;           // 1-based
    QByteArray originalHash;  // lower-case hex, as the page was given it
    QByteArray currentHash;
    ReviewVerdict verdict = ReviewVerdict::Ok;
    QString comment;
    QString text;  // the proposed text
};

struct ReviewResult {
    QString reviewer;
    QString page;
    QList<ReviewVerdictEntry> entries;
};

// Reads a result file. Refuses (false, with why in `error`) anything but
// version 1 with a reviewer, a page and entries whose every field is there
// and of its type, a known verdict, a 64-digit hash, a number of 1 or more,
// a file among `dataFiles`, and no entry given twice.
bool ParseReviewResult(const QByteArray& bytes, const QStringList& dataFiles, ReviewResult& result,
                       QString& error);

// A proposal that cannot stand in its file, or an entry whose file's state
// file does not read: left as it was.
struct ReviewLeft {
    QString file;
    int number = 0;
    QString why;
};

struct ReviewImportPlan {
    int approved = 0;
    int commented = 0;
    int proposed = 0;
    QList<EntryRef> stale;  // changed since the page was written, in result order
    QList<ReviewLeft> left;
    QList<TablePair> files;    // the files with a change: new texts and states
    QList<bool> textsChanged;  // per file: a translation was replaced
};

// What importing `result` into `folder` would do, from the files on disk.
ReviewImportPlan PlanReviewImport(const QString& folder, const ReviewResult& result);

// Records the plan's files as one review-import operation, then writes each
// changed table (its old bytes to X.dat.bak first) and each state file.
ReplaceOutcome ApplyReviewImport(const QString& folder, const ReviewImportPlan& plan,
                                 Reporter* reporter = nullptr);

// "書き出し後に変更されたため取り込みませんでした"
QString ReviewStaleText();
// "レビュー結果を取り込みます（OK N件、コメント N件、修正案 N件）。よろしいですか？"
QString ReviewImportQuestion(const ReviewImportPlan& plan);
// The counts, then each stale entry ("file No.N: 書き出し後に...") and each
// one left as it was, and the files not written.
QString ReviewImportSummary(const ReviewImportPlan& plan, const ReplaceOutcome& outcome);
