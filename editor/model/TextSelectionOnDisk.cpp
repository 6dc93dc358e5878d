#include "AutosaveJournal.h"
#include "DataFile.h"
#include "TextSelection.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

// What other programs (lwtext, a git pull, a synced copy of the work folder)
// did to the files of an open selection, and what Save and Cancel make of it.

namespace {

// The file's bytes: empty when there is no file, none when it cannot be read
// (a folder in its place, no permission).
std::optional<QByteArray> BytesOf(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

// The table `bytes` hold; empty when they hold none.
TextTable TableOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    TextTable table;
    if (!buffer.open(QIODevice::ReadOnly) || ReadTextTable(nullptr, buffer, table) == 0) {
        return TextTable();
    }
    return table;
}

bool SameEntry(const TextEntry& a, const TextEntry& b) {
    return a.Text == b.Text && a.KeyLength == b.KeyLength && a.Key == b.Key;
}

// Positions present in one table only count as differing.
int DifferingEntries(const TextTable& a, const TextTable& b) {
    const int common = std::min(a.Count(), b.Count());
    int differing = std::max(a.Count(), b.Count()) - common;
    for (int i = 0; i < common; ++i) {
        differing += SameEntry(a.At(i), b.At(i)) ? 0 : 1;
    }
    return differing;
}

}  // namespace

// A data file that cannot be read holds no texts to weigh: the write that
// follows meets the same trouble and keeps the work in the canceled file.
std::optional<int> TextSelection::ChangedOnDisk() const {
    const std::optional<QByteArray> disk = BytesOf(fileName_);
    if (!disk || *disk == dataBytes_) {
        return std::nullopt;
    }
    return DifferingEntries(TableOf(dataBytes_), TableOf(*disk));
}

QString TextSelection::OverwriteQuestion(int changed) const {
    return QStringLiteral(
               "このファイルは開いた後にほかのプログラムで変更されました（%1件のテキスト）。"
               "上書きしますか？\n%2")
        .arg(changed)
        .arg(fileName_);
}

// Whether the canceled file is a table with texts the data file on disk does
// not hold. Bytes that read as no table hold nothing a restore could take.
bool TextSelection::CanceledHoldsOwnWork() const {
    const TextTable canceled = TableOf(BytesOf(CanceledFileName()).value_or(QByteArray()));
    if (canceled.Kind == Empty) {
        return false;
    }
    const TextTable data = TableOf(BytesOf(fileName_).value_or(QByteArray()));
    if (canceled.Count() != data.Count()) {
        return true;
    }
    for (int i = 0; i < data.Count(); ++i) {
        if (canceled.At(i).Text != data.At(i).Text) {
            return true;
        }
    }
    return false;
}

// A canceled file whose texts are in the table (restored) or in the data file
// is replaced. One offered back and declined stays where the next opening
// offers it again, and the table goes aside. One never offered (older than the
// data file, which a bulk operation rewrote) with work of its own is moved
// aside, so that this Cancel's changes are what the next opening offers.
QString TextSelection::CanceledTarget() {
    const QString canceled = CanceledFileName();
    if (canceledRestored_ || !QFileInfo::exists(canceled)) {
        return canceled;
    }
    if (keepCanceled_) {
        return AsideNameOf(canceled);
    }
    if (!CanceledHoldsOwnWork()) {
        return canceled;
    }
    const QString aside = AsideNameOf(canceled);
    if (QFile::rename(canceled, aside)) {
        setAside_ = aside;
        return canceled;
    }
    return aside;  // it could not move: it is still never replaced
}

// A canceled file moved aside for a dump that then failed goes back to its
// name, so the next try decides afresh.
void TextSelection::UndoSetAside() {
    if (!setAside_.isEmpty() && !QFileInfo::exists(dumped_) && QFile::rename(setAside_, dumped_)) {
        setAside_.clear();
        dumped_.clear();
    }
}

QString TextSelection::SetAsideText() const {
    return QStringLiteral("以前キャンセルした変更は %1 に移して残しました").arg(setAside_);
}
