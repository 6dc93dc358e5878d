#pragma once

#include <QStringList>

// "tmx-export" and "suggest": the translation memory from the command line.
// Each takes the arguments after its name and reads its own options.
int TmxExportCommand(const QString& command, QStringList args);
int SuggestCommand(const QString& command, QStringList args);
