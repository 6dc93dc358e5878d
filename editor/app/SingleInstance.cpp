#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
QString LockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
}

// The machine name QLockFile writes into its files.
QString LockMachineName() {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}
}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : path_(QDir(LockFolder()).filePath(name + QStringLiteral(".lock"))), lock_(path_) {
    // Age alone never makes the lock stale: an editor may run for days. The lock
    // is stale only when the process that wrote it no longer runs.
    lock_.setStaleLockTime(0);
}

// tryLock itself removes a lock whose process has gone; forcing the removal of
// any other lock would let two copies run.
bool SingleInstanceLock::TryLock() {
    return lock_.tryLock(0) || TakeOverLeftLock();
}

// A lock naming this very process was left by an earlier copy that had the
// same process id and ended without removing it: Wine gives the first program
// of a session the same id each time. Qt finds that process running (it is
// this one) and would refuse every start after.
bool SingleInstanceLock::TakeOverLeftLock() {
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock_.error() != QLockFile::LockFailedError ||
        !lock_.getLockInfo(&pid, &host, &application) ||
        pid != QCoreApplication::applicationPid() || host != LockMachineName()) {
        return false;
    }
    // The removal fails while anyone, this process included, holds the lock:
    // the holder keeps the file locked (flock) or open without delete sharing.
    return lock_.removeStaleLockFile() && lock_.tryLock(0);
}

QString SingleInstanceRefusalMessage() {
    return QStringLiteral("Lorewright の多重起動はできません。");
}
