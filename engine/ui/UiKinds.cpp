#include "engine/ui/UiKinds.h"

#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace fw {

uint8_t uiKinds(const Component& c) {
  // Keyed by the class's reflection entry, one per class; a game has a few
  // dozen classes, so a flat list scans faster than a hash table hashes.
  static std::vector<std::pair<const TypeInfo*, uint8_t>> kinds;
  const TypeInfo* key = &c.type();
  for (const auto& [type, k] : kinds) {
    if (type == key) return k;
  }
  uint8_t k = 0;
  if (dynamic_cast<const Graphic*>(&c)) k |= uikind::kGraphic;
  if (dynamic_cast<const CanvasGroup*>(&c)) k |= uikind::kCanvasGroup;
  if (dynamic_cast<const Canvas*>(&c)) k |= uikind::kCanvas;
  if (dynamic_cast<const RectTransform*>(&c)) k |= uikind::kRect;
  // User-interface classes first: they are asked about most.
  if (k)
    kinds.insert(kinds.begin(), {key, k});
  else
    kinds.emplace_back(key, k);
  return k;
}

Component* firstWithKind(const SceneObject& o, uint8_t kind) {
  for (const auto& c : o.components()) {
    if ((uiKinds(*c) & kind) && !c->destroyed()) return c.get();
  }
  return nullptr;
}

}  // namespace fw
