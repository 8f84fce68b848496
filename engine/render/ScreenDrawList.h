/*
 * The 2D drawing path for the user interface: tinted rectangles, images and
 * text over the 3D scene, in screen pixels with (0, 0) at the bottom-left.
 * The UI layer records into RenderSystem::screen() during the frame, up to
 * and including the gui phase; the renderer draws it over every camera at
 * the end of the frame, in the order recorded, and empties it.
 *
 *   auto& ui = world.system<RenderSystem>().screen();
 *   ui.pushClip(panelRect);
 *   ui.rect(panelRect, {0, 0, 0, 0.6f});
 *   ui.image(iconRect, icon, Color::white());
 *   ui.text(labelRect, "Play", 24, Color::white(), TextAlign::Center, VerticalAlign::Middle);
 *   ui.popClip();
 */
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace fw {

enum class VerticalAlign { Top, Middle, Bottom };

struct ScreenVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// A run of triangles sharing one texture and one clip rectangle.
struct ScreenBatch {
  std::shared_ptr<const Texture> texture;
  ScreenRect clip;
  bool clipped = false;
  uint32_t first = 0, count = 0;  // vertices
};

class ScreenDrawList {
 public:
  void rect(const ScreenRect& r, Color color);
  // uv: the part of the texture shown, (u0, v0, u1, v1).
  void image(const ScreenRect& r, const std::shared_ptr<const Texture>& texture, Color tint, Vec4 uv = {0, 0, 1, 1});
  // A quad with its own corners (rotated or skewed images), counter-clockwise from bottom-left.
  void quad(const Vec2 corners[4], const std::shared_ptr<const Texture>& texture, Color tint, Vec4 uv = {0, 0, 1, 1});
  // Text from its top-left corner, lines going down.
  void text(Vec2 topLeft, std::string_view utf8, float pixelSize, Color color, const Font* font = nullptr);
  // Text placed inside a rectangle; wraps at its width when asked. Clipped
  // to the rectangle when clip is on.
  void text(const ScreenRect& r, std::string_view utf8, float pixelSize, Color color, TextAlign align,
            VerticalAlign vertical, bool wrap = false, bool clip = false, const Font* font = nullptr);

  // Later drawing shows only inside the rectangle (nested clips intersect).
  void pushClip(const ScreenRect& r);
  void popClip();

  void clear();
  bool empty() const { return vertices_.empty(); }
  const std::vector<ScreenVertex>& vertices() const { return vertices_; }
  const std::vector<ScreenBatch>& batches() const { return batches_; }

 private:
  ScreenBatch& batchFor(const std::shared_ptr<const Texture>& texture);
  void addQuad(const Vec2 p[4], const Vec2 uv[4], Color c, const std::shared_ptr<const Texture>& texture);

  std::vector<ScreenVertex> vertices_;
  std::vector<ScreenBatch> batches_;
  std::vector<ScreenRect> clips_;
  std::vector<GlyphQuad> scratch_;
};

}  // namespace fw
