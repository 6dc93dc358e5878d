#pragma once

#include "DataFileFormat.h"
#include "EntryStates.h"
#include "WorkFolder.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Carrying a translation over to a new version of the game: every entry of
// the new edition's data files that has a usable original takes the work of
// the previous version's entry with the same original text (same file and
// number first, then anywhere), or of the most similar original, so that a
// patch that adds, rewords or moves texts costs only the new texts.
//
// An entry "has work" when its text differs from its original or it has a
// state record. For each new entry the first rule that applies decides. Only
// old entries with work are carried, and never onto an entry the old version
// held untranslated at the same file and number: that one stays as it is.
// A note or mark travels only with the text it was given to.

inline constexpr int kCarryFuzzyScore = 80;
// Longer texts are not carried: no data file can hold them.
inline constexpr int kCarryMaxTextLength = static_cast<int>(kMaxTextUnits);

enum class CarryRule {
    Kept,        // the new entry already has work, or holds what would be carried
    Same,        // same file, number and original in the old version
    Moved,       // the same original elsewhere in the old version
    Fuzzy,       // a similar original; carried for review
    Unstorable,  // the text found cannot be stored in the new file
    New,         // nothing found, or untranslated at the same place before
};

// Why a text found was not carried (CarryRule::Unstorable).
enum class UnstorableReason {
    None,
    TooLong,          // over kCarryMaxTextLength units
    Characters,       // units the file's layout cannot hold
    DoesNotReadBack,  // the file written with it would not read back as the same entries
};

// One old entry with work.
struct CarrySource {
    QString file;
    int position = -1;  // 0-based
    QString original;
    QString text;
};

// What happened to one new entry (every rule but Kept is listed).
struct CarriedEntry {
    QString file;
    int position = -1;
    CarryRule rule = CarryRule::New;
    QString original;          // the new original
    CarrySource source;        // Same, Moved, Fuzzy, Unstorable: where the text came from
    QStringList alternatives;  // Moved with differing texts: the texts not taken
    UnstorableReason reason = UnstorableReason::None;  // Unstorable only
};

struct CarryCounts {
    int same = 0;
    int moved = 0;
    int fuzzy = 0;
    int newEntries = 0;
    int kept = 0;
    int unstorable = 0;
    int ambiguous = 0;  // of the moved ones
    int unused = 0;     // old entries

    bool operator==(const CarryCounts&) const = default;
};

struct CarryOptions {
    bool fuzzy = true;
};

// Work done so far, for a progress bar; read from another thread.
struct CarryProgress {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
};

struct CarryOverPlan {
    CarryCounts counts;
    QList<CarriedEntry> entries;  // in file, then entry order
    QList<CarrySource> unused;    // old work that no new entry took
    QList<TablePair> tables;      // the new tables with the carried work in them
    QStringList changedFiles;     // the new data files whose texts or records the plan changes
    QStringList skippedFiles;     // new files whose state file could not be read
};

// Works out the carry-over from the tables of `oldFolder` into those of
// `newFolder`; writes nothing.
CarryOverPlan PlanCarryOver(const QString& oldFolder, const QString& newFolder,
                            const CarryOptions& options, CarryProgress* progress = nullptr);
// The same over tables already read, each list sorted by file name.
CarryOverPlan PlanCarryOver(const QList<TablePair>& oldTables, QList<TablePair> newTables,
                            const CarryOptions& options, CarryProgress* progress = nullptr);

// The line added to the note of an entry carried from a similar original.
QString FuzzyCarryNote(const QString& oldOriginal);
// The note such an entry takes: the old entry's own note, then that line.
QString FuzzyCarriedNote(const QString& oldNote, const QString& oldOriginal);

enum class CarryApplyResult { Applied, HistoryFailed, WriteFailed };

// Records the changed files in the history of bulk operations, then writes
// each one and its state file through the safe writer. A plan that changes
// no file records and writes nothing. Nothing is written when the history
// could not be recorded. `failedFile` names the file whose write failed.
CarryApplyResult ApplyCarryOver(const QString& newFolder, const CarryOverPlan& plan,
                                QString* failedFile = nullptr,
                                const QDateTime& now = QDateTime::currentDateTime());
