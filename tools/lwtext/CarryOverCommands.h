#pragma once

#include <QStringList>

// lwtext carry-over [--no-fuzzy] [--dry-run] [--yes] OLD NEW
int CarryOverCommand(const QString& command, QStringList args);
// lwtext keep-version DIR
int KeepVersionCommand(const QString& command, QStringList args);
