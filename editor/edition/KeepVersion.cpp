#include "KeepVersion.h"

#include "PackerBridge.h"
#include "SafeFile.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr char kStampFormat[] = "yyyyMMdd-HHmmss";
const QStringList kKeptSuffixes{QString(), QStringLiteral(".org"), QStringLiteral(".state")};
// Two copies in the same second get " 2", " 3"... after the stamp.
constexpr int kMaxSameSecond = 100;
// A copy is made under a hidden name and takes its own only when whole: a
// copy cut short by a crash is never listed as a version.
constexpr char kPartialPrefix[] = ".partial ";

// The files of the work folder a version consists of.
QStringList VersionFiles(const QDir& dir) {
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.dat*")}, QDir::Files, QDir::Name)) {
        for (const QString& suffix : kKeptSuffixes) {
            const QString base = name.left(name.size() - suffix.size());
            if (name.endsWith(suffix) && base.endsWith(QLatin1String(".dat")) &&
                IsDataFileName(base)) {
                files.append(name);
                break;
            }
        }
    }
    return files;
}

QString NewVersionFolder(const QString& workFolder, const QDateTime& now) {
    const QDir versions(VersionsFolderOf(workFolder));
    const QString base = QFileInfo(workFolder).absoluteFilePath().section(QLatin1Char('/'), -1) +
                         QLatin1Char(' ') + now.toString(QLatin1String(kStampFormat));
    for (int n = 1; n <= kMaxSameSecond; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" %1").arg(n);
        if (!versions.exists(name)) {
            return versions.filePath(name);
        }
    }
    return QString();
}

// Each copy reaches the disk before the folder is named as a version.
bool CopyDurably(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    return source.error() == QFileDevice::NoError && SaveFileSafely(to, bytes);
}

}  // namespace

EditionWork CountEditionWork(const QString& workFolder) {
    EditionWork work;
    for (const QString& name : ListDataFiles(workFolder)) {
        const TablePair table = LoadTablePair(workFolder, name);
        int texts = 0;
        for (int i = 0; i < table.current.Count(); ++i) {
            const bool changed = table.hasOriginal && table.IsChanged(i);
            if (changed || table.states.Find(i) != nullptr) {
                ++texts;
            }
        }
        work.texts += texts;
        work.files += texts > 0 ? 1 : 0;
    }
    return work;
}

QString VersionsFolderOf(const QString& workFolder) {
    QDir parent(QFileInfo(workFolder).absoluteFilePath());
    parent.cdUp();
    return parent.filePath(QLatin1String(kVersionsFolderName));
}

QString KeepVersion(const QString& workFolder, const QDateTime& now) {
    const QDir work(workFolder);
    if (!work.exists()) {
        return QString();
    }
    const QString target = NewVersionFolder(workFolder, now);
    if (target.isEmpty()) {
        return QString();
    }
    const QFileInfo targetInfo(target);
    QDir partial(targetInfo.dir().filePath(QLatin1String(kPartialPrefix) + targetInfo.fileName()));
    // A folder of that name can only be left by a copy that was cut short.
    partial.removeRecursively();
    if (!QDir().mkpath(partial.path())) {
        return QString();
    }
    for (const QString& name : VersionFiles(work)) {
        if (!CopyDurably(work.filePath(name), partial.filePath(name))) {
            partial.removeRecursively();
            return QString();
        }
    }
    if (!QDir().rename(partial.path(), target)) {
        partial.removeRecursively();
        return QString();
    }
    return QDir::cleanPath(target);
}

QString NewestKeptVersion(const QString& versionsFolder, const QString& edition) {
    const QDir versions(versionsFolder);
    const QString prefix = edition + QLatin1Char(' ');
    QString newest;
    for (const QString& name : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The stamps sort as times; the last one is the newest.
        if (name.startsWith(prefix)) {
            newest = name;
        }
    }
    return newest.isEmpty() ? QString() : QDir::cleanPath(versions.absoluteFilePath(newest));
}
