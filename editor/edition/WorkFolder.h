#pragma once

#include "EntryStates.h"
#include "StateFile.h"
#include "TextTable.h"

#include <QString>
#include <QStringList>

// The listed data files of an edition's work folder, and each one read beside
// its original file. Progress, checks and PO exchange all pair a data file's
// entries with its original file's by position, and only when the original is
// usable: there, readable, and holding as many entries as the data file.

// The names in `folder` that match "*.dat" and pass IsDataFileName, sorted by
// name as the main list shows them. An absent folder lists nothing.
QStringList ListDataFiles(const QString& folder);

// One data file read beside its original file (name + ".org").
struct TablePair {
    QString name;
    bool readable = false;     // the data file read as a table
    bool hasOriginal = false;  // the original is usable: readable, same entry count
    TextTable current;
    TextTable original;  // empty unless hasOriginal
    // The records of the state file (X.dat.state). An unreadable state file
    // leaves them empty, and it must then never be written over.
    StateFileRead stateRead = StateFileRead::Absent;
    EntryStates states;

    // Whether entry `position` differs from its original, unit for unit.
    // Only meaningful with hasOriginal.
    bool IsChanged(int position) const {
        return current.At(position).Text != original.At(position).Text;
    }
    // Untranslated, translated or review, from the text and the state file.
    // Only meaningful with hasOriginal.
    EntryStatus Status(int position) const {
        return states.Status(position, current.At(position).Text, original.At(position).Text);
    }
};

// Reads `folder`/`name`, its original file and its state file. Never reports:
// an unreadable data file leaves `readable` false, a missing, unreadable or
// mismatched original leaves `hasOriginal` false.
TablePair LoadTablePair(const QString& folder, const QString& name);
