/*
 * A horizontal strip of items on a scroll bar: the items are the children
 * of this object, in child order, at equal steps of the bar's value from 0
 * to 1. Released, the bar creeps toward the item nearest to where it was
 * last held, and that item grows toward 1.2 while the others shrink toward
 * 0.8. A strip of one item never selects it; released exactly halfway
 * between two items it stays put. With `spacing` (pixels between the items'
 * middles) the strip also slides so the bar's value is in the middle.
 *
 *   {"type": "SwipeMenu", "scrollbar": {"object": "Panels/Shop/Bar"}, "spacing": 200}
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class SwipeMenu : public Component {
 public:
  Ref<SceneObject> scrollbar;
  float scroll_pos = 0;
  std::vector<float> pos;
  float spacing = 0;

  static void describe(TypeBuilder<SwipeMenu>& t) {
    t.field("scrollbar", &SwipeMenu::scrollbar)
        .field("scroll_pos", &SwipeMenu::scroll_pos)
        .field("spacing", &SwipeMenu::spacing);
  }

  void onFrame() override;

 private:
  void slide(float value, int n);
};

// The primary pointer (the mouse's left button, or a finger) is down.
bool primaryPointerHeld();

}  // namespace fw
