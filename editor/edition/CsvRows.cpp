/*
 * Converts between CSV bytes and rows of strings. Reading decodes the bytes as UTF-8, then a
 * scanner moves one position through the text, and each field reader stops at the comma, line
 * break or end behind its field. A fault drops all rows and leaves a reason. Writing quotes a
 * field only when its content needs it.
 */
#include "CsvRows.h"

#include <QStringDecoder>

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char kRowEnd[] = "\r\n";

bool IsLineBreak(QChar c) {
    return c == kCr || c == kLf;
}

// Reads the rows of `text`, counting lines as it goes.
class CsvScanner {
  public:
    explicit CsvScanner(const QString& text) : text_(text) {}

    CsvRows Scan() {
        CsvRows read;
        // A line break at the very end starts no further row: "a\n" is one row, "a\n\n" is two,
        // the second with one empty field.
        while (at_ < text_.size()) {
            // Taken before the row is scanned, so a row with breaks inside its cells is known by
            // the line it starts on.
            read.lines.append(line_);
            QStringList row;
            if (!ScanRow(&row, &read)) {
                read.rows.clear();
                read.lines.clear();
                return read;
            }
            read.rows.append(row);
        }
        read.ok = true;
        return read;
    }

  private:
    // One line end: CR LF, LF or CR.
    void SkipLineBreak() {
        if (text_[at_] == kCr && at_ + 1 < text_.size() && text_[at_ + 1] == kLf) {
            ++at_;
        }
        ++at_;
        ++line_;
    }

    bool ScanRow(QStringList* row, CsvRows* read) {
        for (;;) {
            QString field;
            // The position can be at the end here after a trailing comma: "a," yields "a" and an
            // empty field.
            if (at_ < text_.size() && text_[at_] == kQuote) {
                if (!ScanQuoted(&field, read)) {
                    return false;
                }
            } else {
                ScanPlain(&field);
            }
            row->append(field);
            if (at_ >= text_.size()) {
                return true;
            }
            if (IsLineBreak(text_[at_])) {
                SkipLineBreak();
                return true;
            }
            ++at_;  // the comma
        }
    }

    void ScanPlain(QString* field) {
        const qsizetype start = at_;
        // A quote that does not open the field is an ordinary character: 5" stays 5".
        while (at_ < text_.size() && text_[at_] != kComma && !IsLineBreak(text_[at_])) {
            ++at_;
        }
        *field = text_.mid(start, at_ - start);
    }

    bool ScanQuoted(QString* field, CsvRows* read) {
        // Kept because a missing closing quote is noticed only at the end of the text, far from
        // its cause.
        const int opened = line_;
        ++at_;
        for (;;) {
            if (at_ >= text_.size()) {
                read->line = opened;
                read->reason = QStringLiteral("a quoted field without its closing quote");
                return false;
            }
            const QChar c = text_[at_];
            // The doubled quote must be tested before the single one, or "a""b" would end after a
            // instead of giving a"b.
            if (c == kQuote && at_ + 1 < text_.size() && text_[at_ + 1] == kQuote) {
                field->append(c);
                at_ += 2;
            } else if (c == kQuote) {
                ++at_;
                break;
            } else {
                // A CR LF inside a field counts one line, as outside.
                line_ +=
                    c == kLf || (c == kCr && (at_ + 1 >= text_.size() || text_[at_ + 1] != kLf))
                        ? 1
                        : 0;
                field->append(c);
                ++at_;
            }
        }
        if (at_ < text_.size() && text_[at_] != kComma && !IsLineBreak(text_[at_])) {
            read->line = line_;
            read->reason = QStringLiteral("text after a closing quote");
            return false;
        }
        return true;
    }

    // Only a reference, so the text must outlive the scanner.
    const QString& text_;
    qsizetype at_ = 0;
    int line_ = 1;
};

bool NeedsQuotes(const QString& field) {
    for (const QChar c : field) {
        if (c == kQuote || c == kComma || IsLineBreak(c)) {
            return true;
        }
    }
    return false;
}

void AppendField(QByteArray& out, const QString& field) {
    if (!NeedsQuotes(field)) {
        out.append(field.toUtf8());
        return;
    }
    QString quoted = field;
    // Inner quotes are doubled before the outer ones are added, the form ScanQuoted undoes.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out.append('"');
    out.append(quoted.toUtf8());
    out.append('"');
}

}  // namespace

CsvRows ParseCsvRows(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error instead of leaving it pending. The
    // decoder also drops a leading byte order mark, so the first header cell compares equal to its
    // plain name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        CsvRows read;
        read.reason = QStringLiteral("not UTF-8");
        return read;
    }
    return CsvScanner(text).Scan();
}

QByteArray WriteCsvRows(const QList<QStringList>& rows) {
    QByteArray out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0) {
                out.append(',');
            }
            AppendField(out, row[i]);
        }
        out.append(kRowEnd);
    }
    return out;
}
