/*
 * Turns a box profile into a measurer, loading its font or width table on first use and handing
 * out the same object afterwards. Measurer resolves the path, takes the lock and passes on to Font
 * or Table, which look in loaded_ before they read the file. Only successes are stored, so a file
 * that failed is tried again at the next call.
 */
#include "FontCache.h"

#include "GlyphWidthTable.h"
#include "ShapedFont.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

namespace {

// The line break keeps path and number apart: without it "a1" with 2 and "a" with 12 would both
// give "a12".
QString CacheKey(const QString& path, int number) {
    return path + u'\n' + QString::number(number);
}

}  // namespace

std::optional<BoxMeasurer> FontCache::Measurer(const BoxProfile& box, const QString& workFolder,
                                               QString& error) {
    // An absolute path in the box stays as it is. Cleaning makes "x/../a.ttf" and "a.ttf" one
    // cache entry.
    const QString path =
        QDir::cleanPath(QDir(workFolder).absoluteFilePath(box.UsesFont() ? box.font : box.widths));
    // Held while the file loads too, so threads that want the same font load it once. Font and
    // Table use loaded_ without locking and must be called with the mutex held.
    QMutexLocker lock(&mutex_);
    std::shared_ptr<const TextMeasure> measure =
        box.UsesFont() ? Font(path, box.size, error) : Table(path, box.defaultWidth, error);
    if (!measure) {
        return std::nullopt;
    }
    // `fixed` goes to the measurer and is not in the key, so boxes that differ only there share
    // one measure.
    return BoxMeasurer(std::move(measure), box.fixed);
}

std::shared_ptr<const TextMeasure> FontCache::Font(const QString& path, int size, QString& error) {
    const QString key = CacheKey(u"font:"_qs + path, size);
    if (const auto it = loaded_.constFind(key); it != loaded_.constEnd()) {
        return it.value();
    }
#ifdef LW_WITH_TEXTBOX
    std::shared_ptr<const TextMeasure> font = ShapedFont::Load(path, size, error);
#else
    // Built without FreeType and HarfBuzz: only width tables measure.
    std::shared_ptr<const TextMeasure> font;
    error =
        QStringLiteral("%1: この版はフォントで計測できません (幅の表を使ってください)").arg(path);
#endif
    if (font) {
        loaded_.insert(key, font);
    }
    return font;
}

std::shared_ptr<const TextMeasure> FontCache::Table(const QString& path, int defaultWidth,
                                                    QString& error) {
    // The prefix keeps a table with default width 16 apart from a font of size 16 at the same
    // path.
    const QString key = CacheKey(u"widths:"_qs + path, defaultWidth);
    if (const auto it = loaded_.constFind(key); it != loaded_.constEnd()) {
        return it.value();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    // Stays 0 when an error belongs to no single line; the message then leaves the line number
    // out.
    int line = 0;
    std::optional<GlyphWidthTable> table =
        GlyphWidthTable::Parse(file.readAll(), defaultWidth, error, line);
    if (!table) {
        error = line > 0 ? QStringLiteral("%1 の %2 行目: %3").arg(path).arg(line).arg(error)
                         : QStringLiteral("%1: %2").arg(path, error);
        return nullptr;
    }
    auto shared = std::make_shared<const GlyphWidthTable>(std::move(*table));
    loaded_.insert(key, shared);
    return shared;
}
