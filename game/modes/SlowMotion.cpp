#include "game/modes/SlowMotion.h"

#include <iterator>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/input/bl_MobileInput.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(SlowMotion);

namespace {
constexpr float kSpeeds[] = {1.0f, 0.5f, 0.25f};
constexpr const char* kLabels[] = {"1x", "1/2x", "1/4x"};
}  // namespace

void SlowMotion::describe(TypeBuilder<SlowMotion>& t) {
  t.field("button", &SlowMotion::button).field("label", &SlowMotion::label).handler("Step", &SlowMotion::Step);
}

float SlowMotion::speed() const { return kSpeeds[index_]; }

void SlowMotion::onFirstFrame() {
  allowed_ = NetworkingService::of(world()).offlineMode();
  if (SceneObject* b = button.get()) b->setActive(allowed_);
  index_ = 0;
  apply();
}

void SlowMotion::onFrame() {
  // Polled only while the button is there (an absent one is reported on every poll).
  if (allowed_ && bl_MobileInput::Button("SlowMotion") && bl_MobileInput::GetButtonDown("SlowMotion")) Step();
}

void SlowMotion::Step() {
  if (!allowed_) return;
  index_ = (index_ + 1) % int(std::size(kSpeeds));
  apply();
  if (world().trace().enabled()) world().trace().emit("slow_motion", {{"speed", speed()}});
}

void SlowMotion::apply() {
  world().setTimeScale(speed());
  if (Text* t = label.get()) t->setText(kLabels[index_]);
}

void SlowMotion::onDestroy() {
  if (index_ != 0) world().setTimeScale(1);
}

}  // namespace fw
