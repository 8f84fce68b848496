#include "game/weapons/Helpers.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fw {

void Helpers::RecursiveLayerChange(Transform& parent, int layer) {
  parent.object().setLayer(layer);
  for (Transform* child : parent.children()) RecursiveLayerChange(*child, layer);
}

}  // namespace fw
