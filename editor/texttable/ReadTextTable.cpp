/*
 * Loads a data file into a TextTable: the detected kind picks one layout reader, which appends
 * entries to a scratch table from an in-memory copy of the file. The caller's table is replaced
 * only once the reader has accepted the file, so a result of 0 leaves it as it was. Failures are
 * told to the reporter, if there is one.
 */
#include "DataFile.h"
#include "DataFileFormat.h"
#include "LittleEndian.h"
#include "Messages.h"
#include "Reporter.h"

#include <QIODevice>

namespace {
ReadOutcome ReadEntries(DataFileKind kind, ByteCursor& in, TextTable& table) {
    constexpr size_t kSixByteKeyWidth = 6;
    constexpr size_t kSevenByteKeyWidth = 7;
    switch (kind) {
        case WordKeyed:
            return ReadWordKeyed(in, table);
        case NameKeyed:
            return ReadNameKeyed(in, table);
        case SixByteKey:
            return ReadFixedKey(in, table, kSixByteKeyWidth);
        case SevenByteKey:
            return ReadFixedKey(in, table, kSevenByteKeyWidth);
        case TaggedRun:
            return ReadTaggedRun(in, table);
        default:
            // A kind without a reader ends like a refused file, in the unknown-format message.
            return ReadOutcome::Refused;
    }
}

void ReportFailure(Reporter* owner, DataFileKind kind) {
    if (owner == nullptr) {
        return;
    }
    if (kind == ReadFailed) {
        owner->Error(messages::CannotRead());
    } else if (kind == Empty) {
        owner->Information(messages::EmptyFile());
    } else {
        // TooShort lands here, both from detection and when a reader refused the file.
        owner->Error(messages::UnknownFormat());
    }
}
}  // namespace

int ReadTextTable(Reporter* owner, QIODevice& file, TextTable& table) {
    const DataFileKind kind = DetectDataFileKind(file);
    if (kind == ReadFailed || kind == TooShort || kind == Empty) {
        ReportFailure(owner, kind);
        return 0;
    }
    // The whole file is read once and parsed from memory.
    const QByteArray bytes = file.readAll();
    // The cursor gets a bare pointer into bytes, so bytes must stay alive and unchanged until the
    // reader is done.
    ByteCursor in(reinterpret_cast<const uint8_t*>(bytes.constData()),
                  static_cast<size_t>(bytes.size()));
    const uint8_t* lead = in.Take(kLeadValueSize);
    if (lead == nullptr) {
        ReportFailure(owner, ReadFailed);
        return 0;
    }
    TextTable read;
    read.LeadValue = le::U32(lead);
    read.Kind = kind;
    // A file beyond the readers' limits is refused whole: read as a shorter
    // table, a later save would drop everything after the entry that stopped it.
    if (ReadEntries(kind, in, read) == ReadOutcome::Refused) {
        ReportFailure(owner, TooShort);
        return 0;
    }
    table = std::move(read);
    return 1;
}
