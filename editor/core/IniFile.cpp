#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr int kUtf8MarkSize = 3;
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr int kUtf16LeMarkSize = 2;
constexpr QStringView kLineEnd = u"\r\n";

bool IsIniSpace(QChar c) {
    return c.isSpace();
}

QStringView Trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsIniSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsIniSpace(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// One pair of matching quotes around a value is taken away on reading.
bool IsQuotedPair(QStringView value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

// A value that starts or ends with a space, or that is itself wrapped in a
// matching pair of quotes, would lose them on reading: only those are quoted.
bool NeedsQuotes(QStringView value) {
    if (value.isEmpty()) {
        return false;
    }
    return IsIniSpace(value.front()) || IsIniSpace(value.back()) || IsQuotedPair(value);
}

bool IsSectionLine(QStringView trimmed) {
    return trimmed.startsWith(u'[');
}

QStringView SectionName(QStringView trimmed) {
    QStringView inner = trimmed.mid(1);
    const qsizetype close = inner.indexOf(u']');
    if (close >= 0) {
        inner = inner.left(close);
    }
    return Trimmed(inner);
}

// The key of a "Key=Value" line, or an empty view for blank lines, comments and
// lines without "=".
QStringView KeyOf(QStringView line) {
    const QStringView trimmed = Trimmed(line);
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || IsSectionLine(trimmed)) {
        return {};
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        return {};
    }
    return Trimmed(line.left(equals));
}

bool SameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Decode(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArrayView(kUtf16LeMark, kUtf16LeMarkSize))) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder(QByteArrayView(bytes).sliced(kUtf16LeMarkSize));
    }
    if (bytes.startsWith(QByteArrayView(kUtf8Mark, kUtf8MarkSize))) {
        return QString::fromUtf8(QByteArrayView(bytes).sliced(kUtf8MarkSize));
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

bool IniFile::Load(const QString& path) {
    lines_.clear();
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString text = Decode(file.readAll());
    const bool complete = file.error() == QFileDevice::NoError;
    file.close();
    if (!complete) {
        return false;
    }
    lines_ = text.split(u'\n');
    if (!lines_.isEmpty() && lines_.back().isEmpty()) {
        lines_.removeLast();  // the file's closing line break
    }
    for (QString& line : lines_) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return true;
}

bool IniFile::Save(const QString& path) const {
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += kLineEnd;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // The device buffers small writes and commit() does not see a failed
    // flush: without this check a full disk put an empty file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int IniFile::FindSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const QStringView trimmed = Trimmed(lines_[i]);
        if (IsSectionLine(trimmed) && SameName(SectionName(trimmed), section)) {
            return i;
        }
    }
    return -1;
}

int IniFile::SectionEnd(int sectionLine) const {
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        if (IsSectionLine(Trimmed(lines_[i]))) {
            return i;
        }
    }
    return static_cast<int>(lines_.size());
}

int IniFile::FindKey(int sectionLine, const QString& key) const {
    const int end = SectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QStringView name = KeyOf(lines_[i]);
        if (!name.isEmpty() && SameName(name, key)) {
            return i;
        }
    }
    return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
    const int sectionLine = FindSection(section);
    if (sectionLine < 0) {
        return std::nullopt;
    }
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine < 0) {
        return std::nullopt;
    }
    const QString& line = lines_[keyLine];
    QStringView value = QStringView(line).mid(line.indexOf(u'=') + 1);
    // A lone CR inside a line ends the value, as SetValue cuts it: a value
    // that could not be written back would change with every save.
    const qsizetype cr = value.indexOf(u'\r');
    if (cr >= 0) {
        value = value.left(cr);
    }
    value = Trimmed(value);
    if (IsQuotedPair(value)) {
        value = value.mid(1, value.size() - 2);
    }
    return value.toString();
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    QStringView text(value);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            text = text.left(i);
            break;
        }
    }
    QString line = key + u'=';
    if (NeedsQuotes(text)) {
        line += u'"' + text.toString() + u'"';
    } else {
        line += text;
    }

    int sectionLine = FindSection(section);
    if (sectionLine < 0) {
        if (!lines_.isEmpty() && !Trimmed(lines_.back()).isEmpty()) {
            lines_.append(QString());
        }
        lines_.append(u'[' + section + u']');
        lines_.append(line);
        return;
    }
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
        lines_[keyLine] = line;
        return;
    }
    // After the section's last non-blank line, so the blank lines that part it
    // from the next section stay where they are.
    int insertAt = SectionEnd(sectionLine);
    while (insertAt > sectionLine + 1 && Trimmed(lines_[insertAt - 1]).isEmpty()) {
        --insertAt;
    }
    lines_.insert(insertAt, line);
}
