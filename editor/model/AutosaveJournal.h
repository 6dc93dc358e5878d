#pragma once

#include "TextTable.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

// The autosave journal of an open data file: X.dat.autosave, the unsaved table
// in the data file's own layout (so it opens like any data file), written
// beside it through the safe writer. A journal newer than its data file means
// the editor did not close the dialog in order, and its texts are offered back.

inline constexpr char kJournalSuffix[] = ".autosave";
// The timestamp of a journal or canceled file moved aside instead of replaced.
inline constexpr char kAsideStampFormat[] = "yyyyMMdd-HHmmss";

QString JournalPathOf(const QString& dataFile);

// `path` + "." + the time stamp, with "-2", "-3", ... when that name is taken:
// the name of a file kept aside, so that nothing is ever replaced unasked.
QString AsideNameOf(const QString& path, const QDateTime& now = QDateTime::currentDateTime());

// What a journal left by an earlier session holds for the table just opened.
struct JournalFound {
    TextTable table;  // the journal's table; as many entries as the open one
    int changes = 0;  // entries whose text differs from the open table's
};

// The journal of `dataFile` when it is newer than the data file and reads as a
// table of as many entries as `current` with at least one text of its own.
std::optional<JournalFound> FindNewerJournal(const QString& dataFile, const TextTable& current);

// Moves the journal of `dataFile` to AsideNameOf(its path). Returns the new
// path, or an empty string when there was no journal or it could not move.
QString SetJournalAside(const QString& dataFile,
                        const QDateTime& now = QDateTime::currentDateTime());

// Writes the journal of one open data file on a thread of its own, so the
// dialog never waits for the disk. Writes run one at a time, in order; when
// several tables are handed over while one is written, only the latest is
// written next.
class AutosaveJournal {
  public:
    // `dataFile` is taken as an absolute path now: the writes must not follow
    // later changes of the current directory.
    explicit AutosaveJournal(const QString& dataFile);
    ~AutosaveJournal();
    AutosaveJournal(const AutosaveJournal&) = delete;
    AutosaveJournal& operator=(const AutosaveJournal&) = delete;

    const QString& Path() const { return path_; }

    // Hands the table over for writing; returns at once.
    void Write(const TextTable& table);
    // Blocks until every table handed over has been written (or failed).
    void WaitForWrites();
    // Waits for the writes, then removes the journal: the work is safe
    // elsewhere. True when no journal is left.
    bool Remove();
    // Whether the last write reached the disk.
    bool LastWriteOk();
    // Called on the writer's thread when a write's result differs from the
    // one before (the first write counts as following a good one): false
    // once when writes start failing, true once when they work again. Set
    // before the first Write.
    void SetResultHandler(std::function<void(bool ok)> handler);

    // The bytes of the journal for `table`: the data file's own layout.
    static QByteArray BytesOf(const TextTable& table);

  private:
    void WriteLatest();

    QString path_;
    QThreadPool pool_;
    QMutex mutex_;
    std::optional<TextTable> pending_;  // guarded by mutex_
    bool lastOk_ = true;                // guarded by mutex_
    std::function<void(bool)> onResult_;
};

// The message when the journal could not be written: said once, not per change.
QString JournalWriteFailedText(const QString& journal);
// The status line's word while the journal cannot be written.
QString JournalFailingStatusText();

// "前回の編集中の変更（N件）を復元しますか？", then the data file's name.
QString JournalRestoreQuestion(int changes, const QString& dataFile);
