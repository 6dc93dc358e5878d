#pragma once

#include <QString>
#include <QStringList>

// The three game editions in tab order. Each name is at once a tab caption and
// the name of that edition's work folder beside the program.
QStringList EditionNames();

// The scratch folder of the set-up's unpack, a sibling of the work folders.
inline constexpr char kTempFolderName[] = "temp";

// The filter lines of every archive file dialog, and their default suffix.
QStringList CffFileFilters();
inline constexpr char kCffSuffix[] = "cff";

// The message shared by Load and the set-up when the bridge cannot unpack.
QString UnpackFailedMessage();
