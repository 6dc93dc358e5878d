/*
 * Loads a scalable font file and measures text by shaping it with HarfBuzz. Load has FreeType vet
 * the bytes, then builds a HarfBuzz font over them and freezes it so that threads can share it.
 * Width and AddUnitAdvances both run Shape, which reports each glyph's cluster and advance; one
 * sums the advances, the other files them by cluster.
 */
#include "ShapedFont.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace {

// FreeType checks that the bytes are a font it can read before HarfBuzz,
// which takes nearly anything, shapes with them.
QString FreeTypeRefusal(const QByteArray& bytes) {
    // An empty result means the font is accepted. FreeType serves only for this check, and its
    // objects are gone before the return.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return u"FreeType を始められません"_qs;
    }
    FT_Face face = nullptr;
    const FT_Error status =
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.constData()),
                           static_cast<FT_Long>(bytes.size()), 0, &face);
    // Must be read while the face still exists; the status test keeps a null face from being read.
    const bool scalable = status == 0 && FT_IS_SCALABLE(face);
    if (face != nullptr) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (status != 0) {
        return u"フォントとして読めません"_qs;
    }
    return scalable ? QString() : u"拡大縮小できるフォントではありません"_qs;
}

// One shaping buffer a thread, kept between runs.
struct ThreadBuffer {
    // Shaping writes into the buffer, so threads cannot share one even though they share the font.
    hb_buffer_t* buffer = hb_buffer_create();
    ~ThreadBuffer() { hb_buffer_destroy(buffer); }
};

}  // namespace

std::shared_ptr<const ShapedFont> ShapedFont::Load(const QString& path, int pixelSize,
                                                   QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<ShapedFont> font(new ShapedFont);
    font->bytes_ = file.readAll();
    if (const QString refusal = FreeTypeRefusal(font->bytes_); !refusal.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(path, refusal);
        return nullptr;
    }
    // The blob points into bytes_ without copying, so bytes_ must not change once the font is
    // built.
    hb_blob_t* blob =
        hb_blob_create(font->bytes_.constData(), static_cast<unsigned>(font->bytes_.size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    // The face keeps its own reference to the blob, and the font to the face; dropping ours leaves
    // font_ as the owner of the chain.
    hb_blob_destroy(blob);
    font->font_ = hb_font_create(face);
    hb_face_destroy(face);
    // The scale in pixels makes HarfBuzz round each advance to a whole pixel,
    // as hb-shape does with --font-size.
    hb_font_set_scale(font->font_, pixelSize, pixelSize);
    // Must come after the scale is set, because HarfBuzz ignores changes to an immutable font.
    hb_font_make_immutable(font->font_);
    return font;
}

ShapedFont::~ShapedFont() {
    // Runs before bytes_ is freed, so HarfBuzz lets go of the data first.
    hb_font_destroy(font_);
}

template <typename Take>
void ShapedFont::Shape(QStringView run, Take take) const {
    if (run.isEmpty()) {
        return;
    }
    // Shared by every font on the thread, so `take` must not shape another run: that would
    // overwrite the glyphs being walked.
    thread_local ThreadBuffer local;
    hb_buffer_t* buffer = local.buffer;
    // Drops the last run's glyphs, direction and script, so the guess below starts afresh.
    hb_buffer_clear_contents(buffer);
    // The whole run is added from offset 0, which makes cluster values UTF-16 indexes into `run`.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(run.utf16()),
                        static_cast<int>(run.size()), 0, static_cast<int>(run.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font_, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        take(infos[i].cluster, positions[i].x_advance);
    }
}

int ShapedFont::Width(QStringView run) const {
    int width = 0;
    Shape(run, [&width](unsigned, int advance) { width += advance; });
    return width;
}

void ShapedFont::AddUnitAdvances(QStringView run, int* advances) const {
    const auto size = static_cast<unsigned>(run.size());
    Shape(run, [advances, size](unsigned cluster, int advance) {
        // Glyphs of one cluster add up in one entry. If the font joins "fi" into a single glyph,
        // its advance goes to the f and the entry of the i gets nothing.
        if (cluster < size) {
            advances[cluster] += advance;
        }
    });
}
