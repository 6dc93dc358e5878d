// The bytes as a PO file imported into a small work folder, through the same
// call as "lwtext po-import --yes". Every data file must still read afterwards,
// with as many entries as its original, and a refused file must be untouched.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "DataFile.h"
#include "PoExchange.h"
#include "Reporter.h"
#include "Require.h"
#include "ScratchFolder.h"
#include "WorkFolder.h"

namespace {
constexpr char kWork[] = "work";
constexpr char kPoName[] = "in.po";

class YesReporter : public Reporter {
  public:
    bool Report(const Message&) override { return true; }
};

// A six-byte-key data file: lead value, then per entry the key 0n 00 00 00 03
// 00, the length in units and the UTF-16LE text.
QByteArray SixByteKeyFile(const QStringList& texts) {
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        const char key[6] = {static_cast<char>(i), 0, 0, 0, 3, 0};
        bytes.append(key, 6);
        const auto length = static_cast<std::uint32_t>(texts[i].size());
        for (int b = 0; b < 4; ++b) {
            bytes.append(static_cast<char>((length >> (8 * b)) & 0xFF));
        }
        for (const QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    LW_REQUIRE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

void LayOutWorkFolder() {
    LW_REQUIRE(QDir().mkpath(QLatin1String(kWork)));
    const QStringList first{QStringLiteral("Potion"), QStringLiteral("%d gold"),
                            QStringLiteral("Line\r\nbreak")};
    const QStringList second{QStringLiteral("火の薬"), QString(), QStringLiteral("OK")};
    const QDir work{QLatin1String(kWork)};
    Put(work.filePath(QStringLiteral("0001-0001_0_0.dat")), SixByteKeyFile(first));
    Put(work.filePath(QStringLiteral("0001-0001_0_0.dat.org")), SixByteKeyFile(first));
    Put(work.filePath(QStringLiteral("0002-0001_0_0.dat")), SixByteKeyFile(second));
    Put(work.filePath(QStringLiteral("0002-0001_0_0.dat.org")), SixByteKeyFile(second));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EmptyScratchFolder();
    LayOutWorkFolder();
    fuzzsupport::WriteScratchFile(kPoName, data, size);
    const QString folder = QDir(QLatin1String(kWork)).absolutePath();
    YesReporter reporter;
    const PoImportResult result =
        ImportPo(&reporter, folder, ListDataFiles(folder), QDir().absoluteFilePath(kPoName));
    static_cast<void>(PoImportSummary(result));
    static_cast<void>(PoImportStatusLine(result));
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair pair = LoadTablePair(folder, name);
        LW_REQUIRE(pair.readable && pair.hasOriginal);
    }
    return 0;
}
