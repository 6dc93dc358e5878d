#pragma once

// The bridge layer: runs the packer beside the editor as a child process in a
// work folder (argument list, never a shell) and tidies the folder after it.

#include <QString>
#include <QtGlobal>

// The packer program beside the editor: the one place that names its file.
#ifdef Q_OS_WIN
inline constexpr char kPackerFileName[] = "TARNBOX.EXE";
#else
inline constexpr char kPackerFileName[] = "TARNBOX";
#endif

// True when an entry named like the packer exists in the current directory.
bool IsPackerPresent();
// True when the file opens and begins with the archive magic 12 DD 72 DD.
bool IsCffFile(const QString& path);
// Four digits, "-", four digits, "_", one digit, "_", one digit; the rest of
// the name is not looked at.
bool IsDataFileName(const QString& name);

// Copies the archive into `workFolder` as temp.bin, runs "u temp.bin" there and
// tidies the folder. False when the path is empty, not an archive, the copy
// fails or the packer cannot be started. The chosen archive itself is never
// deleted or changed, also when it is that folder's temp.bin.
bool UnpackCff(const QString& archivePath, const QString& workFolder);
// Runs "p <archivePath>" in `workFolder`. False when the path is empty or the
// packer cannot be started.
bool PackCff(const QString& archivePath, const QString& workFolder);
// Removes the chunk files whose names pass IsDataFileName, and temp.bin, from
// the current directory.
void CleanWorkFolder();
