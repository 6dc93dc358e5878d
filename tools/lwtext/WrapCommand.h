#pragma once

#include <QStringList>

// lwtext wrap [--dry-run] [--yes] DIR [FILE]: 改行を整える over the data files
// of DIR (or FILE alone). Takes the arguments after its name and returns the
// exit status.
int WrapCommand(const QString& command, QStringList args);
