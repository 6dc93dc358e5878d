#pragma once

#include <QStringList>

// lwtext review-export [--state review|all|problems] [--files GLOB] DIR OUT.html:
// the review page of DIR's texts. lwtext review-import [--dry-run] [--yes] DIR
// RESULT.json: the page's saved verdicts taken back. Each takes the arguments
// after its name and returns the exit status.
int ReviewExportCommand(const QString& command, QStringList args);
int ReviewImportCommand(const QString& command, QStringList args);
