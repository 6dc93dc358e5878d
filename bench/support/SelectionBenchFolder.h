#pragma once

#include "DataFile.h"
#include "ScopedCurrentDirectory.h"

#include <QString>
#include <QTemporaryDir>

// The selection benchmarks' work folder: a data file of 100,000 entries and its
// original file, made once and current for the whole run. Every tenth entry
// shares one original wording (for replace-all); every 25,000th current text
// holds "Needle" (for a search with few hits).
namespace selection_bench {

constexpr int kEntries = 100000;
constexpr int kSharedEvery = 10;
constexpr int kNeedleEvery = 25000;
const QString kFileName = QStringLiteral("0001-0002_3_4.dat");
const QString kShared = QStringLiteral("The gate opens at dawn.");

inline TextEntry MakeEntry(int i, const QString& text) {
    TextEntry entry;
    entry.KeyLength = 6;
    entry.Key = {static_cast<uint8_t>(i & 0xFF),
                 static_cast<uint8_t>((i >> 8) & 0xFF),
                 static_cast<uint8_t>(i >> 16),
                 0,
                 3,
                 0};
    entry.Text = text;
    return entry;
}

inline QString CurrentText(int i) {
    if (i % kNeedleEvery == 7) {
        return QStringLiteral("A hidden Needle lies here, line %1").arg(i);
    }
    return i % 2 == 0 ? QStringLiteral("勇者は北の城へ向かった。第%1章の物語").arg(i)
                      : QStringLiteral("The hero walks north to the castle, part %1").arg(i);
}

inline QString OriginalText(int i) {
    return i % kSharedEvery == 0 ? kShared : QStringLiteral("Original wording of line %1").arg(i);
}

class WorkFolder {
  public:
    WorkFolder() : inside_(dir_.path()) {
        TextTable current;
        TextTable original;
        current.LeadValue = original.LeadValue = 1;
        current.Kind = original.Kind = SixByteKey;
        for (int i = 0; i < kEntries; ++i) {
            current.Append(MakeEntry(i, CurrentText(i)));
            original.Append(MakeEntry(i, OriginalText(i)));
        }
        ok_ = SaveTextTableFile(kFileName, current) &&
              SaveTextTableFile(kFileName + QStringLiteral(".org"), original);
    }
    bool ok() const { return ok_; }

  private:
    QTemporaryDir dir_;
    ScopedCurrentDirectory inside_;
    bool ok_ = false;
};

inline WorkFolder& Folder() {
    static WorkFolder folder;
    return folder;
}

}  // namespace selection_bench
