// The bytes as the manifest of an operation in a work folder's history, then
// the history listed and that operation restored. A restore writes and removes
// files of its own work folder only: a sibling work folder and the scratch
// folder around them must come out unchanged, whatever names the manifest holds.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <cstddef>
#include <cstdint>

#include "BulkHistory.h"
#include "Require.h"
#include "ScratchFolder.h"

namespace {
constexpr char kWork[] = "work";
constexpr char kOther[] = "other";
constexpr char kOperationId[] = "20260101-000000 import";
constexpr char kDataName[] = "0001-0001_0_0.dat";

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    LW_REQUIRE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// Every file outside the work folder, with its bytes.
QMap<QString, QByteArray> FilesOutsideWork() {
    QMap<QString, QByteArray> files;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(QStringLiteral("./%1/").arg(QLatin1String(kWork)))) {
            QFile file(path);
            files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
    }
    return files;
}

// A work folder with one data file and its history, and a sibling work folder
// whose files a manifest may try to name.
void LayOut(const std::uint8_t* data, std::size_t size) {
    const QString saved =
        QStringLiteral("%1/.history/%2").arg(QLatin1String(kWork), QLatin1String(kOperationId));
    LW_REQUIRE(QDir().mkpath(saved) && QDir().mkpath(QLatin1String(kOther)));
    Put(QStringLiteral("%1/%2").arg(QLatin1String(kWork), QLatin1String(kDataName)), "now");
    Put(QStringLiteral("%1/%2").arg(saved, QLatin1String(kDataName)), "before");
    Put(QStringLiteral("%1/%2.state").arg(saved, QLatin1String(kDataName)), "{}");
    Put(QStringLiteral("%1/%2").arg(QLatin1String(kOther), QLatin1String(kDataName)), "other");
    Put(QStringLiteral("%1/%2.state").arg(QLatin1String(kOther), QLatin1String(kDataName)), "{}");
    Put(QStringLiteral("%1/manifest.json").arg(saved),
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EmptyScratchFolder();
    LayOut(data, size);
    const QMap<QString, QByteArray> before = FilesOutsideWork();
    const QString work = QLatin1String(kWork);
    const QList<BulkOperation> listed = ListBulkOperations(work);
    for (const BulkOperation& operation : listed) {
        for (const BulkFile& file : operation.files) {
            LW_REQUIRE(IsHistoryFileName(file.name));
        }
    }
    const RestoreResult result = RestoreBulkOperation(work, QLatin1String(kOperationId));
    LW_REQUIRE(listed.isEmpty() == (result == RestoreResult::NoSuchOperation));
    LW_REQUIRE(FilesOutsideWork() == before);
    return 0;
}
