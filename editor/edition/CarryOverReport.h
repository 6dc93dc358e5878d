#pragma once

#include "CarryOver.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The carry-over's report: one UTF-8 HTML page in Japanese, with no script and
// no outside file, that any browser opens: the counts under the dialog's
// captions, the entries carried from a similar original (old and new original
// with the difference marked), the moved ones (from where to where), the new
// entries, the ambiguous ones with their alternatives, the texts left out
// with their reason and the old work that found no place.

// <newFolder>/carry-over-<yyyyMMdd-HHmmss>.html
QString CarryOverReportPath(const QString& newFolder, const QDateTime& now);

QByteArray CarryOverReportHtml(const CarryOverPlan& plan, const QString& oldFolder,
                               const QString& newFolder);

// Writes the report through the safe writer; false on failure.
bool WriteCarryOverReport(const QString& path, const CarryOverPlan& plan, const QString& oldFolder,
                          const QString& newFolder);

// Marks what differs between two texts: the common beginning and end stay
// plain, the middle is wrapped in <del> (old) or <ins> (new). HTML-escaped.
QString MarkedDifference(const QString& oldText, const QString& newText, bool showNew);
