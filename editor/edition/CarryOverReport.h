#pragma once

#include "CarryOver.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The carry-over's report: one UTF-8 HTML page, with no script and no outside
// file, that any browser opens: the counts, the entries carried from a
// similar original (old and new original with the difference marked), the
// new entries, the ambiguous ones with their alternatives and the old work
// that found no place.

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
