// A data file: the layout detection, then the reader. Whatever reads must be
// within the readers' limits, and must write and read back to the same table
// whenever TableReadsBack says so (the file writers refuse the others).
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "DataFile.h"
#include "Require.h"

namespace {

constexpr std::uint32_t kMaxKeyBytes = TextEntry::kMaxKeyLength;
constexpr qsizetype kMaxTextUnits = 1023;

void RequireWithinLimits(const TextTable& table) {
    for (const TextEntry& entry : table.Entries) {
        LW_REQUIRE(entry.KeyLength <= kMaxKeyBytes);
        LW_REQUIRE(entry.Text.size() <= kMaxTextUnits);
        LW_REQUIRE(!entry.Text.contains(QChar(0)));
        for (std::size_t i = entry.KeyLength; i < entry.Key.size(); ++i) {
            LW_REQUIRE(entry.Key[i] == 0);
        }
    }
}

bool SameEntries(const TextTable& a, const TextTable& b) {
    if (a.LeadValue != b.LeadValue || a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (a.At(i).KeyLength != b.At(i).KeyLength || a.At(i).Key != b.At(i).Key ||
            a.At(i).Text != b.At(i).Text) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const DataFileKind kind = DetectDataFileKind(file);
    LW_REQUIRE(kind >= ReadFailed && kind <= TaggedRun);
    LW_REQUIRE(file.pos() == 0);
    TextTable table;
    if (ReadTextTable(nullptr, file, table) != 1) {
        return 0;
    }
    LW_REQUIRE(table.Kind == kind);
    RequireWithinLimits(table);
    if (!CanWriteTextTable(table)) {
        return 0;
    }
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    LW_REQUIRE(WriteTextTable(out, table) == 1);
    out.close();
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    TextTable again;
    const bool readsBack = ReadTextTable(nullptr, in, again) == 1 && SameEntries(table, again);
    // The file writers replace a data file only with bytes that read back; the
    // check they rely on must agree with a real round trip.
    LW_REQUIRE(TableReadsBack(table) == readsBack);
    return 0;
}
