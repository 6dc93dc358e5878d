#pragma once

#include <QStringList>

// lwtext search [--regex] [--case] [--in original|current|both] DIR PATTERN
// lwtext replace [--regex] [--case] [--dry-run] [--yes] DIR PATTERN REPLACEMENT
// Each takes the arguments after its name and returns the exit status.
int SearchCommand(const QString& command, QStringList args);
int ReplaceCommand(const QString& command, QStringList args);
