#include "PoScan.h"

namespace {

constexpr char kZero = '\0';
constexpr char kQuote = '"';
constexpr char kBackslash = '\\';
constexpr int kOctalDigits = 3;
constexpr int kByteMask = 0xFF;

// The fields a string line adds to; the plural forms only matter for U+0000.
enum class Field { None, Context, Id, OtherForm, Str };

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool IsKeywordChar(char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
}

// The value of `c` as a digit of `base` (8 or 16), or -1.
int DigitValue(char c, int base) {
    const int value = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    return value < base ? value : -1;
}

char SimpleEscape(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'b':
            return '\b';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
        case 'v':
            return '\v';
        case 'a':
            return '\a';
        default:
            return c;  // \\ \" and what the library refuses anyway
    }
}

// One escape as gettext's reader takes it: up to three octal digits, or \x
// and every hex digit that follows, the value cut to a byte. `at` is just
// after the backslash, before `end`; returns the index after the escape.
qsizetype Escape(const QByteArray& bytes, qsizetype at, qsizetype end, QByteArray& out) {
    const bool hex = bytes[at] == 'x';
    const int base = hex ? 16 : 8;
    const qsizetype start = hex ? at + 1 : at;
    qsizetype i = start;
    int value = 0;
    while (i < end && (hex || i - start < kOctalDigits) && DigitValue(bytes[i], base) >= 0) {
        value = (value * base + DigitValue(bytes[i], base)) & kByteMask;
        ++i;
    }
    if (i > start) {
        out.append(static_cast<char>(value));
        return i;
    }
    out.append(SimpleEscape(bytes[at]));
    return at + 1;
}

// The string that opens at `at` (its quote), up to its closing quote or the
// end of the line; returns the index after it.
qsizetype QuotedString(const QByteArray& bytes, qsizetype at, qsizetype end, QByteArray& out) {
    qsizetype i = at + 1;
    while (i < end && bytes[i] != kQuote) {
        if (bytes[i] == kBackslash && i + 1 < end) {
            i = Escape(bytes, i + 1, end, out);
        } else {
            out.append(bytes[i]);
            ++i;
        }
    }
    return i < end ? i + 1 : end;
}

class Scanner {
  public:
    void Line(const QByteArray& bytes, qsizetype at, qsizetype end);
    QList<PoScannedMessage> Finish() {
        Close();
        return std::move(messages_);
    }

  private:
    void Keyword(const QByteArray& word, bool plural, bool obsolete);
    void Add(const QByteArray& piece);
    void Close();

    QList<PoScannedMessage> messages_;
    PoScannedMessage current_;
    bool open_ = false;
    Field field_ = Field::None;
};

void Scanner::Close() {
    if (open_) {
        messages_.append(std::move(current_));
    }
    current_ = PoScannedMessage();
    open_ = false;
    field_ = Field::None;
}

// A msgctxt opens a message; so does a msgid that does not follow one.
void Scanner::Keyword(const QByteArray& word, bool indexed, bool obsolete) {
    if (word == "msgctxt" || (word == "msgid" && field_ != Field::Context)) {
        Close();
        open_ = true;
        current_.obsolete = obsolete;
    }
    if (word == "msgctxt") {
        current_.hasContext = true;
        field_ = Field::Context;
    } else if (word == "msgid") {
        field_ = Field::Id;
    } else if (word == "msgstr") {
        field_ = indexed ? Field::OtherForm : Field::Str;
    } else {
        field_ = word == "msgid_plural" ? Field::OtherForm : Field::None;
    }
}

void Scanner::Add(const QByteArray& piece) {
    switch (field_) {
        case Field::Context:
            current_.context += piece;
            break;
        case Field::Id:
            current_.id += piece;
            break;
        case Field::Str:
            current_.str += piece;
            break;
        case Field::OtherForm:
            current_.otherFormZero = current_.otherFormZero || piece.contains(kZero);
            break;
        case Field::None:
            break;
    }
}

// One line, [at, end). Comments are skipped, but "#~" lines are read as the
// obsolete messages they hold; "#~|" lines are previous strings.
void Scanner::Line(const QByteArray& bytes, qsizetype at, qsizetype end) {
    qsizetype i = at;
    while (i < end && IsBlank(bytes[i])) {
        ++i;
    }
    const bool obsolete = i + 1 < end && bytes[i] == '#' && bytes[i + 1] == '~';
    if (obsolete) {
        i += 2;
        if (i < end && bytes[i] == '|') {
            return;
        }
    } else if (i < end && bytes[i] == '#') {
        return;
    }
    while (i < end) {
        if (IsBlank(bytes[i])) {
            ++i;
        } else if (bytes[i] == kQuote) {
            QByteArray piece;
            i = QuotedString(bytes, i, end, piece);
            Add(piece);
        } else if (IsKeywordChar(bytes[i])) {
            const qsizetype start = i;
            while (i < end && IsKeywordChar(bytes[i])) {
                ++i;
            }
            const QByteArray word = bytes.mid(start, i - start);
            // "msgstr[0]" is the msgstr of a plural message; the others are forms.
            const bool indexed = i + 1 < end && bytes[i] == '[' && bytes[i + 1] != '0';
            while (i < end && bytes[i] != kQuote && !IsBlank(bytes[i])) {
                ++i;
            }
            Keyword(word, indexed, obsolete);
        } else {
            // The library names the stray byte, skips it and reads on; so do
            // we, or a keyword after it (a header's msgid) goes unseen.
            ++i;
        }
    }
}

constexpr char kCharsetField[] = "charset=";

bool EndsCharsetName(char c) {
    return IsBlank(c) || c == '\n' || c == ';' || c == kQuote || c == kBackslash || c == kZero;
}

bool IsTakenCharset(const QByteArray& name) {
    return name == "utf-8" || name == "utf8" || name == "ascii" || name == "us-ascii";
}

}  // namespace

QByteArray PoScannedMessage::CutAtZero(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf(kZero);
    return zero < 0 ? bytes : bytes.left(zero);
}

bool PoScannedMessage::HoldsZero() const {
    return otherFormZero || context.contains(kZero) || id.contains(kZero) || str.contains(kZero);
}

QList<PoScannedMessage> ScanPoFile(const QByteArray& bytes) {
    Scanner scanner;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        end = end < 0 ? bytes.size() : end;
        scanner.Line(bytes, at, end);
        at = end + 1;
    }
    return scanner.Finish();
}

// gettext's reader converts from the charset a header names, and some
// converters (CP1255, TCVN: those that hold a letter back for the marks that
// may follow) make it abort the program. As no other charset is taken, such a
// file is refused before the library sees it. Every message that may be a
// header counts, the whole msgstr, past a U+0000 too.
bool NamesAnotherCharset(const QList<PoScannedMessage>& messages) {
    const qsizetype fieldLength = sizeof(kCharsetField) - 1;
    for (const PoScannedMessage& m : messages) {
        if (!m.IdAsRead().isEmpty()) {
            continue;
        }
        const QByteArray value = m.str.toLower();
        for (qsizetype at = value.indexOf(kCharsetField); at >= 0;
             at = value.indexOf(kCharsetField, at + fieldLength)) {
            qsizetype end = at + fieldLength;
            while (end < value.size() && !EndsCharsetName(value[end])) {
                ++end;
            }
            if (!IsTakenCharset(value.mid(at + fieldLength, end - at - fieldLength))) {
                return true;
            }
        }
    }
    return false;
}
