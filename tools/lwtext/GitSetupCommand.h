#pragma once

#include <QStringList>

// lwtext git-setup DIR: makes the work folder DIR, inside a git work tree,
// ready for a team (attributes, ignore list, the drivers in the local config).
// Takes the arguments after its name and returns the exit status.
int GitSetupCommand(const QString& command, QStringList args);
