#pragma once

#include <QStringList>

// lwtext merge [--dry-run] [--yes] BASE OURS THEIRS
int FolderMergeCommand(const QString& command, QStringList args);
