#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated rows in UTF-8 as RFC 4180 has them: a field holding a
// comma, a quote or a line break is quoted, a quote inside doubled; rows end
// in CR LF (a bare LF or CR reads as well).

struct CsvRows {
    bool ok = false;
    int line = 0;    // where the fault stands (1-based), when not ok
    QString reason;  // in English, when not ok
    QList<QStringList> rows;
    QList<int> lines;  // the line each row starts on
};

// Refused: bytes that are not UTF-8, a quoted field without its closing quote
// (the line it opened on) and text after a closing quote. A UTF-8 byte order
// mark at the start is passed over.
CsvRows ParseCsvRows(const QByteArray& bytes);

QByteArray WriteCsvRows(const QList<QStringList>& rows);
