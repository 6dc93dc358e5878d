#pragma once

#include "Glossary.h"
#include "GlossaryMatcher.h"

#include <QDateTime>
#include <QString>

#include <memory>

// A work folder's glossary with its matcher, read again only when the file
// changed (its time or size), so opening one entry after another does not
// parse the glossary and build the matcher each time.
class GlossaryCache {
  public:
    // The matcher of the folder's glossary (empty when it has none); a file
    // that does not read gives an empty matcher and the reason in `read`.
    std::shared_ptr<const GlossaryMatcher> Matcher(const QString& workFolder,
                                                   GlossaryRead* read = nullptr);
    // Takes a glossary just written to `workFolder`, so the next call need not
    // read it back.
    void Take(const QString& workFolder, const Glossary& glossary);

  private:
    struct Stamp {
        QString path;
        bool exists = false;
        QDateTime modified;
        qint64 size = -1;

        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& workFolder);

    Stamp stamp_;
    GlossaryRead read_;
    std::shared_ptr<const GlossaryMatcher> matcher_;
};
