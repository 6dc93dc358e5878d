#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// What Export wrote: per text file, the size and SHA-256 of the bytes it
// wrote, kept in a hidden file of the work folder that no list shows and the
// packer never takes. A text file whose bytes still match was not edited since,
// and an Export may replace it without asking.

inline constexpr char kExportRecordFileName[] = ".exported-texts.json";
inline constexpr int kExportRecordVersion = 1;

struct ExportedText {
    qint64 size = 0;
    QByteArray sha256;  // lowercase hex

    bool operator==(const ExportedText&) const = default;
};

// Text file name (no folder) -> what Export wrote there.
using ExportRecord = QHash<QString, ExportedText>;

enum class ExportRecordRead { Absent, Read, Unreadable };

QString ExportRecordPath(const QString& workFolder);
ExportedText ExportedTextOf(const QByteArray& bytes);

QByteArray SerializeExportRecord(const ExportRecord& record);
// Refuses (false) anything but a version 1 record of plain file names.
bool ParseExportRecord(const QByteArray& bytes, ExportRecord& record);
ExportRecordRead ReadExportRecord(const QString& workFolder, ExportRecord& record);
// Adds `written` to the folder's record through the safe writer. A record that
// exists but cannot be read is left as it is (false).
bool UpdateExportRecord(const QString& workFolder, const ExportRecord& written);

// Whether the text file `path` still holds exactly what Export wrote.
bool MatchesExport(const QString& path, const ExportedText& written);
