#pragma once

#include "EntryStates.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The review page: one self-contained HTML file (its styles, script and texts
// inside it) that a proofreader without the editor opens in a browser, marks
// texts OK, comments on them or proposes a text, and saves the verdicts as a
// JSON file that ReviewImport takes back. The page hashes the original and
// the translation it showed (SHA-256 of their UTF-16LE units) into each
// verdict, so the import can tell which entries changed since; carried in
// the page for every entry, the hashes were 40% of its size.

// One problem of an entry: the check's kind name ("line-breaks") for the
// filter, its description and, for an overflow, its extent, as shown.
struct ReviewProblem {
    QString kind;
    QString kindText;  // the kind's description, the filter's choice
    QString message;   // what the page shows for this entry
};

// One text on the page.
struct ReviewItem {
    QString file;
    int number = 0;  // 1-based
    QString original;
    QString translation;
    EntryStatus status = EntryStatus::Untranslated;
    QString note;
    QList<ReviewProblem> problems;
};

// "untranslated", "translated" or "review", as the page and its filter name it.
QString ReviewStatusName(EntryStatus status);

// The page's data: {"page", "title", "entries", "files", "kinds"} with every
// entry as [file index, no, original, translation, state, note,
// [[kind index, message]...]]. Every "<", ">" and "&" is written as a \u
// escape, so no text can end the script
// element that holds it or open markup.
QByteArray ReviewPageData(const QList<ReviewItem>& items, const QString& pageId,
                          const QString& title);

// The whole page: the built-in template filled with ReviewPageData. Empty when
// the template is missing from the program.
QByteArray ReviewPageHtml(const QList<ReviewItem>& items, const QString& pageId,
                          const QString& title);

// A new page id: unique per written page, so each page keeps its own verdicts
// in the browser.
QString NewReviewPageId();
