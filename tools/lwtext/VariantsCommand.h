#pragma once

#include <QStringList>

// lwtext variants [--apply SPELLING] [--yes] DIR: the notation report (表記ゆれ)
// of DIR, and with --apply the unify of the groups that hold SPELLING to it.
// Takes the arguments after its name and returns the exit status.
int VariantsCommand(const QString& command, QStringList args);
