#pragma once

#include "BoxLayout.h"
#include "BoxProfile.h"
#include "BoxProfileFile.h"
#include "FontCache.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>

// The boxes that may hold entries of one data file, in their order: a pass
// over all the file's entries matches the file's name once, not per entry.
class FileBoxes {
  public:
    FileBoxes() = default;
    explicit FileBoxes(QList<const BoxProfile*> boxes) : boxes_(std::move(boxes)) {}
    // The box of entry `entryNo` (1-based), as EntryBoxes::BoxOf gives it.
    const BoxProfile* BoxOf(int entryNo) const;

  private:
    QList<const BoxProfile*> boxes_;
};

// The boxes of one work folder, for the entries of its data files: which box
// holds an entry and how a text stands in it. Fonts and width tables are read
// once and shared, so one EntryBoxes serves a whole check or wrap pass (and
// its threads).
class EntryBoxes {
  public:
    EntryBoxes() = default;
    EntryBoxes(QString workFolder, QList<BoxProfile> boxes);

    // The boxes file of `workFolder`; no boxes when there is none, and no
    // boxes with the read's status and error when it does not read.
    static EntryBoxes Load(const QString& workFolder);

    const QString& WorkFolder() const { return workFolder_; }
    const QList<BoxProfile>& Boxes() const { return boxes_; }
    bool IsEmpty() const { return boxes_.isEmpty(); }
    // How the boxes file read (Missing, Read or Unreadable, with its error).
    const BoxProfileRead& Read() const { return read_; }

    // The box of entry `entryNo` (1-based) of the data file named `fileName`
    // (a path's folder is ignored), or nullptr.
    const BoxProfile* BoxOf(const QString& fileName, int entryNo) const;
    // The boxes of the data file named `fileName` (a path's folder is ignored),
    // valid while this EntryBoxes lives.
    FileBoxes OfFile(const QString& fileName) const;
    // The measurer of `box`; nullopt with the reason in `error` when its font
    // or width table does not read.
    std::optional<BoxMeasurer> MeasurerOf(const BoxProfile& box, QString& error) const;
    // `text` laid out in the box of the entry; nullopt when no box holds the
    // entry, or (with `error` set) when the box's font does not read.
    std::optional<BoxLayout> LayOut(const QString& fileName, int entryNo, QStringView text,
                                    QString* error = nullptr) const;

  private:
    QString workFolder_;
    QList<BoxProfile> boxes_;
    BoxProfileRead read_;
    std::shared_ptr<FontCache> fonts_ = std::make_shared<FontCache>();
};

// How far a layout is over its box, as the checks show it: "12px / 1行 超過",
// "12px 超過" or "1行 超過"; empty when it fits.
QString OverflowText(const BoxLayout& layout);
