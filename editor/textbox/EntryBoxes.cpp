/*
 * Finds which box holds an entry, given by file name and number, and lays text out in that box.
 * LayOut chains the steps: BoxOf picks the profile, MeasurerOf gets its measurer from the font
 * cache, and LayOutText does the layout. For a pass over one file, OfFile narrows the list by name
 * first, and FileBoxes then looks only at entry numbers. Copies of an EntryBoxes share one font
 * cache.
 */
#include "EntryBoxes.h"

#include <QFileInfo>

EntryBoxes::EntryBoxes(QString workFolder, QList<BoxProfile> boxes)
    : workFolder_(std::move(workFolder)), boxes_(std::move(boxes)) {
    // A list handed in counts as read, so Read() and Boxes() agree here too.
    read_.status = BoxProfileRead::Status::Read;
    read_.boxes = boxes_;
}

EntryBoxes EntryBoxes::Load(const QString& workFolder) {
    EntryBoxes loaded;
    loaded.workFolder_ = workFolder;
    loaded.read_ = ReadBoxProfiles(workFolder);
    // With any other status boxes_ stays empty, so lookups find nothing and only read_ tells why.
    if (loaded.read_.status == BoxProfileRead::Status::Read) {
        loaded.boxes_ = loaded.read_.boxes;
    }
    return loaded;
}

const BoxProfile* EntryBoxes::BoxOf(const QString& fileName, int entryNo) const {
    if (boxes_.isEmpty()) {
        return nullptr;
    }
    return FindBox(boxes_, QFileInfo(fileName).fileName(), entryNo);
}

FileBoxes EntryBoxes::OfFile(const QString& fileName) const {
    const QString name = QFileInfo(fileName).fileName();
    QList<const BoxProfile*> boxes;
    // Taken by reference: the addresses kept must be those of the elements in boxes_, not of a
    // loop copy.
    for (const BoxProfile& box : boxes_) {
        if (box.MatchesFile(name)) {
            boxes.append(&box);
        }
    }
    return FileBoxes(std::move(boxes));
}

const BoxProfile* FileBoxes::BoxOf(int entryNo) const {
    // The first box that holds the entry wins, so list order decides where two overlap.
    for (const BoxProfile* box : boxes_) {
        if (box->HoldsEntry(entryNo)) {
            return box;
        }
    }
    return nullptr;
}

std::optional<BoxMeasurer> EntryBoxes::MeasurerOf(const BoxProfile& box, QString& error) const {
    return fonts_->Measurer(box, workFolder_, error);
}

std::optional<BoxLayout> EntryBoxes::LayOut(const QString& fileName, int entryNo, QStringView text,
                                            QString* error) const {
    const BoxProfile* box = BoxOf(fileName, entryNo);
    // `error` stays untouched here, which tells an entry without a box from one whose measurer
    // failed.
    if (box == nullptr) {
        return std::nullopt;
    }
    QString why;
    const std::optional<BoxMeasurer> measurer = MeasurerOf(*box, why);
    if (!measurer) {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    }
    return LayOutText(text, *box, *measurer);
}

QString OverflowText(const BoxLayout& layout) {
    QStringList parts;
    if (layout.pixelsOver > 0) {
        parts << QStringLiteral("%1px").arg(layout.pixelsOver);
    }
    if (layout.linesOver > 0) {
        parts << QStringLiteral("%1行").arg(layout.linesOver);
    }
    // Without this return a layout that fits would give the bare suffix.
    if (parts.isEmpty()) {
        return {};
    }
    return parts.join(QStringLiteral(" / ")) + QStringLiteral(" 超過");
}
