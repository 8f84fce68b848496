/*
 * A TrueType font baked into one glyph atlas (Latin-1), laid out at any
 * pixel size. The atlas is a white texture whose alpha is glyph coverage, so
 * text draws through the same path as tinted images.
 *
 *   const auto& font = Font::defaultFont();        // DejaVu Sans
 *   Vec2 size = font->measure("Hello", 18);
 *   font->layout("Two\nlines", 18, TextAlign::Center, quads);
 *
 * Layout coordinates are pixels at the requested size, y up; the first
 * line's top is at y = 0 and lines stack downward. Characters outside
 * Latin-1 show as '?'.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace fw {

enum class TextAlign { Left, Center, Right };

struct GlyphQuad {
  Vec2 min, max;      // position, pixels
  Vec2 uvMin, uvMax;  // in the atlas
};

class Font {
 public:
  // Null and the reason in `error` when the file cannot be read or is no font.
  static std::shared_ptr<const Font> load(const std::filesystem::path& file, std::string& error);
  // DejaVu Sans from the system's fonts; null (with a warning on stderr,
  // once) when it is missing.
  static const std::shared_ptr<const Font>& defaultFont();

  float lineHeight(float pixelSize) const;
  float ascent(float pixelSize) const;
  // Width of the widest line and the height of all lines.
  Vec2 measure(std::string_view utf8, float pixelSize) const;
  // Appends the glyphs of the text; lines break at '\n', and also before a
  // word that would pass maxWidth when it is above 0. Alignment is within
  // the widest line (or maxWidth when given).
  void layout(std::string_view utf8, float pixelSize, TextAlign align, std::vector<GlyphQuad>& out,
              float maxWidth = 0) const;
  // Splits text into the lines layout() would make.
  std::vector<std::string> wrapLines(std::string_view utf8, float pixelSize, float maxWidth) const;

  const std::shared_ptr<const Texture>& atlas() const { return atlas_; }

  Font() = default;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // quad offsets from the pen at bake size, y down
    float u0, v0, u1, v1;
    float advance;
  };
  const Glyph& glyph(uint32_t codepoint) const;
  float lineWidth(std::string_view line, float pixelSize) const;

  static constexpr float kBakeSize = 64;
  std::vector<Glyph> glyphs_;                     // codepoints 32..255
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at bake size
  std::shared_ptr<const Texture> atlas_;
};

// Decodes one UTF-8 character at `i` and advances past it; bad bytes give '?'.
uint32_t nextCodepoint(std::string_view text, size_t& i);

}  // namespace fw
