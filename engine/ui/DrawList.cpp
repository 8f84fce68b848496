/*
 * Fills and searches a list of draw commands kept in the order they were added; the lookups walk
 * it from the start and return pointers into the list itself, which a later add or clear can
 * invalidate.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>

namespace fw {

std::string DrawText::plainText() const {
  std::string s;
  for (const auto& r : runs) s += r.text;
  return s;
}

Rect DrawText::screenRect() const {
  const Vec4 a = transform * Vec4(rect.x, rect.y, 0, 1);
  const Vec4 b = transform * Vec4(rect.x + rect.width, rect.y + rect.height, 0, 1);
  // Two opposite corners are enough while the edges stay parallel to the axes; a transform that
  // flips an axis swaps them, hence the minimum and maximum.
  return Rect::fromMinMax(Vec2(std::min(a.x, b.x), std::min(a.y, b.y)), Vec2(std::max(a.x, b.x), std::max(a.y, b.y)));
}

void DrawList::addRect(const Rect& r, Color color, std::shared_ptr<const Sprite> sprite) {
  DrawQuad q;
  q.corners = {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
               Vec3(r.x + r.width, r.y, 0)};
  q.color = color;
  q.sprite = std::move(sprite);
  add(std::move(q));
}

std::vector<const DrawQuad*> DrawList::quads() const {
  std::vector<const DrawQuad*> out;
  for (const auto& c : commands_) {
    if (const auto* q = std::get_if<DrawQuad>(&c)) out.push_back(q);
  }
  return out;
}

std::vector<const DrawText*> DrawList::texts() const {
  std::vector<const DrawText*> out;
  for (const auto& c : commands_) {
    if (const auto* t = std::get_if<DrawText>(&c)) out.push_back(t);
  }
  return out;
}

const DrawText* DrawList::findText(const std::string& text) const {
  for (const auto& c : commands_) {
    // Runs are joined before comparing, so a label split into several colours still matches as one
    // string.
    if (const auto* t = std::get_if<DrawText>(&c); t && t->plainText() == text) return t;
  }
  return nullptr;
}

}  // namespace fw
