/*
 * Switches a group's opacity and touch flags, and works out the combined effect of the groups at
 * and above an object. The three effective queries share one walk up the parents and store
 * nothing, so a change to a group shows at the next call. With no enabled group the answers are 1
 * and true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiKinds.h"

namespace fw {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .handler("show", &CanvasGroup::show)
      .handler("hide", &CanvasGroup::hide);
}

void CanvasGroup::show() {
  alpha = 1;
  blocksRaycasts = true;
}

void CanvasGroup::hide() {
  alpha = 0;
  blocksRaycasts = false;
}

namespace {
// Calls fn for each enabled group from `object` upward, until one that
// ignores its parents.
template <class Fn>
void eachGroup(const SceneObject& object, Fn&& fn) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      // The kind bit is what makes the static_cast below valid.
      if (!(uiKinds(*c) & uikind::kCanvasGroup)) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->enabled() || g->destroyed()) continue;
      fn(*g);
      // The walk stops only after this object's remaining components, so other groups beside the
      // one that ignores its parents still count.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::effectiveAlpha(const SceneObject& object) {
  float a = 1;
  // Each alpha is clamped before multiplying: 0.5 under 0.4 gives 0.2, and a 3 counts as 1.
  eachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
  return a;
}

bool CanvasGroup::effectiveBlocksRaycasts(const SceneObject& object) {
  bool b = true;
  eachGroup(object, [&](const CanvasGroup& g) { b = b && g.blocksRaycasts; });
  return b;
}

bool CanvasGroup::effectiveInteractable(const SceneObject& object) {
  bool b = true;
  eachGroup(object, [&](const CanvasGroup& g) { b = b && g.interactable; });
  return b;
}

FW_REGISTER_TYPE(CanvasGroup);

}  // namespace fw
