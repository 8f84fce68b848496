/*
 * Builds a text's glyph quads on demand and keeps them until one of the five settings they were
 * built from changes. Layout and measuring work in font pixels; the quads are then moved to the
 * anchor and scaled to metres. Colour and faceCamera play no part, so changing them costs no new
 * layout.
 */
#include "engine/render/TextMesh.h"

namespace fw {

const std::vector<GlyphQuad>& TextMesh::glyphs() const {
  if (builtText_ == text && builtSize_ == fontSize && builtScale_ == characterSize && builtAnchor_ == anchor &&
      builtAlign_ == alignment) {
    return glyphs_;
  }
  builtText_ = text;
  builtSize_ = fontSize;
  builtScale_ = characterSize;
  builtAnchor_ = anchor;
  builtAlign_ = alignment;
  glyphs_.clear();
  const auto& font = Font::defaultFont();
  if (!font || text.empty() || fontSize <= 0) return glyphs_;
  font->layout(text, fontSize, alignment, glyphs_);
  const Vec2 size = font->measure(text, fontSize);
  // Layout puts the top-left at the origin; move the anchor point there.
  const Vec2 f = textAnchorFraction(anchor);
  // With a fraction of (0.5, 0.5), text of 100 x 40 pixels shifts by (-50, 20), so its rows run
  // from y = 20 down to -20.
  const Vec2 shift(-size.x * f.x, size.y * (1 - f.y));
  const float k = characterSize / 100;
  for (GlyphQuad& g : glyphs_) {
    g.min = (g.min + shift) * k;
    g.max = (g.max + shift) * k;
  }
  return glyphs_;
}

void TextMesh::describe(TypeBuilder<TextMesh>& t) {
  t.field("text", &TextMesh::text)
      .field("fontSize", &TextMesh::fontSize)
      .field("characterSize", &TextMesh::characterSize)
      .field("color", &TextMesh::color)
      .enumField("anchor", &TextMesh::anchor, textAnchorNames())
      .enumField("alignment", &TextMesh::alignment,
                 {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}})
      .field("faceCamera", &TextMesh::faceCamera);
}

FW_REGISTER_TYPE(TextMesh);

}  // namespace fw
