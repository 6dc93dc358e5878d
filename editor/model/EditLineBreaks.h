#pragma once

#include <QString>
#include <QStringList>

// A stored text as a multi-line edit box holds it. The box keeps paragraphs,
// not line-break characters: CR LF, CR, LF and U+2029 (and U+FDD0 / U+FDD1,
// which it takes for frame marks) all become one break. So the text is shown
// with LF for every break, and the stored form of each break is noted, in order.
struct EditableText {
    QString text;        // every break as one LF
    QStringList breaks;  // the stored form of the n-th LF of `text`
};

EditableText ToEditableText(const QString& stored);

// The stored form of `edited` (breaks as LF), after editing `before`. Every
// break the edit left untouched gets its own stored form back; a new break
// takes the form `newBreak` (see TypedBreak).
// Untouched breaks are found by a character diff of the two edit texts, so
// edits elsewhere in the text do not disturb them.
QString FromEditableText(const EditableText& before, const QString& edited,
                         const QString& newBreak);
