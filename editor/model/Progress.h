#pragma once

#include "EntryBoxes.h"
#include "GlossaryMatcher.h"
#include "WorkFolder.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <optional>

// Translation progress: how many entries of each listed data file are
// translated (changed from their original wording, or marked translated as
// they are) and how many need review, and the sums over an edition.

// The counts of one data file.
struct FileProgress {
    QString name;
    bool readable = false;          // the data file read as a table
    bool hasOriginal = false;       // a usable original: same number of entries
    int entries = 0;                // 0 when not readable
    int changed = 0;                // only meaningful with hasOriginal
    int translated = 0;             // only meaningful with hasOriginal
    int review = 0;                 // only meaningful with hasOriginal
    bool statesUnreadable = false;  // the state file is there but was not read
    int problems = 0;  // changed entries the checks flag or that overflow; 0 without an original
    bool latin1Only = false;  // the file's layout stores only U+0000 to U+00FF
};

// Sums over the files: every readable file adds its entries; only files with
// a usable original add to the counted entries and the rest, so a finished
// edition reaches 100%.
struct ProgressTotal {
    qint64 entries = 0;
    qint64 changed = 0;
    qint64 counted = 0;  // entries of the files with a usable original
    qint64 translated = 0;
    qint64 review = 0;
    qint64 problems = 0;
};

// A changed text that runs out of its box in `boxes`, or that `glossary`'s
// checks flag, is a problem too.
FileProgress CountProgress(const TablePair& pair, const EntryBoxes& boxes = EntryBoxes(),
                           const GlossaryMatcher* glossary = nullptr);
// Reads `folder`/`name` and its original file and counts them, with the
// folder's text boxes and glossary (one that does not read checks nothing).
FileProgress FileProgressOf(const QString& folder, const QString& name);
// Every listed data file of `folder`, in list order; the boxes and the
// glossary are read once.
QList<FileProgress> FolderProgress(const QString& folder);
ProgressTotal SumProgress(const QList<FileProgress>& files);

// The main list's "Description" column: "<translated> / <entries>", with
// " (<review>)" when entries need review, for a file with a usable original;
// else "-"; " ⚠<problems>" follows when there are any.
QString ProgressCellText(const FileProgress& file);
// The edition's line below the main list, "翻訳済み: T / N (P%)  要確認: R",
// then "　⚠問題: N件" when the edition's changed texts have problems.
QString ProgressLineText(const ProgressTotal& total);

// Counts the files of a work folder off the calling thread, so that a dialog
// showing the list is not held up by reading the tables. Each Start drops the
// result of an earlier count that has not been delivered yet.
class ProgressCounter : public QObject {
    Q_OBJECT

  public:
    explicit ProgressCounter(QObject* parent = nullptr);
    ~ProgressCounter() override;

    // Begins counting `names` of `folder` (an absolute path: the worker does
    // not follow the current directory).
    void Start(const QString& folder, const QStringList& names);
    // Blocks until the running count, if any, has ended and delivers it now.
    void WaitForFinished();
    bool IsRunning() const { return pending_; }

  signals:
    // The counts of the last Start, in the order of its names.
    void Counted(const QList<FileProgress>& files);

  private:
    void Deliver();

    // Its own threads: the shared pool stays free for the window's own work.
    QThreadPool pool_;
    QFutureWatcher<FileProgress> watcher_;
    bool pending_ = false;
};
