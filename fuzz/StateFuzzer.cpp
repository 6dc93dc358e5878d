// The bytes as a state file beside a data file. Whatever reads must write back
// through the safe writer as a file that reads the same; whatever is refused
// must be left exactly as it was.
#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "Require.h"
#include "ScratchFolder.h"
#include "StateFile.h"

namespace {
constexpr char kStateName[] = "0001-0001_0_0.dat.state";
constexpr int kProbePositions = 4;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    LW_REQUIRE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EmptyScratchFolder();
    fuzzsupport::WriteScratchFile(kStateName, data, size);
    const QString path = QString::fromLatin1(kStateName);
    EntryStates states;
    const StateFileRead read = ReadStateFile(path, states);
    LW_REQUIRE(read != StateFileRead::Absent);
    if (read == StateFileRead::Unreadable) {
        LW_REQUIRE(states.IsEmpty());
        const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        LW_REQUIRE(ReadAll(path) == bytes);
        return 0;
    }
    for (auto it = states.Records().cbegin(); it != states.Records().cend(); ++it) {
        LW_REQUIRE(it.key() >= 0);
        LW_REQUIRE(!it.value().IsEmpty());
    }
    for (int position = 0; position < kProbePositions; ++position) {
        static_cast<void>(states.Status(position, QStringLiteral("a"), QStringLiteral("b")));
    }
    LW_REQUIRE(WriteStateFile(path, states));
    EntryStates again;
    const StateFileRead reread = ReadStateFile(path, again);
    if (states.IsEmpty()) {
        LW_REQUIRE(reread == StateFileRead::Absent);
    } else {
        LW_REQUIRE(reread == StateFileRead::Read);
    }
    LW_REQUIRE(again == states);
    return 0;
}
