#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One gettext PO file read or written through libgettextpo, with the strings
// kept as the file's UTF-8 bytes. The exchange rules live in PoExchange.cpp.

struct PoMessage {
    QByteArray context;  // msgctxt; hasContext tells an empty one from none
    QByteArray id;
    QByteArray str;
    QByteArray comment;  // extracted comment ("#."), written only
    // Translator comment ("# "): the entry's note, lines joined by "\n".
    QByteArray translatorComment;
    bool hasContext = false;
    bool fuzzy = false;
    bool obsolete = false;
    bool plural = false;  // has msgid_plural: never one of ours
    // The file spells a U+0000 in one of its strings: the library hands the
    // strings back cut there, so what is here is not what the file says.
    bool holdsZero = false;
};

// Writes the header entry (msgid "", msgstr `header`) and the messages to
// `path`, replacing it only once all of it was written. Returns an empty
// string, or why the file was not written.
QString WritePoFile(const QString& path, const QByteArray& header,
                    const QList<PoMessage>& messages);

struct PoReadResult {
    bool ok = false;
    QString error;  // the first parse error, "line N: ..."; or a wrong charset
    QByteArray header;
    QList<PoMessage> messages;  // without the header entry, in file order
    // The reader keeps only the first of two messages with the same msgctxt
    // and msgid; the contexts of those it dropped.
    QList<QByteArray> droppedDuplicates;
};

// Reads the whole PO file. A parse error fails the read; so does a header
// charset other than UTF-8, since the strings are taken as UTF-8.
PoReadResult ReadPoFile(const QString& path);
