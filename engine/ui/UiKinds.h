/*
 * Which user-interface roles a component plays (graphic, canvas group,
 * canvas, rectangle), worked out once per component class. The layout and
 * raycasts ask this for every component of every element each rebuild, and
 * a table lookup is far cheaper than a cast through the class tree.
 */
#pragma once

#include <cstdint>

namespace fw {

class Component;
class SceneObject;

namespace uikind {
constexpr uint8_t kGraphic = 1, kCanvasGroup = 2, kCanvas = 4, kRect = 8;
}

uint8_t uiKinds(const Component& c);

// The first live component of the object with the role, or null.
Component* firstWithKind(const SceneObject& o, uint8_t kind);

}  // namespace fw
