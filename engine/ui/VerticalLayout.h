/*
 * Stacks the active child elements of its object from the top down, each
 * stretched to the width (less the padding) and keeping its own height,
 * `spacing` apart: lists whose rows come and go (the lobby's rooms).
 * Runs after the frame's steps, so rows added or destroyed this frame are
 * placed before drawing. A row that does not fit in the rectangle any more
 * is hidden through its canvas group, when it has one (shown again once it
 * fits), so a long list never spills over what lies below. With a scroll
 * bar, a list longer than the rectangle scrolls: the bar's value runs from
 * the first rows (0) to the last (1), its handle shows the visible share,
 * and the bar is shown only while the list overflows.
 *
 *   {"type": "VerticalLayout", "spacing": 6, "padding": 8,
 *    "scrollbar": {"object": "Panel/Bar"}}
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class RectTransform;
class Scrollbar;

class VerticalLayout : public Component {
 public:
  float spacing = 0;
  float padding = 0;
  Ref<Scrollbar> scrollbar;  // optional

  static void describe(TypeBuilder<VerticalLayout>& t) {
    t.field("spacing", &VerticalLayout::spacing)
        .field("padding", &VerticalLayout::padding)
        .field("scrollbar", &VerticalLayout::scrollbar);
  }

  void onLateFrame() override;
  // Places the children now.
  void arrange();

 private:
  std::vector<RectTransform*> rows_;  // kept between frames: no allocation a frame
};

}  // namespace fw
