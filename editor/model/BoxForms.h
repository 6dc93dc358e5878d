#pragma once

#include "BoxProfile.h"
#include "BoxProfileFile.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One box as the boxes dialog edits it: the profile's plain fields, and the
// entry range ("1-40", "7" or empty) and the fixed widths (one "CODE=PX" a
// line) as typed.
struct BoxForm {
    BoxProfile box;
    QString entries;
    QString fixed;
    friend bool operator==(const BoxForm&, const BoxForm&) = default;
};

// The form of a box as read from the file.
BoxForm FormOf(const BoxProfile& box);

// The boxes of the forms, or nullopt with `problem` saying which box and
// field is wrong. What this accepts is what the boxes file reads back, so a
// save never writes a file the editor then refuses.
std::optional<QList<BoxProfile>> BoxesOfForms(const QList<BoxForm>& forms, QString& problem);

// What the dialog says when the boxes file of `workFolder` does not read: its
// name, line and fault, and that it stays as it is.
QString UnreadableBoxesText(const QString& workFolder, const BoxProfileRead& read);
