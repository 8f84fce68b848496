/*
 * A demo firecracker: lights itself on its first frame, burns `fuseTime`
 * seconds in the routine "Burn", then leaves a copy of `effect` where it
 * stood and removes itself.
 */
#pragma once

#include "engine/core/World.h"

namespace fw {

class DemoFuse : public Component {
 public:
  float fuseTime = 1;
  TemplateRef effect;
  Ref<SceneObject> sparks;  // shown while the fuse burns

  static void describe(TypeBuilder<DemoFuse>& t);
  void onFirstFrame() override;

 private:
  Routine Burn();
};

}  // namespace fw
