/*
 * Keeps a name tag turned the way the main camera looks (not toward the
 * camera's position), so its text reads straight for the viewer in every
 * frame. The camera is the one that was main on the tag's first frame;
 * without one the tag never turns.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NameFollow : public Component {
 public:
  Ref<SceneObject> camera1;

  static void describe(TypeBuilder<NameFollow>&) {}

  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace fw
