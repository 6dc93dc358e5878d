#pragma once

#include <QString>

class Reporter;

// Exit statuses of lwtext.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// check: the folder to check is not there, or its boxes file or glossary does
// not read.
inline constexpr int kExitNoFolder = 3;

// Prints the table of one data file as JSON on stdout.
int DumpCommand(Reporter& reporter, const QString& path);
// How export may learn whether to replace text files edited since they were
// written: --yes answers in advance; otherwise it asks only on a terminal.
struct ExportAnswer {
    bool assumeYes = false;
    bool interactive = false;
};

// Exports or imports the texts of every data file of `folder`, in name order.
// Export refuses (1) to replace edited text files unless answered Yes.
int ExportCommand(Reporter& reporter, const QString& folder, const ExportAnswer& answer);
int ImportCommand(Reporter& reporter, const QString& folder);
// Prints the changed and total entry counts of every data file of `folder`.
int StatsCommand(const QString& folder);
// Prints the problems of the changed texts of every data file of `folder`;
// exits with 1 when there is one.
int CheckCommand(const QString& folder);
