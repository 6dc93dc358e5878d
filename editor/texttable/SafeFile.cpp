#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
// QSaveFile::commit flushes the new file to the disk (fdatasync on Linux,
// FlushFileBuffers on Windows) before it takes the final name; a failed
// flush of the device buffer must cancel, or a cut-short file would be put in
// place of the old one.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
    if (IsFileSystemLink(QFileInfo(path))) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
}  // namespace

bool IsFileSystemLink(const QFileInfo& info) {
    return info.isSymLink() || info.isJunction();
}

bool SaveFileSafely(const QString& path, const QByteArray& bytes) {
    if (!WriteWhole(path, bytes)) {
        return false;
    }
    // The new name goes to the disk before the caller goes on to what depends
    // on it; a file system that cannot sync a folder keeps the file all the same.
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool CopyFileSynced(const QString& from, const QString& to) {
    QFile source(from);
    if (IsFileSystemLink(QFileInfo(from)) || QFileInfo::exists(to) ||
        !source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    return source.error() == QFileDevice::NoError && WriteWhole(to, bytes);
}

bool SyncFolder(const QString& folder) {
#ifdef _WIN32
    static_cast<void>(folder);
    return true;
#else
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}
