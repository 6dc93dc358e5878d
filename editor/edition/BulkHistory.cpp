#include "BulkHistory.h"

#include "PackerBridge.h"
#include "SafeFile.h"
#include "StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace {
constexpr char kStampFormat[] = "yyyyMMdd-HHmmss";
const QString kVersionKey = QStringLiteral("version");
const QString kOperationKey = QStringLiteral("operation");
const QString kTimeKey = QStringLiteral("time");
const QString kFilesKey = QStringLiteral("files");
const QString kNameKey = QStringLiteral("name");
const QString kExistedKey = QStringLiteral("existed");
const QString kStateKey = QStringLiteral("state");

QString HistoryFolder(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(kHistoryFolderName));
}

// A fresh folder name: the time stamp, then "-2", "-3", ... within one second.
QString NewOperationId(const QDir& history, const QString& operation, const QDateTime& now) {
    const QString stamp = now.toString(QLatin1String(kStampFormat));
    QString id = stamp + QLatin1Char(' ') + operation;
    for (int n = 2; history.exists(id); ++n) {
        id = QStringLiteral("%1-%2 %3").arg(stamp).arg(n).arg(operation);
    }
    return id;
}

bool CopyFileBytes(const QString& from, const QString& to) {
    QFile source(from);
    return source.open(QIODevice::ReadOnly) && SaveFileSafely(to, source.readAll());
}

// Into a new history folder nothing is replaced, and the manifest, written
// last through the safe writer, tells a whole record from a broken one: a plain
// copy is enough there, without a sync of every file.
bool CopyIntoRecord(const QString& from, const QString& to) {
    return QFile::copy(from, to);
}

bool ReadFileEntry(const QJsonValue& value, BulkFile& file) {
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(kNameKey);
    const QJsonValue existed = object.value(kExistedKey);
    const QJsonValue state = object.value(kStateKey);
    if (!name.isString() || !existed.isBool() || !state.isBool() ||
        !IsHistoryFileName(name.toString())) {
        return false;
    }
    file.name = name.toString();
    file.existed = existed.toBool();
    file.hadState = state.toBool() && file.existed;
    return true;
}

// Removes the oldest operations past the limit; folders without a manifest
// (an operation that failed half-way) go as well.
void PruneHistory(const QString& workFolder) {
    QDir history(HistoryFolder(workFolder));
    const QList<BulkOperation> operations = ListBulkOperations(workFolder);
    QStringList keep;
    for (int i = 0; i < operations.size() && i < kHistoryLimit; ++i) {
        keep.append(operations[i].id);
    }
    for (const QString& name : history.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!keep.contains(name)) {
            QDir(history.filePath(name)).removeRecursively();
        }
    }
}

bool PutBack(const QDir& work, const QDir& saved, const BulkFile& file) {
    const QString target = work.filePath(file.name);
    const QString stateTarget = StateFilePathOf(target);
    if (!file.existed) {
        return (!QFile::exists(target) || QFile::remove(target)) &&
               (!QFile::exists(stateTarget) || QFile::remove(stateTarget));
    }
    if (!CopyFileBytes(saved.filePath(file.name), target)) {
        return false;
    }
    if (file.hadState) {
        return CopyFileBytes(StateFilePathOf(saved.filePath(file.name)), stateTarget);
    }
    return !QFile::exists(stateTarget) || QFile::remove(stateTarget);
}
}  // namespace

QStringList BulkOperation::FileNames() const {
    QStringList names;
    for (const BulkFile& file : files) {
        names.append(file.name);
    }
    return names;
}

bool IsHistoryFileName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && name.endsWith(QLatin1String(".dat")) &&
           IsDataFileName(name);
}

QByteArray SerializeManifest(const BulkOperation& operation) {
    QJsonArray files;
    for (const BulkFile& file : operation.files) {
        files.append(QJsonObject{
            {kNameKey, file.name}, {kExistedKey, file.existed}, {kStateKey, file.hadState}});
    }
    const QJsonObject root{{kVersionKey, kManifestVersion},
                           {kOperationKey, operation.operation},
                           {kTimeKey, operation.time.toString(Qt::ISODateWithMs)},
                           {kFilesKey, files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ParseManifest(const QByteArray& bytes, BulkOperation& operation) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject root = document.object();
    const QDateTime time =
        QDateTime::fromString(root.value(kTimeKey).toString(), Qt::ISODateWithMs);
    if (root.value(kVersionKey) != QJsonValue(kManifestVersion) ||
        !root.value(kOperationKey).isString() || !time.isValid() ||
        !root.value(kFilesKey).isArray()) {
        return false;
    }
    QList<BulkFile> files;
    for (const QJsonValue& value : root.value(kFilesKey).toArray()) {
        BulkFile file;
        if (!ReadFileEntry(value, file)) {
            return false;
        }
        files.append(file);
    }
    operation.operation = root.value(kOperationKey).toString();
    operation.time = time;
    operation.files = files;
    return true;
}

namespace {
// Records without dropping old operations: a restore drops them only after it
// has read the one it puts back, which may be the oldest.
QString RecordOperation(const QString& workFolder, const QString& operation,
                        const QStringList& files, const QDateTime& now) {
    const QDir work(workFolder);
    QDir history(HistoryFolder(workFolder));
    if (!history.mkpath(QStringLiteral("."))) {
        return QString();
    }
    BulkOperation record;
    record.id = NewOperationId(history, operation, now);
    record.time = now;
    record.operation = operation;
    if (!history.mkdir(record.id)) {
        return QString();
    }
    const QDir saved(history.filePath(record.id));
    for (const QString& name : files) {
        BulkFile file{name, QFile::exists(work.filePath(name)), false};
        file.hadState = file.existed && QFile::exists(StateFilePathOf(work.filePath(name)));
        const bool copied =
            IsHistoryFileName(name) &&
            (!file.existed || CopyIntoRecord(work.filePath(name), saved.filePath(name))) &&
            (!file.hadState || CopyIntoRecord(StateFilePathOf(work.filePath(name)),
                                              StateFilePathOf(saved.filePath(name))));
        if (!copied) {
            QDir(saved).removeRecursively();
            return QString();
        }
        record.files.append(file);
    }
    if (!SaveFileSafely(saved.filePath(QLatin1String(kManifestFileName)),
                        SerializeManifest(record))) {
        QDir(saved).removeRecursively();
        return QString();
    }
    return record.id;
}
}  // namespace

QString RecordBulkOperation(const QString& workFolder, const QString& operation,
                            const QStringList& files, const QDateTime& now) {
    const QString id = RecordOperation(workFolder, operation, files, now);
    if (!id.isEmpty()) {
        PruneHistory(workFolder);
    }
    return id;
}

QList<BulkOperation> ListBulkOperations(const QString& workFolder) {
    QList<BulkOperation> operations;
    const QDir history(HistoryFolder(workFolder));
    for (const QString& name : history.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile manifest(QDir(history.filePath(name)).filePath(QLatin1String(kManifestFileName)));
        BulkOperation operation;
        if (manifest.open(QIODevice::ReadOnly) && ParseManifest(manifest.readAll(), operation)) {
            operation.id = name;
            operations.append(operation);
        }
    }
    std::sort(operations.begin(), operations.end(),
              [](const BulkOperation& a, const BulkOperation& b) {
                  return a.time != b.time ? a.time > b.time : a.id > b.id;
              });
    return operations;
}

RestoreResult RestoreBulkOperation(const QString& workFolder, const QString& id, QString* restoreId,
                                   const QDateTime& now) {
    const QList<BulkOperation> operations = ListBulkOperations(workFolder);
    const auto found = std::find_if(operations.begin(), operations.end(),
                                    [&id](const BulkOperation& op) { return op.id == id; });
    if (found == operations.end()) {
        return RestoreResult::NoSuchOperation;
    }
    const BulkOperation operation = *found;
    const QString recorded =
        RecordOperation(workFolder, QLatin1String(bulkop::kRestore), operation.FileNames(), now);
    if (recorded.isEmpty()) {
        return RestoreResult::Failed;
    }
    if (restoreId != nullptr) {
        *restoreId = recorded;
    }
    const QDir work(workFolder);
    const QDir saved(QDir(HistoryFolder(workFolder)).filePath(operation.id));
    bool ok = true;
    for (const BulkFile& file : operation.files) {
        ok = PutBack(work, saved, file) && ok;
    }
    PruneHistory(workFolder);
    return ok ? RestoreResult::Restored : RestoreResult::Failed;
}
