#include "engine/ui/VerticalLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fw {

FW_REGISTER_TYPE(VerticalLayout);

void VerticalLayout::onLateFrame() { arrange(); }

void VerticalLayout::arrange() {
  const RectTransform* own = object().getComponent<RectTransform>();
  const float room = own ? own->size().y : 0;
  rows_.clear();
  float length = padding;
  for (Transform* child : object().transform().children()) {
    SceneObject& row = child->object();
    if (!row.activeSelf() || row.destroyRequested()) continue;
    RectTransform* rt = row.getComponent<RectTransform>();
    if (!rt) continue;
    if (!rows_.empty()) length += spacing;
    length += rt->sizeDelta().y;
    rows_.push_back(rt);
  }
  const float overflow = own ? std::max(0.0f, length - room) : 0.0f;
  float offset = 0;
  if (Scrollbar* bar = scrollbar.get()) {
    SceneObject& barObject = bar->object();
    if (barObject.activeSelf() != (overflow > 0)) barObject.setActive(overflow > 0);
    if (overflow > 0) {
      const float share = room / length;
      if (std::abs(bar->size() - share) > 1e-4f) bar->setSize(share);
      offset = bar->value() * overflow;
    }
  }
  float y = -padding + offset;
  for (RectTransform* rt : rows_) {
    const float height = rt->sizeDelta().y;
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({-2 * padding, height});
    rt->setAnchoredPosition({0, y});
    if (CanvasGroup* group = rt->object().getComponent<CanvasGroup>()) {
      const float top = -y;
      const bool fits = !own || (top >= -0.5f && top + height <= room + 0.5f);
      if (fits != group->isShown()) fits ? group->show() : group->hide();
    }
    y -= height + spacing;
  }
}

}  // namespace fw
