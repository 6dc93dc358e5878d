#pragma once

#include <QString>

class Reporter;

// Exit statuses of lwtext.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// check: the folder to check is not there.
inline constexpr int kExitNoFolder = 3;

// Prints the table of one data file as JSON on stdout.
int DumpCommand(Reporter& reporter, const QString& path);
// Exports or imports the texts of every data file of `folder`, in name order.
int ExportCommand(Reporter& reporter, const QString& folder);
int ImportCommand(Reporter& reporter, const QString& folder);
// Prints the changed and total entry counts of every data file of `folder`.
int StatsCommand(const QString& folder);
// Prints the problems of the changed texts of every data file of `folder`;
// exits with 1 when there is one.
int CheckCommand(const QString& folder);
