#pragma once

#include "ReviewPage.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which texts of a work folder go on a review page, gathered with their
// states, notes and the problems `lwtext check` finds, and the page written.

enum class ReviewScope {
    Review,    // the entries marked or left to review (要確認)
    All,       // every entry of every file with a usable original
    Problems,  // the entries with at least one problem
};

// "review", "all", "problems" as lwtext takes them; false for anything else.
bool ParseReviewScope(const QString& name, ReviewScope& scope);
// The choices the main dialog offers, in ReviewScope order.
QStringList ReviewScopeTexts();

struct ReviewExport {
    QList<ReviewItem> items;  // in file order, then entry order
    QStringList skipped;      // files that do not read or have no usable original
    int files = 0;            // files with at least one text on the page
};

// The texts of the data files of `folder` whose names match `fileGlob`
// (wildcards * and ?; empty: every file) chosen by `scope`.
ReviewExport CollectReviewItems(const QString& folder, ReviewScope scope,
                                const QString& fileGlob = QString());

// Writes the page of `items` to `outPath` through the safe writer, titled
// with the folder's name. False when it could not be written.
bool WriteReviewPage(const QString& folder, const ReviewExport& exported, const QString& outPath);

// "N件のテキスト（Mファイル）をレビュー用に書き出しました。"
QString ReviewExportSummary(const ReviewExport& exported);
