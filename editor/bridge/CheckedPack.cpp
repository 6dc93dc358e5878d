#include "CheckedPack.h"

#include "PackerBridge.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

#ifndef _WIN32
constexpr mode_t kModeBits = 07777;
constexpr mode_t kNewFileMode = 0666;  // what fopen gives before the umask
#endif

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

// The packed file has the private mode of a temporary file. The archive gets
// the mode of the one it replaces, or the mode a newly created file gets.
bool GiveArchiveMode(const QString& packed, const QString& target) {
#ifndef _WIN32
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat old {};
    mode_t mode = 0;
    if (::stat(targetPath.constData(), &old) == 0) {
        mode = old.st_mode & kModeBits;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = kNewFileMode & ~mask;
    }
    return ::chmod(QFile::encodeName(packed).constData(), mode) == 0;
#else
    static_cast<void>(packed);
    static_cast<void>(target);
    return true;
#endif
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
    const QString target = QFileInfo(archivePath).absoluteFilePath();
    if (result.ok && (!GiveArchiveMode(packed, target) || !MoveOver(packed, target))) {
        result = {};
    }
    if (!result.ok) {
        QFile::remove(packed);
    }
    return result;
}
