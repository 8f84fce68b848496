/*
 * What the user interface asks a renderer to draw each frame, back to front:
 * textured, tinted quads and runs of text. Canvases fill one list in the
 * draw phase and the immediate-mode GUI another in its repaint pass; a
 * renderer draws the canvas list, then the GUI list, over the scene. Headless
 * runs keep the lists too, which is how tests see what would be on screen.
 *
 * Screen coordinates are pixels with (0, 0) at the bottom-left, y up.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/TextAnchor.h"
#include "engine/ui/Rect.h"

namespace fw {

class Sprite;

// Screen: pixels. World: metres (a canvas placed in the scene).
enum class DrawSpace { Screen, World };

struct DrawQuad {
  DrawSpace space = DrawSpace::Screen;
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> corners{};
  std::array<Vec2, 4> uv{Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
  Color color;
  // Null: a plain colour.
  std::shared_ptr<const Sprite> sprite;
};

struct TextRun {
  std::string text;
  Color color;
  float fontSize = 14;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct DrawText {
  DrawSpace space = DrawSpace::Screen;
  // Glyphs are laid out in `rect` (y up, units of the font size) and then
  // carried by `transform` to the screen or the world.
  Mat4 transform{1};
  Rect rect;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  std::vector<TextRun> runs;

  std::string plainText() const;
  // The rectangle on the screen (exact for unrotated text).
  Rect screenRect() const;
};

using DrawCommand = std::variant<DrawQuad, DrawText>;

class DrawList {
 public:
  void clear() { commands_.clear(); }
  void add(DrawQuad q) { commands_.emplace_back(std::move(q)); }
  void add(DrawText t) { commands_.emplace_back(std::move(t)); }
  // An axis-aligned screen quad.
  void addRect(const Rect& r, Color color, std::shared_ptr<const Sprite> sprite = nullptr);

  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::vector<const DrawQuad*> quads() const;
  std::vector<const DrawText*> texts() const;
  // The first text whose plain text is `text`, or null.
  const DrawText* findText(const std::string& text) const;

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace fw
