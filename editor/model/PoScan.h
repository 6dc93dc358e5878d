#pragma once

#include <QByteArray>
#include <QList>

// The strings of a PO file as gettext's reader takes them, read from the raw
// bytes before the library sees the file. The library hands every string back
// as a C string, so it cannot tell what follows a U+0000, and it aborts the
// program on the headers of some charsets: both are found here first. The
// scan is lenient: what does not parse is left to the library to refuse.

struct PoScannedMessage {
    bool obsolete = false;  // "#~" lines
    bool hasContext = false;
    // Escapes resolved, adjacent strings joined; a U+0000 (escaped or a raw
    // byte) is kept where the library would end the string.
    QByteArray context;
    QByteArray id;
    QByteArray str;              // msgstr, or msgstr[0]
    bool otherFormZero = false;  // a msgid_plural or msgstr[n > 0] holds U+0000

    // Whether any string of the message holds U+0000.
    bool HoldsZero() const;
    // The msgctxt and msgid as the library hands them back: cut at U+0000.
    QByteArray ContextAsRead() const { return CutAtZero(context); }
    QByteArray IdAsRead() const { return CutAtZero(id); }
    static QByteArray CutAtZero(const QByteArray& bytes);
};

// Every message of `bytes` in file order, the header entries among them.
QList<PoScannedMessage> ScanPoFile(const QByteArray& bytes);

// Whether a message the library may take for a header (its msgid empty up to
// a U+0000) names a charset other than UTF-8 or ASCII: "charset=" in any case.
bool NamesAnotherCharset(const QList<PoScannedMessage>& messages);
