#pragma once

#include "BoxMeasurer.h"
#include "BoxProfile.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// The fonts and width tables of the boxes, each read once per path and pixel
// size (a table once per path and default width) and shared by every caller
// and thread.
class FontCache {
  public:
    // The measurer of `box`, its paths taken relative to `workFolder`; nullopt
    // with the reason in `error` when its font or table does not read.
    std::optional<BoxMeasurer> Measurer(const BoxProfile& box, const QString& workFolder,
                                        QString& error);

  private:
    std::shared_ptr<const TextMeasure> Font(const QString& path, int size, QString& error);
    std::shared_ptr<const TextMeasure> Table(const QString& path, int defaultWidth, QString& error);

    QMutex mutex_;
    QHash<QString, std::shared_ptr<const TextMeasure>> loaded_;
};
