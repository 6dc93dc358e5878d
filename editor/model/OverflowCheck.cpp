/*
 * Finds changed texts that do not fit their box, either for one entry or for a whole table.
 * OverflowOf leaves the box lookup to EntryBoxes at each call. CheckOverflow first gathers the
 * file's candidate boxes and measurers, then lays out the entries in parallel against that shared,
 * read-only list. Both number entries from 1 for the boxes and from 0 for the tables, and an empty
 * detail means there is nothing to report.
 */
#include "OverflowCheck.h"

#include "TextChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>
#include <optional>
#include <vector>

namespace {

// A box whose glob takes the data file's name, with its measurer (none when
// its font or table does not read).
struct FileBox {
    // Not owned: points at an element of the caller's boxes.Boxes() and must not outlive it.
    const BoxProfile* box = nullptr;
    std::optional<BoxMeasurer> measurer;
};

// The boxes that may hold entries of `fileName`, in the file's order: the
// glob is matched and the font looked up once per table, not per entry.
QList<FileBox> BoxesOfFile(const EntryBoxes& boxes, const QString& fileName,
                           QStringList* unmeasured) {
    const QString name = QFileInfo(fileName).fileName();
    QList<FileBox> found;
    for (const BoxProfile& box : boxes.Boxes()) {
        // A box with an entry range is tried with its own first entry, so the range cannot rule it
        // out before BoxOfEntry looks at real entry numbers.
        if (box.Matches(name, box.HasEntryRange() ? box.firstEntry : 1)) {
            QString error;
            found.append({&box, boxes.MeasurerOf(box, error)});
            // The box stays in the list without a measurer: its entries must go unmeasured, not
            // fall through to a later box.
            if (!found.last().measurer && unmeasured != nullptr) {
                unmeasured->append(error);
            }
        }
    }
    return found;
}

// The first of `fileBoxes` that holds entry `entryNo`, as EntryBoxes::BoxOf
// finds it, or nullptr.
const FileBox* BoxOfEntry(const QList<FileBox>& fileBoxes, int entryNo) {
    for (const FileBox& fileBox : fileBoxes) {
        const BoxProfile& box = *fileBox.box;
        // Both ends belong to the range: with 10 to 12, position 9 (entry 10) is in and position
        // 12 (entry 13) is out.
        if (!box.HasEntryRange() || (entryNo >= box.firstEntry && entryNo <= box.lastEntry)) {
            return &fileBox;
        }
    }
    return nullptr;
}

QString DetailIn(const FileBox* fileBox, const QString& original, const QString& current) {
    if (fileBox == nullptr || !fileBox->measurer || original == current) {
        return QString();
    }
    return OverflowText(LayOutText(current, *fileBox->box, *fileBox->measurer));
}

}  // namespace

QString OverflowOf(const EntryBoxes& boxes, const QString& fileName, int position,
                   const QString& original, const QString& current) {
    if (original == current) {
        return QString();
    }
    const std::optional<BoxLayout> layout = boxes.LayOut(fileName, position + 1, current);
    return layout ? OverflowText(*layout) : QString();
}

QString OverflowProblemText(const QString& detail) {
    return QStringLiteral("%1 (%2)").arg(CheckKindText(CheckKind::Overflow), detail);
}

QList<EntryOverflow> CheckOverflow(const EntryBoxes& boxes, const QString& fileName,
                                   const TextTable& original, const TextTable& current,
                                   QStringList* unmeasured) {
    QList<EntryOverflow> found;
    // Entries are paired by position, so with unequal counts a text would be compared with the
    // wrong original or with none.
    if (original.Count() != current.Count()) {
        return found;
    }
    const QList<FileBox> fileBoxes = BoxesOfFile(boxes, fileName, unmeasured);
    if (fileBoxes.isEmpty()) {
        return found;
    }
    std::vector<int> positions(static_cast<size_t>(current.Count()));
    std::iota(positions.begin(), positions.end(), 0);
    // blockingMapped returns the results in input order, so index i below is the position again,
    // and it waits for every call, which keeps the captured references valid.
    const QList<QString> details =
        QtConcurrent::blockingMapped<QList<QString>>(positions, [&](int position) {
            return DetailIn(BoxOfEntry(fileBoxes, position + 1), original.At(position).Text,
                            current.At(position).Text);
        });
    for (qsizetype i = 0; i < details.size(); ++i) {
        if (!details[i].isEmpty()) {
            found.append({static_cast<int>(i), details[i]});
        }
    }
    return found;
}

QString BoxesUnreadableText(const QString& workFolder, const BoxProfileRead& read) {
    const QString where = read.line > 0 ? QStringLiteral(":%1").arg(read.line) : QString();
    return QStringLiteral("%1%2: %3")
        .arg(QDir(workFolder).filePath(QString::fromLatin1(kBoxProfileFileName)), where,
             read.error);
}
