#pragma once

#include <QString>

class Reporter;

// Exit statuses of lwtext.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints the table of one data file as JSON on stdout.
int DumpCommand(Reporter& reporter, const QString& path);
// Exports or imports the texts of every data file of `folder`, in name order.
int ExportCommand(Reporter& reporter, const QString& folder);
int ImportCommand(Reporter& reporter, const QString& folder);
