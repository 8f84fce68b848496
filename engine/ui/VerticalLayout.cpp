#include "engine/ui/VerticalLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace fw {

FW_REGISTER_TYPE(VerticalLayout);

void VerticalLayout::onLateFrame() { arrange(); }

void VerticalLayout::arrange() {
  float y = -padding;
  for (Transform* child : object().transform().children()) {
    SceneObject& row = child->object();
    if (!row.activeSelf() || row.destroyRequested()) continue;
    RectTransform* rt = row.getComponent<RectTransform>();
    if (!rt) continue;
    const float height = rt->sizeDelta().y;
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({-2 * padding, height});
    rt->setAnchoredPosition({0, y});
    y -= height + spacing;
  }
}

}  // namespace fw
