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
constexpr char kPartialSuffix[] = ".partial";

// The files of the work folder a version consists of.
QStringList VersionFiles(const QDir& dir) {
    QStringList files;
    // A link is never copied through: what it points to is no file of the edition.
    const QDir::Filters filters = QDir::Files | QDir::NoSymLinks;
    for (const QString& name : dir.entryList({QStringLiteral("*.dat*")}, filters, QDir::Name)) {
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

// "Ashen Crown/" and "./Ashen Crown" name the edition "Ashen Crown" too.
QString EditionName(const QString& workFolder) {
    return QFileInfo(QDir::cleanPath(QDir(workFolder).absolutePath())).fileName();
}

QString NewVersionFolder(const QString& workFolder, const QDateTime& now) {
    const QDir versions(VersionsFolderOf(workFolder));
    const QString base =
        EditionName(workFolder) + QLatin1Char(' ') + now.toString(QLatin1String(kStampFormat));
    for (int n = 1; n <= kMaxSameSecond; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" %1").arg(n);
        if (!versions.exists(name)) {
            return versions.filePath(name);
        }
    }
    return QString();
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
    QDir parent(QDir::cleanPath(QDir(workFolder).absolutePath()));
    parent.cdUp();
    return parent.filePath(QLatin1String(kVersionsFolderName));
}

QString KeepVersion(const QString& workFolder, const QDateTime& now) {
    const QDir work(workFolder);
    if (!QFileInfo(workFolder).isDir()) {
        return QString();
    }
    const QString target = NewVersionFolder(workFolder, now);
    if (target.isEmpty() || EditionName(workFolder).isEmpty()) {
        return QString();
    }
    // Copied under a hidden name and renamed once whole: a carry-over never
    // finds a version cut short.
    const QString partial = QFileInfo(target).dir().filePath(
        QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1String(kPartialSuffix));
    // A folder left by a copy cut short goes; a link in its place is never followed.
    if (IsFileSystemLink(QFileInfo(partial)) || !QDir(partial).removeRecursively() ||
        !QDir().mkpath(partial)) {
        return QString();
    }
    for (const QString& name : VersionFiles(work)) {
        if (!CopyFileSynced(work.filePath(name), QDir(partial).filePath(name))) {
            QDir(partial).removeRecursively();
            return QString();
        }
    }
    SyncFolder(partial);
    if (!QDir().rename(partial, target)) {
        QDir(partial).removeRecursively();
        return QString();
    }
    SyncFolder(VersionsFolderOf(workFolder));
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
