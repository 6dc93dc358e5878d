#include "PackedDataFiles.h"

#include "CffArchiveReader.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// The first number is read with at most four characters, sign included.
constexpr qsizetype kSequenceWidth = 4;
constexpr qsizetype kUnlimitedWidth = -1;
constexpr uint32_t kLow16 = 0xFFFFu;

bool IsScanfSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%d": white space, an optional sign and at least one digit, within
// `width` characters after the white space (-1: no limit). Keeps 32 bits.
bool ReadDecimal(const QByteArray& text, qsizetype& pos, qsizetype width, uint32_t& value) {
    while (pos < text.size() && IsScanfSpace(text[pos])) {
        ++pos;
    }
    const qsizetype limit = width < 0 ? text.size() : qMin(text.size(), pos + width);
    bool negative = false;
    if (pos < limit && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint32_t magnitude = 0;
    qsizetype digits = 0;
    while (pos < limit && text[pos] >= '0' && text[pos] <= '9') {
        magnitude = magnitude * 10u + static_cast<uint32_t>(text[pos] - '0');
        ++pos;
        ++digits;
    }
    value = negative ? 0u - magnitude : magnitude;
    return digits > 0;
}

bool ReadLiteral(const QByteArray& text, qsizetype& pos, char literal) {
    if (pos < text.size() && text[pos] == literal) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

bool ParsePackedName(const QByteArray& name, PackedDataFile& file) {
    qsizetype pos = 0;
    uint32_t sequence = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    if (!(ReadDecimal(name, pos, kSequenceWidth, sequence) && ReadLiteral(name, pos, '-') &&
          ReadDecimal(name, pos, kUnlimitedWidth, b) && ReadLiteral(name, pos, '_') &&
          ReadDecimal(name, pos, kUnlimitedWidth, c) && ReadLiteral(name, pos, '_') &&
          ReadDecimal(name, pos, kUnlimitedWidth, d))) {
        return false;
    }
    file.sequence = static_cast<int32_t>(sequence);
    file.numberB = b;
    file.numberC = static_cast<uint16_t>(c & kLow16);
    file.numberD = static_cast<uint16_t>(d & kLow16);
    return true;
}

QList<PackedDataFile> ListPackedDataFiles(const QString& folder) {
    // Any case of ".dat", not hidden; links to files count as files.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    QList<PackedDataFile> files;
    for (const QString& name : names) {
        PackedDataFile file;
        file.name = name;
        if (ParsePackedName(QFile::encodeName(name), file)) {
            files.append(file);
        }
    }
    std::stable_sort(
        files.begin(), files.end(),
        [](const PackedDataFile& a, const PackedDataFile& b) { return a.sequence < b.sequence; });
    return files;
}

QStringList UnpackedDataFileNames(const QString& archivePath) {
    QFile file(archivePath);
    CffArchiveReader reader(file);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly) || !reader.ReadArchiveHeader()) {
        return names;
    }
    for (int sequence = 0;; ++sequence) {
        CffChunkHeader header;
        const CffArchiveReader::Next next = reader.NextChunk(header);
        // The packer stops at the end, at a cut header or a zero size. A chunk
        // reaching past the end fails the run; it is named all the same.
        if (next == CffArchiveReader::Next::End || header.PackedSize == 0) {
            return names;
        }
        names.append(QStringLiteral("%1-%2_%3_%4.dat")
                         .arg(sequence, kSequenceWidth, 10, QLatin1Char('0'))
                         .arg(static_cast<int32_t>(header.NumberB))
                         .arg(header.NumberC)
                         .arg(header.NumberD));
        if (next == CffArchiveReader::Next::Broken ||
            !file.seek(file.pos() + qint64{header.PackedSize})) {
            return names;
        }
    }
}
