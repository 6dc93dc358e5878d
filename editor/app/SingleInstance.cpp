#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString LockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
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
    return lock_.tryLock(0);
}

QString SingleInstanceRefusalMessage() {
    return QStringLiteral("Lorewright の多重起動はできません。");
}
