#pragma once

#include <QString>
#include <QStringList>

// boxes DIR: prints the box profiles of DIR. Exit 1 when DIR is missing or
// its boxes file does not read (the reason and line on stderr).
int BoxesCommand(const QString& command, QStringList args);

// measure [--entry N] DIR FILE TEXT: prints how TEXT stands in the box of
// entry N (default 1) of FILE. Exit 1 when no box applies or the boxes, the
// font or the width table do not read; 2 bad usage.
int MeasureCommand(const QString& command, QStringList args);
