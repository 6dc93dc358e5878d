#pragma once

#include "ReviewExport.h"

#include <QString>

class FileChooser;
class Reporter;

// The main dialog's "レビュー用に書き出す..." and "レビュー結果を取り込む...":
// a file dialog through `chooser`, the work, and its summary or failure
// through `reporter`. Each returns the line for the status line below the
// list; empty when the user cancelled and nothing ran.

inline constexpr char kReviewPageSuffix[] = "html";
inline constexpr char kReviewResultSuffix[] = "json";

// The page of `scope`'s texts of `folder`, saved where the user chooses.
QString RunReviewExport(Reporter* reporter, FileChooser* chooser, const QString& folder,
                        ReviewScope scope);
// A saved result read, asked about ("レビュー結果を取り込みます..."), taken in
// as one operation, and summed up with each entry left named.
QString RunReviewImport(Reporter* reporter, FileChooser* chooser, const QString& folder);
