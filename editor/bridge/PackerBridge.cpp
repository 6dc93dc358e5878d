#include "PackerBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <system_error>

#include "EditorState.h"
#include "PackerProcess.h"
#include "ScopedCurrentDirectory.h"

namespace {

// The archive copy an unpack works on, so the packer's command line never
// holds a path.
constexpr char kTempArchiveName[] = "temp.bin";
constexpr char kChunkFilePattern[] = "*.zlib";
constexpr int kMagicSize = 4;
constexpr unsigned char kArchiveMagic[kMagicSize] = {0x12, 0xDD, 0x72, 0xDD};

// The packer beside the editor, made absolute before any switch of folder.
QString PackerPath() {
    return QFileInfo(StartDirectory() + QLatin1Char('/') + QLatin1String(kPackerFileName))
        .absoluteFilePath();
}

// True when both paths name one file (also through links).
bool SameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                       std::filesystem::path(b.toStdU16String()), error) &&
           !error;
}

void RemoveChunkFiles() {
    const QStringList chunkFiles =
        QDir::current().entryList({QLatin1String(kChunkFilePattern)}, QDir::Files, QDir::Name);
    for (const QString& name : chunkFiles) {
        if (IsDataFileName(name)) {
            QFile::remove(name);
        }
    }
}

}  // namespace

bool IsPackerPresent() {
    const QFileInfo entry{QLatin1String(kPackerFileName)};
    return entry.exists() || entry.isSymLink();
}

bool IsCffFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(kMagicSize);
    if (head.size() != kMagicSize) {
        return false;
    }
    for (int i = 0; i < kMagicSize; ++i) {
        if (static_cast<unsigned char>(head.at(i)) != kArchiveMagic[i]) {
            return false;
        }
    }
    return true;
}

bool UnpackCff(const QString& archivePath, const QString& workFolder) {
    if (archivePath.isEmpty() || !IsCffFile(archivePath)) {
        return false;
    }
    const QString packer = PackerPath();
    const QString tempArchive = QDir(workFolder).filePath(QLatin1String(kTempArchiveName));
    // The user may pick the work folder's own temp.bin: then it is unpacked
    // where it lies and kept, since a chosen file is never deleted.
    const bool chosenIsTemp = SameFile(archivePath, tempArchive);
    if (!chosenIsTemp) {
        // A temp.bin left by an interrupted run would make every later copy fail.
        QFile::remove(tempArchive);
        if (!QFile::copy(archivePath, tempArchive)) {
            return false;
        }
    }
    ScopedCurrentDirectory inWorkFolder(workFolder);
    // The packer must never run in another folder than the one asked for.
    if (!inWorkFolder.Switched()) {
        return false;
    }
    if (!RunPackerProcess(packer, {QStringLiteral("u"), QLatin1String(kTempArchiveName)},
                          QDir::currentPath())) {
        // No packer ran: the archive copy would only lie there until the next load.
        if (!chosenIsTemp) {
            QFile::remove(QLatin1String(kTempArchiveName));
        }
        return false;
    }
    if (chosenIsTemp) {
        RemoveChunkFiles();
    } else {
        CleanWorkFolder();
    }
    return true;
}

bool PackCff(const QString& archivePath, const QString& workFolder) {
    if (archivePath.isEmpty()) {
        return false;
    }
    const QString packer = PackerPath();
    ScopedCurrentDirectory inWorkFolder(workFolder);
    if (!inWorkFolder.Switched()) {
        return false;
    }
    return RunPackerProcess(packer, {QStringLiteral("p"), archivePath}, QDir::currentPath());
}

void CleanWorkFolder() {
    RemoveChunkFiles();
    QFile::remove(QLatin1String(kTempArchiveName));
}
