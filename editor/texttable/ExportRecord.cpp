/*
 * Remembers the size and SHA-256 of each exported text file, so that a later export can tell
 * whether a file was edited since. UpdateExportRecord reads the folder's record, lays the new
 * entries over it and saves the result; MatchesExport compares a file on disk with one such entry.
 * Reading is all or nothing: a single bad entry makes the whole record unreadable, and an
 * unreadable record is not overwritten.
 */
#include "ExportRecord.h"

#include "SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
const QString kVersionKey = QStringLiteral("version");
const QString kFilesKey = QStringLiteral("files");
const QString kSizeKey = QStringLiteral("size");
const QString kHashKey = QStringLiteral("sha256");
constexpr int kHashHexLength = 64;

// Keys are names inside the work folder, so separators and the two dot names, which would lead
// elsewhere, are refused.
bool IsPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u'.' &&
           name != QStringLiteral("..");
}

bool ReadEntry(const QJsonValue& value, ExportedText& text) {
    const QJsonObject object = value.toObject();
    const QJsonValue size = object.value(kSizeKey);
    const QJsonValue hash = object.value(kHashKey);
    // toObject gives an empty object for any other type, so the lookups above are harmless before
    // this check. The hash has 64 characters because SHA-256 is 32 bytes, written as two hex
    // digits each.
    if (!value.isObject() || !size.isDouble() || size.toDouble() < 0 || !hash.isString() ||
        hash.toString().size() != kHashHexLength) {
        return false;
    }
    text.size = static_cast<qint64>(size.toDouble());
    text.sha256 = hash.toString().toLatin1();
    return true;
}
}  // namespace

QString ExportRecordPath(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(kExportRecordFileName));
}

ExportedText ExportedTextOf(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

QByteArray SerializeExportRecord(const ExportRecord& record) {
    QJsonObject files;
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        // QJsonObject keeps its keys sorted, so the unordered hash still gives the same bytes for
        // the same record.
        files.insert(it.key(), QJsonObject{{kSizeKey, it->size},
                                           {kHashKey, QString::fromLatin1(it->sha256)}});
    }
    return QJsonDocument(QJsonObject{{kVersionKey, kExportRecordVersion}, {kFilesKey, files}})
        .toJson(QJsonDocument::Indented);
}

bool ParseExportRecord(const QByteArray& bytes, ExportRecord& record) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject root = document.object();
    if (root.value(kVersionKey) != QJsonValue(kExportRecordVersion) ||
        !root.value(kFilesKey).isObject()) {
        return false;
    }
    ExportRecord parsed;
    const QJsonObject files = root.value(kFilesKey).toObject();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        ExportedText text;
        if (!IsPlainName(it.key()) || !ReadEntry(it.value(), text)) {
            return false;
        }
        parsed.insert(it.key(), text);
    }
    // Assigned only after every entry passed, so a refused record leaves the caller's one as it
    // was.
    record = parsed;
    return true;
}

ExportRecordRead ReadExportRecord(const QString& workFolder, ExportRecord& record) {
    record.clear();
    QFile file(ExportRecordPath(workFolder));
    if (!file.exists()) {
        return ExportRecordRead::Absent;
    }
    if (!file.open(QIODevice::ReadOnly) || !ParseExportRecord(file.readAll(), record)) {
        record.clear();
        return ExportRecordRead::Unreadable;
    }
    return ExportRecordRead::Read;
}

bool UpdateExportRecord(const QString& workFolder, const ExportRecord& written) {
    ExportRecord record;
    // Absent is no failure: the update then starts from an empty record and creates the file.
    if (ReadExportRecord(workFolder, record) == ExportRecordRead::Unreadable) {
        return false;
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // Replaces the entry of a file exported again and keeps the others: with a.txt and b.txt
        // recorded, exporting only b.txt leaves a.txt as it was.
        record.insert(it.key(), it.value());
    }
    return SaveFileSafely(ExportRecordPath(workFolder), SerializeExportRecord(record));
}

bool MatchesExport(const QString& path, const ExportedText& written) {
    QFile file(path);
    // Comparing sizes first avoids reading and hashing a file that cannot match. A missing file
    // has size 0 and could equal an empty export, but then the open fails.
    if (QFileInfo(path).size() != written.size || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return ExportedTextOf(file.readAll()) == written;
}
