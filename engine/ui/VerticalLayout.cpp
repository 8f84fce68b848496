/*
 * Each late frame, walks the children in order with a running y that falls from the top edge, and
 * derives each row's position and visibility from it.
 */
#include "engine/ui/VerticalLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace fw {

FW_REGISTER_TYPE(VerticalLayout);

void VerticalLayout::onLateFrame() { arrange(); }

void VerticalLayout::arrange() {
  const RectTransform* own = object().getComponent<RectTransform>();
  const float room = own ? own->size().y : 0;
  float y = -padding;
  for (Transform* child : object().transform().children()) {
    SceneObject& row = child->object();
    if (!row.activeSelf() || row.destroyRequested()) continue;
    RectTransform* rt = row.getComponent<RectTransform>();
    if (!rt) continue;
    const float height = rt->sizeDelta().y;
    // With both vertical anchors on the top edge, sizeDelta's y stays the plain height, while its
    // x is relative to the parent's width.
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({-2 * padding, height});
    rt->setAnchoredPosition({0, y});
    if (CanvasGroup* group = row.getComponent<CanvasGroup>()) {
      const bool fits = !own || -y + height <= room + 0.5f;
      if (fits != group->isShown()) fits ? group->show() : group->hide();
    }
    // Hidden rows use up space too. With padding 8, spacing 6 and heights of 40, rows start at -8,
    // -54 and -100.
    y -= height + spacing;
  }
}

}  // namespace fw
