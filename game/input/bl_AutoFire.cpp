/*
 * Turns what the player's camera faces into a timed trigger. onFrame runs Detect, whose first
 * tagged hit stamps detectTime_ and starts WaitProgress; later hits leave the stamp alone, so
 * isTriggered measures an unbroken run of hits. A check without a tagged hit ends the run and
 * hides the bar. The bar is display only: the trigger depends on the clock, not on the bar's
 * progress.
 */
#include "game/input/bl_AutoFire.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"

namespace fw {

namespace {
// Kept in the world's state, not in a static, so one world never answers with another's component.
struct AutoFireCache {
  Ref<bl_AutoFire> instance;
};
}  // namespace

void bl_AutoFire::describe(TypeBuilder<bl_AutoFire>& t) {
  t.field("playerCamera", &bl_AutoFire::playerCamera)
      .enumField("fillBarMethod", &bl_AutoFire::fillBarMethod,
                 {{"ImageFill", FillBarMethod::ImageFill}, {"ImageWidth", FillBarMethod::ImageWidth}})
      .field("roundProgressBy", &bl_AutoFire::roundProgressBy)
      .field("detectionTags", &bl_AutoFire::detectionTags)
      .field("waitProgressUI", &bl_AutoFire::waitProgressUI)
      .field("waitProgressBar", &bl_AutoFire::waitProgressBar);
}
FW_REGISTER_TYPE(bl_AutoFire);

bl_AutoFire* bl_AutoFire::Instance() {
  auto& cache = World::current().state<AutoFireCache>();
  if (!cache.instance) cache.instance = World::current().findFirst<bl_AutoFire>();
  return cache.instance.get();
}

// With roundBy 10, 24 gives 2.4, then 2, then 20; 25 gives 2.5 and also 20, while 35 gives 3.5 and
// 40.
float bl_AutoFire::RoundOff(float i, float roundBy) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return float(std::nearbyint(double(i) / double(roundBy)) * double(roundBy));
}

bool bl_MobileInput::AutoFireTriggered() {
  bl_AutoFire* autoFire = bl_AutoFire::Instance();
  return autoFire && autoFire->isTriggered();
}

bool bl_AutoFire::isTriggered() const {
  const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
  if (!hasDetectedSomething_ || !settings) return false;
  // Detected at 10.0 with a wait of 0.5, this turns true at 10.5 and stays so until a check finds
  // no tagged hit.
  return world().time().time() - detectTime_ >= settings->waitBeforeFire;
}

void bl_AutoFire::onFirstFrame() {
  if (waitProgressBar) {
    barFillRect = waitProgressBar->rectTransform();
    if (barFillRect) defaultSize = barFillRect->size();
  }
}

void bl_AutoFire::onFrame() {
  // Detect uses the camera and the settings without testing them, so this condition is its
  // precondition.
  const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
  if (playerCamera && settings && settings->useAutoFire) Detect();
}

void bl_AutoFire::Detect() {
  const bl_MobileInputSettings& settings = *bl_MobileInputSettings::Instance();
  // A rate below one would check never (or divide by zero): check every frame.
  const uint64_t rate = settings.detectRate < 1 ? 1 : uint64_t(settings.detectRate);
  // With a rate of 3 only frames 0, 3, 6 and so on cast a ray. In between the last result stands,
  // so a target lost on frame 4 is noticed on frame 6.
  if (world().time().frameCount() % rate != 0) return;

  const Transform& eye = playerCamera->transform();
  ray_ = Ray{eye.position(), eye.forward()};
  // Start from an empty hit so that the previous target does not linger in raycastHit().
  raycastHit_ = RaycastHit();
  PhysicsWorld& physics = world().system<PhysicsWorld>();
  if (physics.raycast(ray_.origin, ray_.direction, raycastHit_, settings.viewDetectionRange, kDefaultRaycastLayers,
                      QueryTriggers::UseWorldDefault)) {
    // Only this one hit is looked at: a hit without a body object, or with an untagged one, falls
    // through and ends the run.
    if (SceneObject* hitObject = raycastHit_.bodyObject()) {
      for (const std::string& tag : detectionTags) {
        if (!hitObject->compareTag(tag)) continue;
        // Stamp and start only at the beginning of a run. Going straight from one tagged object to
        // another therefore does not restart the wait.
        if (!hasDetectedSomething_) {
          detectTime_ = world().time().time();
          startRoutine(WaitProgress());
        }
        hasDetectedSomething_ = true;
        return;
      }
    }
  }
  if (hasDetectedSomething_) Undetect();
  hasDetectedSomething_ = false;
}

void bl_AutoFire::Undetect() {
  // Stop the routine as well as hiding the bar, or it would go on filling until its own end.
  stopAllRoutines();
  if (waitProgressUI) waitProgressUI->setActive(false);
}

Routine bl_AutoFire::WaitProgress() {
  if (!waitProgressUI) co_return;
  waitProgressUI->setActive(true);
  float progress = 0;
  Vec2 size = defaultSize;
  const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
  const float wait = settings ? settings->waitBeforeFire : 1;
  while (progress < 1) {
    // With a wait of 1 and frames of 0.25 seconds, progress goes 0.25, 0.5, 0.75, 1 and the loop
    // ends.
    progress += float(world().time().deltaTime() / wait);
    if (fillBarMethod == FillBarMethod::ImageFill) {
      waitProgressBar->setFillAmount(progress);
    } else {
      // A full width of 100 at progress 0.26, rounded by 10, gives 26, then 30, so the bar grows
      // in steps.
      size.x = RoundOff(defaultSize.x * progress, roundProgressBy);
      barFillRect->setSize(Vec2(size.x, defaultSize.y));
    }
    co_await nextFrame();
  }
  waitProgressUI->setActive(false);
}

}  // namespace fw
