/*
 * A shop button's countdown. The press is bound to the button's own action
 * and to `MulaiDelay` side by side: the overlay `objectToActivate` is shown
 * with the count on `countDownDisplay`, one step every `delay` seconds, and
 * hidden when `CountDownTime` reaches zero. The count is used up: a finished
 * button stays at zero (a press then only hides the overlay) until something
 * sets it again, as the reward does (3 on every shop button). While shown the
 * overlay takes the touches aimed at the button, so it cannot be pressed.
 *
 * The button paired with the world meteor also switches the meteor on for
 * everybody (`ActiveMeteorRPC`, from the owner of its networking view) and
 * shows `objectToActivateCall` once the meteor has burst.
 *
 *   {"type": "DelayToko", "objectToActivate": {"object": "Shop/Strip/Petasan/Hitung"},
 *    "delay": 1, "CountDownTime": 5, "countDownDisplay": {"object": "Shop/Strip/Petasan/Hitung/Angka"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace fw {

class CanvasGroup;
class NetworkingView;
class Text;

class DelayToko : public Component {
 public:
  Ref<CanvasGroup> objectToActivate;
  Ref<CanvasGroup> objectToActivateCall;
  float delay = 0;
  int CountDownTime = 0;
  Ref<Text> countDownDisplay;
  Ref<SceneObject> tulisancall;
  Ref<NetworkingView> view;
  Ref<SceneObject> MeteorObjek;

  static void describe(TypeBuilder<DelayToko>& t);

  void onFirstFrame() override;

  void MulaiDelay();
  void ShowCanvasCall();
  void ActiveMeteorRPC();

 private:
  void ActiveMeteorObj();
  void ShowCanvas();
  void Hide();
  Routine ActivationRoutine();
};

}  // namespace fw
