/*
 * Auto-fire target detection: with auto-fire on in the input settings, a ray
 * from the player's camera straight ahead is cast every detectRate frames;
 * once an object bearing one of detectionTags has stayed the nearest thing
 * under it for waitBeforeFire seconds, isTriggered() answers true (and
 * bl_MobileInput::AutoFireTriggered() with it). A progress bar fills during
 * the wait.
 *
 *   {"type": "bl_AutoFire", "playerCamera": {"object": "Player/Head"},
 *    "detectionTags": ["Enemy"], "waitProgressUI": {"object": "HUD/Wait"},
 *    "waitProgressBar": {"object": "HUD/Wait/Bar"}, "fillBarMethod": "ImageWidth"}
 *
 * In the width mode the bar's own rectangle is resized; its size on the
 * first frame is the full size.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class bl_AutoFire : public Component {
 public:
  enum class FillBarMethod { ImageFill = 0, ImageWidth = 1 };

  Ref<Camera> playerCamera;
  FillBarMethod fillBarMethod = FillBarMethod::ImageWidth;
  float roundProgressBy = 10;
  std::vector<std::string> detectionTags;
  Ref<SceneObject> waitProgressUI;
  Ref<Image> waitProgressBar;

  static void describe(TypeBuilder<bl_AutoFire>& t);

  // The scene's auto-fire, searched again once the cached one is gone; may be null.
  static bl_AutoFire* Instance();

  bool isTriggered() const;
  bool hasDetectedSomething() const { return hasDetectedSomething_; }
  double detectTime() const { return detectTime_; }
  const Ray& ray() const { return ray_; }
  const RaycastHit& raycastHit() const { return raycastHit_; }

  // i / roundBy to the nearest whole number (halves to even), times roundBy.
  static float RoundOff(float i, float roundBy);

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void Detect();
  void Undetect();
  Routine WaitProgress();

  Ray ray_;
  RaycastHit raycastHit_;
  double detectTime_ = 0;
  bool hasDetectedSomething_ = false;
  Ref<RectTransform> barFillRect;
  Vec2 defaultSize{0};
};

}  // namespace fw
