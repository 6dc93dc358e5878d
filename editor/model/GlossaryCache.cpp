/*
 * Keeps one work folder's matcher with the stamp of the file it was built from, and rebuilds it
 * when path, existence, time or size differ.
 */
#include "GlossaryCache.h"

#include <QFileInfo>

GlossaryCache::Stamp GlossaryCache::StampOf(const QString& workFolder) {
    Stamp stamp;
    stamp.path = GlossaryPath(workFolder);
    const QFileInfo info(stamp.path);
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.modified = info.lastModified();
        stamp.size = info.size();
    }
    return stamp;
}

std::shared_ptr<const GlossaryMatcher> GlossaryCache::Matcher(const QString& workFolder,
                                                              GlossaryRead* read) {
    // The stamp is taken before the file is read, so a change during the read leaves an older
    // stamp and the next call reads again.
    const Stamp stamp = StampOf(workFolder);
    if (matcher_ == nullptr || !(stamp == stamp_)) {
        Glossary glossary;
        read_ = LoadGlossary(workFolder, &glossary);
        if (!read_.ok) {
            glossary = Glossary();
        }
        matcher_ = std::make_shared<const GlossaryMatcher>(glossary);
        // A failed read is stamped too, so a broken file is not parsed again until it changes.
        stamp_ = stamp;
    }
    if (read != nullptr) {
        *read = read_;
    }
    return matcher_;
}

void GlossaryCache::Take(const QString& workFolder, const Glossary& glossary) {
    matcher_ = std::make_shared<const GlossaryMatcher>(glossary);
    stamp_ = StampOf(workFolder);
    read_ = GlossaryRead{true, 0, QString()};
}
