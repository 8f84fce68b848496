/*
 * A named on-screen button. It takes the user interface's pointer down and
 * up, keeps a small press state that the polls read (here or through
 * bl_MobileInput by name), tints its graphics, plays a press animation on one
 * child and calls its click listeners on every press. A pad-blocking button
 * keeps its finger away from the look pad while it is down.
 *
 * Press state (C = hasDispatchClick, U = hasDispatchUp):
 *   pointer down -> Click, pointer up -> Up (flags untouched)
 *   pressed-poll:  Click, !C -> true, C = true;  Click, C -> Down, C = false;
 *                  Down -> false; every answer from Click/Down clears U
 *   released-poll: Up, !U -> true, U = true;  Up, U -> Idle, U = false;
 *                  every answer from Up clears C
 * Nothing else changes it: no per-frame reset, and disabling does not release.
 *
 * In content files:
 *   {"type": "bl_MobileButton", "ButtonName": "Fire", "blockTouchPad": true,
 *    "buttonGraphics": [{"object": "HUD/Fire"}], "touchColor": [1, 0.8, 0.4, 1],
 *    "animatedChild": {"object": "HUD/Fire/Icon"},
 *    "animationCurve": {"keys": [[0, 1], [1, 0.9]]}}
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiEvent.h"

namespace fw {

class NetworkingView;

class bl_MobileButton : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  enum class ButtonState { Idle = 0, Click = 1, Down = 2, Up = 3 };
  using OnClick = UiEvent;

  std::string ButtonName;
  int fallBackKey = 0;  // kept for content files; never read
  bool blockTouchPad = false;
  OnClick onClick;
  std::vector<Ref<Graphic>> buttonGraphics;
  Ref<SceneObject> animatedChild;
  Color normalColor = Color::white();
  Color touchColor = Color::white();
  AnimationCurve animationCurve;
  float transitionDuration = 0.25f;

  static void describe(TypeBuilder<bl_MobileButton>& t);

  ButtonState buttonState() const { return buttonState_; }
  bool hasDispatchClick() const { return hasDispatchClick_; }
  bool hasDispatchUp() const { return hasDispatchUp_; }
  bool isRegistered() const { return isRegistered_; }

  bool isButton() const;
  bool isButtonDown();
  bool isButtonUp();

  ListenerId AddOnClickListener(std::function<void()> callback);
  void RemoveOnClickListener(ListenerId listener);

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  // The press and release themselves, by finger id.
  void pointerDown(int pointerId);
  void pointerUp(int pointerId);

  Routine DoAnimation(bool forward);

  void onCreate() override;
  void onEnable() override;
  void onFirstFrame() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void Registre();
  void fadeGraphics(Color target);
  bool ownedLocally() const;

  ButtonState buttonState_ = ButtonState::Idle;
  bool hasDispatchClick_ = false;
  bool hasDispatchUp_ = false;
  bool isRegistered_ = false;
  Ref<NetworkingView> view;
  bool ownedWhenDisabled_ = false;
  bool ownershipKnown_ = false;
};

}  // namespace fw
