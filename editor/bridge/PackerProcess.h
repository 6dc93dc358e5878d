#pragma once

#include <QString>
#include <QStringList>

// Starts `program` with `arguments` as a list (no shell, so spaces and quotes
// pass unchanged), in `workingDirectory`, with no input and its output
// discarded, and waits without a time limit. False when it cannot be started.
bool RunPackerProcess(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory);
