#pragma once

#include <QString>
#include <QStringList>

// "history DIR" and "restore [--yes] DIR ID": the bulk operations recorded in
// DIR/.history, and the restore the main dialog's "履歴..." makes. Each takes
// the arguments after its name.
int HistoryCommand(const QString& command, QStringList args);
int RestoreCommand(const QString& command, QStringList args);
