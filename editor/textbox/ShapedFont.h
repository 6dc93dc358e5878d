#pragma once

#include "TextMeasure.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct hb_font_t;

// A TrueType/OpenType font at a pixel size: FreeType reads the file and
// HarfBuzz shapes each run (kerning and ligatures included). A run is as wide
// as `hb-shape --font-size=SIZE` says: HarfBuzz scales each glyph's advance,
// kerning included, to whole pixels, and the run is their sum.
class ShapedFont : public TextMeasure {
  public:
    // The font of the file at `path`, or nullptr with the reason in `error`.
    static std::shared_ptr<const ShapedFont> Load(const QString& path, int pixelSize,
                                                  QString& error);
    ~ShapedFont() override;
    ShapedFont(const ShapedFont&) = delete;
    ShapedFont& operator=(const ShapedFont&) = delete;

    int Width(QStringView run) const override;
    void AddUnitAdvances(QStringView run, int* advances) const override;

  private:
    ShapedFont() = default;
    // Shapes `run` and calls `take(cluster, advance)` for each glyph.
    template <typename Take>
    void Shape(QStringView run, Take take) const;
    QByteArray bytes_;  // the file, which HarfBuzz reads in place
    hb_font_t* font_ = nullptr;
};
