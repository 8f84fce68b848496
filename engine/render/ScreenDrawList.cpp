/*
 * Collects the frame's 2D triangles in one vertex array, divided into batches that share a texture
 * and a clip. Rectangles, images, quads and text all pass through addQuad(), which extends the
 * last batch or starts another, so things keep the order they were added in. Clips form a stack
 * that applies to whatever is added while they are on it.
 */
#include "engine/render/ScreenDrawList.h"

namespace fw {

// Only the last batch may grow, since joining an earlier one would change what lies on top:
// textures A, B, A make three batches. The reference holds until the next batch is added.
ScreenBatch& ScreenDrawList::batchFor(const std::shared_ptr<const Texture>& texture) {
  const bool clipped = !clips_.empty();
  const ScreenRect clip = clipped ? clips_.back() : ScreenRect{};
  if (!batches_.empty()) {
    ScreenBatch& last = batches_.back();
    if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
  }
  batches_.push_back({texture, clip, clipped, uint32_t(vertices_.size()), 0});
  return batches_.back();
}

void ScreenDrawList::addQuad(const Vec2 p[4], const Vec2 uv[4], Color c,
                             const std::shared_ptr<const Texture>& texture) {
  if (c.a <= 0) return;
  if (!clips_.empty() && clips_.back().empty()) return;
  ScreenBatch& b = batchFor(texture ? texture : Texture::white());
  // Corners run around the quad; the two triangles share the diagonal from 0 to 2.
  for (int k : {0, 1, 2, 0, 2, 3}) vertices_.push_back({p[k], uv[k], c});
  b.count += 6;
}

void ScreenDrawList::rect(const ScreenRect& r, Color color) { image(r, nullptr, color); }

void ScreenDrawList::image(const ScreenRect& r, const std::shared_ptr<const Texture>& texture, Color tint, Vec4 uv) {
  const Vec2 p[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  quad(p, texture, tint, uv);
}

// The uv vector holds corner 0 in x, y and corner 2 in z, w.
void ScreenDrawList::quad(const Vec2 corners[4], const std::shared_ptr<const Texture>& texture, Color tint, Vec4 uv) {
  const Vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  addQuad(corners, t, tint, texture);
}

void ScreenDrawList::text(Vec2 topLeft, std::string_view utf8, float px, Color color, const Font* font) {
  if (!font) font = Font::defaultFont().get();
  if (!font || utf8.empty()) return;
  scratch_.clear();
  font->layout(utf8, px, TextAlign::Left, scratch_);
  for (const GlyphQuad& g : scratch_) {
    const Vec2 p[4] = {topLeft + g.min, topLeft + Vec2(g.max.x, g.min.y), topLeft + g.max,
                       topLeft + Vec2(g.min.x, g.max.y)};
    const Vec2 t[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
    addQuad(p, t, color, font->atlas());
  }
}

void ScreenDrawList::text(const ScreenRect& r, std::string_view utf8, float px, Color color, TextAlign align,
                          VerticalAlign vertical, bool wrap, bool clip, const Font* font) {
  if (!font) font = Font::defaultFont().get();
  if (!font || utf8.empty()) return;
  const float width = r.size().x;
  scratch_.clear();
  font->layout(utf8, px, align, scratch_, wrap ? width : 0);
  const auto lines = font->wrapLines(utf8, px, wrap ? width : 0);
  const float height = font->lineHeight(px) * float(lines.size());
  float boxWidth = width;
  if (!wrap) {
    boxWidth = font->measure(utf8, px).x;
  }
  // Place the laid-out block (its own box is boxWidth × height) in the rectangle.
  float x = r.min.x;
  // Unwrapped text is laid out in a box of its own width, so the box is shifted: 80 wide in 200,
  // centred, moves by 60. Wrapped text already fills the width and moves by 0.
  if (align == TextAlign::Center) x += (width - boxWidth) / 2;
  if (align == TextAlign::Right) x += width - boxWidth;
  // Y points up. For a rectangle from 0 to 100 and text 40 high, the top lands at 100, 70 or 40.
  float top = r.max.y;
  if (vertical == VerticalAlign::Middle) top = r.max.y - (r.size().y - height) / 2;
  if (vertical == VerticalAlign::Bottom) top = r.min.y + height;
  if (clip) pushClip(r);
  const Vec2 origin(std::round(x), std::round(top));
  for (const GlyphQuad& g : scratch_) {
    const Vec2 p[4] = {origin + g.min, origin + Vec2(g.max.x, g.min.y), origin + g.max,
                       origin + Vec2(g.min.x, g.max.y)};
    const Vec2 t[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
    addQuad(p, t, color, font->atlas());
  }
  if (clip) popClip();
}

void ScreenDrawList::pushClip(const ScreenRect& r) {
  // Cutting by the parent means the top entry alone is the full clip.
  clips_.push_back(clips_.empty() ? r : clips_.back().intersect(r));
}

void ScreenDrawList::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void ScreenDrawList::clear() {
  vertices_.clear();
  batches_.clear();
  // A push left without its pop ends here.
  clips_.clear();
}

}  // namespace fw
