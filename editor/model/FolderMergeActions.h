#pragma once

#include "FolderMerge.h"

#include <QString>

class FileChooser;
class Reporter;

// 別の作業フォルダと統合... as the main dialog runs it: the other translator's
// folder and the copy both started from are asked for, the question comes
// with the counts, and what was done is said, all through a Reporter.

// The titles of the two folder dialogs, which say which folder is which.
QString TheirFolderTitle();
QString BaseFolderTitle();

// What a merge did, for a message box: the counts, where the conflicts are
// and how to find them, files left as they were or not written.
QString FolderMergeSummary(const FolderMergePlan& plan, const FolderMergeOutcome& outcome);

// Merges another copy of the edition into `workFolder` after asking for the
// two folders (starting at `startFolder`) and asking before it writes
// (default No). Returns the status line of a merge that wrote, else empty.
QString MergeOtherWorkFolder(Reporter* reporter, FileChooser* chooser, const QString& workFolder,
                             const QString& startFolder);
