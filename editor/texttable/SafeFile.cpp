#include "SafeFile.h"

#include <QSaveFile>

bool SaveFileSafely(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The device buffers small writes: a failed flush must cancel too, or the
    // commit would put a cut-short file in place of the old one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
