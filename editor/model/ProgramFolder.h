#pragma once

#include <QString>

// PATH after the program folder is appended: the old value, the platform's
// list separator, the folder; a separator and the folder when PATH was unset.
QString ExtendedSearchPath(const QByteArray& oldPath, bool wasSet, const QString& folder);

// The start-up's switch: makes `programFolder` current (a failure is passed
// over), records the current directory as StartDirectory and appends it to the
// PATH that child processes inherit.
void EnterProgramFolder(const QString& programFolder);
