// Hands the user interface's draw lists to the renderer's 2D list after the
// GUI passes: canvases first, then the immediate-mode GUI, over the scene.
// Built only with engine/render.

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

// One texture per sprite, made when the sprite is first drawn.
struct SpriteTextures {
  struct Entry {
    std::weak_ptr<const Sprite> sprite;
    std::shared_ptr<const Texture> texture;
  };
  std::map<uint64_t, Entry> byId;

  std::shared_ptr<const Texture> of(const std::shared_ptr<const Sprite>& s) {
    if (!s) return nullptr;
    auto it = byId.find(s->id());
    if (it != byId.end()) return it->second.texture;
    // Sprites keep their top row first; textures their bottom row.
    const size_t row = size_t(s->width()) * 4;
    std::vector<uint8_t> flipped(s->pixels().size());
    for (int y = 0; y < s->height(); ++y) {
      std::copy_n(s->pixels().begin() + std::ptrdiff_t(size_t(y) * row), row,
                  flipped.begin() + std::ptrdiff_t(size_t(s->height() - 1 - y) * row));
    }
    auto tex = Texture::fromPixels(s->width(), s->height(), std::move(flipped));
    byId[s->id()] = {s, tex};
    return tex;
  }

  void prune() {
    std::erase_if(byId, [](const auto& e) { return e.second.sprite.expired(); });
  }
};

TextAlign horizontal(TextAnchor a) {
  const Vec2 f = textAnchorFraction(a);
  return f.x < 0.25f ? TextAlign::Left : f.x > 0.75f ? TextAlign::Right : TextAlign::Center;
}

VerticalAlign vertical(TextAnchor a) {
  const Vec2 f = textAnchorFraction(a);
  return f.y > 0.75f ? VerticalAlign::Top : f.y < 0.25f ? VerticalAlign::Bottom : VerticalAlign::Middle;
}

void drawText(ScreenDrawList& screen, const DrawText& t) {
  if (t.runs.empty()) return;
  const Rect r = t.screenRect();
  const ScreenRect box{r.min(), r.max()};
  const float scale = glm::length(Vec3(t.transform[1]));
  if (t.runs.size() == 1 || t.wrap) {
    // Several runs that may wrap: one colour for the whole text.
    const TextRun& first = t.runs.front();
    screen.text(box, t.plainText(), first.fontSize * scale, first.color, horizontal(t.alignment), vertical(t.alignment),
                t.wrap);
    return;
  }
  // One line of runs, placed side by side.
  const Font& font = *Font::defaultFont();
  float total = 0, height = 0;
  for (const auto& run : t.runs) {
    const Vec2 size = font.measure(run.text, run.fontSize * scale);
    total += size.x;
    height = std::max(height, size.y);
  }
  const Vec2 f = textAnchorFraction(t.alignment);
  float x = box.min.x + (box.size().x - total) * f.x;
  const float top = box.min.y + (box.size().y - height) * f.y + height;
  for (const auto& run : t.runs) {
    const float size = run.fontSize * scale;
    screen.text(Vec2(x, top), run.text, size, run.color);
    x += font.measure(run.text, size).x;
  }
}

void present(World& world, UiSystem& ui) {
  RenderSystem* render = world.findSystem<RenderSystem>();
  if (!render) return;
  ScreenDrawList& screen = render->screen();
  auto& textures = world.state<SpriteTextures>();
  for (const DrawList* list : {&ui.canvasDrawList(), &ui.guiDrawList()}) {
    for (const DrawCommand& c : list->commands()) {
      if (const auto* q = std::get_if<DrawQuad>(&c)) {
        if (q->space != DrawSpace::Screen || q->color.a <= 0) continue;
        // The draw list goes round from the bottom-left corner clockwise
        // (up first); the screen list goes counter-clockwise (right first).
        const Vec2 corners[4] = {Vec2(q->corners[0]), Vec2(q->corners[3]), Vec2(q->corners[2]), Vec2(q->corners[1])};
        const Vec4 uv(q->uv[0].x, q->uv[0].y, q->uv[2].x, q->uv[2].y);
        auto tex = textures.of(q->sprite);
        screen.quad(corners, tex ? tex : Texture::white(), q->color, uv);
      } else if (const auto* t = std::get_if<DrawText>(&c)) {
        if (t->space == DrawSpace::Screen) drawText(screen, *t);
      }
    }
  }
  if (world.time().frameCount() % 600 == 0) textures.prune();
}

void syncScreen(World& world, UiSystem& ui) {
  if (RenderSystem* render = world.findSystem<RenderSystem>()) ui.setScreenSize(render->screenSize());
}

const bool gInstalled = [] {
  UiSystem::addInputSource(syncScreen);
  UiSystem::addPresenter(present);
  return true;
}();

}  // namespace

}  // namespace fw
