#pragma once

#include "BoxProfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The boxes of a work folder live in one JSON file beside its data files,
// written by hand or by the editor and kept in git with the work:
// {"version": 1, "boxes": [{"files": GLOB, "entries": "A-B", "font": PATH,
//  "size": PX | "widths": PATH, "default-width": PX, "width": PX,
//  "lines": N, "wraps": BOOL, "fixed": {CODE: PX}}]}
inline constexpr char kBoxProfileFileName[] = "lorewright-boxes.json";
inline constexpr int kBoxProfileVersion = 1;

struct BoxProfileRead {
    enum class Status { Missing, Read, Unreadable };
    Status status = Status::Missing;
    QList<BoxProfile> boxes;
    // Why the file does not read, and its line (1-based; 0 when the fault is
    // a field, which the message names with its box).
    QString error;
    int line = 0;
};

// Reads the boxes from the bytes of a boxes file; refuses any field it does
// not know, so a misspelt key never silently measures with a default.
BoxProfileRead ParseBoxProfiles(const QByteArray& bytes);

// Reads `kBoxProfileFileName` of `workFolder`; Missing when there is none.
BoxProfileRead ReadBoxProfiles(const QString& workFolder);

// The boxes as the file holds them: one key a line in a fixed order, so that
// two people's changes diff and merge line by line.
QByteArray SerializeBoxProfiles(const QList<BoxProfile>& boxes);

enum class BoxProfileWrite { Written, Unreadable, Failed };

// Writes the boxes file of `workFolder` safely; refuses (Unreadable) to
// replace a file that is there but does not read, as it may hold work that a
// fix of one typo would bring back.
BoxProfileWrite WriteBoxProfiles(const QString& workFolder, const QList<BoxProfile>& boxes);
