#include "CheckedPack.h"

#include "PackerBridge.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

// A hidden name beside the target, so the final move stays on one file system.
QString ReserveNameBeside(const QString& archivePath) {
    const QFileInfo target(archivePath);
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        return QString();
    }
    return reserved.fileName();
}

// Replaces `target` in one step (rename over it), so no moment lacks an archive.
bool MoveOver(const QString& from, const QString& target) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    return !error;
}

}  // namespace

ArchiveCheckResult PackCffChecked(const QString& archivePath, const QString& workFolder) {
    if (archivePath.isEmpty()) {
        return {};
    }
    const QString packed = ReserveNameBeside(archivePath);
    if (packed.isEmpty()) {
        return {};
    }
    ArchiveCheckResult result;
    // A packer that ran but failed deletes its archive, which the check finds.
    if (PackCff(packed, workFolder)) {
        result = CheckPackedArchive(packed, workFolder);
    }
    if (result.ok && !MoveOver(packed, QFileInfo(archivePath).absoluteFilePath())) {
        result = {};
    }
    if (!result.ok) {
        QFile::remove(packed);
    }
    return result;
}
