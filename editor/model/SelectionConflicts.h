#pragma once

#include "ConflictFile.h"
#include "TextTable.h"

#include <QHash>
#include <QList>
#include <QString>

// The conflicts a merge left beside the data file of an open selection
// (X.dat.conflicts), and the resolutions the translator chose for them. A
// resolution is only held here: the entry leaves the conflict file once the
// data file holding the chosen text has been saved, so a crash before the save
// leaves the conflict as it was. A conflict file that could not be read is
// never written.
class SelectionConflicts {
  public:
    // Reads the conflict file of `dataFileName`; drops every held resolution.
    ConflictFileRead Load(const QString& dataFileName);
    ConflictFileRead ReadResult() const { return read_; }
    const QString& Path() const { return path_; }

    // The conflict of entry `position` (0-based); null when it has none.
    const EntryConflict* Of(int position) const;
    bool Has(int position) const { return Of(position) != nullptr; }
    int Count() const { return static_cast<int>(conflicts_.size()); }

    // Entry `position` is resolved with `chosen`, its text from now on. Later
    // calls for the same entry replace the choice. Ignored without a conflict.
    void Hold(int position, const QString& chosen);
    bool IsHeld(int position) const { return held_.contains(position); }
    bool HasHeld() const { return !held_.isEmpty(); }

    // After `saved` was written as the data file: every held entry whose saved
    // text is still the chosen one leaves the conflict file, which goes with
    // its last entry. The file is read afresh first, so conflicts another
    // program added or resolved meanwhile stay as they are; an entry a later
    // merge replaced is kept. Returns the number of entries resolved; on a
    // failure (the file no longer reads, or cannot be written) `problem` says
    // why and the file is left as it is.
    int Settle(const TextTable& saved, QString& problem);

  private:
    QString path_;
    ConflictFileRead read_ = ConflictFileRead::Absent;
    QList<EntryConflict> conflicts_;  // in entry order
    QHash<int, QString> held_;        // position -> chosen text
};

// The message for a conflict file that is there but does not read.
QString ConflictUnreadableText(const QString& conflictFile);
// The message when the resolved entries could not be taken out of it (it no
// longer reads, or cannot be written).
QString ConflictNotSettledText(const QString& conflictFile);
