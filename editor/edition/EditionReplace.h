#pragma once

#include "TextMatcher.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Reporter;

// The edition-wide replace: every match in the current texts of the chosen
// entries, across the data files of one work folder, written file by file
// through the safe writer after the files went into the history of bulk
// operations, so the whole replace can be taken back in one step. State files
// are left alone.

// One entry of one data file.
struct EntryRef {
    QString file;
    int number = 0;  // 1-based
};

struct ReplaceChange {
    QString file;
    int number = 0;
    QString before;
    QString after;
};

// Why an entry with a match keeps its text.
enum class SkipReason {
    TooLong,     // the new text would pass the 1023 units a data file holds
    Unstorable,  // the new text holds a character the file's layout cannot store
};

struct ReplaceSkip {
    QString file;
    int number = 0;
    SkipReason reason = SkipReason::TooLong;
};

// What a replace would do, worked out from the files as they are on disk.
struct ReplacePlan {
    QList<ReplaceChange> changed;  // in list order, then entry order
    QList<ReplaceSkip> skipped;
    QStringList files;        // the files with a change, in list order
    QList<TextTable> tables;  // their new tables, in the order of `files`
};

// Reads each file of `targets` from `folder` and replaces every match of
// `matcher` in the current text of each target entry. Entries without a match
// in their current text, entries past a file's end and unreadable files are
// passed over.
ReplacePlan PlanReplace(const QString& folder, const QList<EntryRef>& targets,
                        const TextMatcher& matcher, const QString& replacement);

enum class ReplaceStatus {
    Replaced,
    NothingToReplace,  // the plan changes no text; no file was touched
    HistoryFailed,     // the files could not be kept in the history: none was written
    WriteFailed,       // some files could not be written (failedFiles); the others were
};

struct ReplaceOutcome {
    ReplaceStatus status = ReplaceStatus::NothingToReplace;
    QString historyId;  // the operation in the history of bulk operations
    QStringList failedFiles;
};

// Records the plan's files as one "replace" operation, then writes each one
// whole as Save does: the old file to X.dat.bak, the new table beside the data
// file, replacing it only when complete and only with bytes that read back as
// the same table.
// Links met by the history are reported to `reporter`; a replace whose files
// come out byte for byte as before keeps no record (NothingToReplace).
ReplaceOutcome ApplyReplace(const QString& folder, const ReplacePlan& plan,
                            Reporter* reporter = nullptr);

// Why `after` cannot stand as a text of a file of layout `kind`, if it cannot.
std::optional<SkipReason> TextRefusal(DataFileKind kind, const QString& after);

// The writing half of ApplyReplace for any edition-wide operation: `files`
// (with their new `tables`, in the same order) recorded in the history as one
// `operation`, then each written whole with its backup. Replaced means written.
ReplaceOutcome WriteTablesAsOperation(const QString& folder, const QString& operation,
                                      const QStringList& files, const QList<TextTable>& tables,
                                      Reporter* reporter = nullptr);

// "too-long" or "unstorable": the reason as lwtext prints it.
QString SkipReasonName(SkipReason reason);
// "N件のテキスト（Mファイル）を置換します。": the question before a replace.
QString ReplaceQuestion(const ReplacePlan& plan);
// What a replace did, for a message box: how many texts in how many files, then
// one line for each entry left unchanged and each file not written.
QString ReplaceSummary(const ReplacePlan& plan, const ReplaceOutcome& outcome);
