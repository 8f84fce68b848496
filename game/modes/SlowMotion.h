/*
 * Slow motion, for a player alone: the "SlowMotion" button (on the HUD, or
 * its key) steps the game clock from full speed to a half, to a quarter and
 * back. Everything that runs on game time slows with it (fuses, flights,
 * particles, physics), and the world's sounds drop in pitch with it (music
 * keeps its speed). The label shows the speed. In a room every peer's clock
 * must keep pace with the others, so there the button is hidden and the clock
 * stays at full speed. Leaving (a scene change) puts the clock back to full
 * speed. Every change is traced as `slow_motion`.
 *
 *   {"type": "SlowMotion", "button": {"object": "GameHud/SlowMotion"},
 *    "label": {"object": "GameHud/SlowMotion/Label"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class Text;

class SlowMotion : public Component {
 public:
  Ref<SceneObject> button;  // hidden in a room
  Ref<Text> label;          // "1x", "1/2x", "1/4x"

  static void describe(TypeBuilder<SlowMotion>& t);

  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override;

  // The next speed, when slow motion is allowed here.
  void Step();
  float speed() const;
  bool allowed() const { return allowed_; }

 private:
  void apply();

  int index_ = 0;
  bool allowed_ = false;
};

}  // namespace fw
