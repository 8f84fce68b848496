/*
 * The base of controls a finger operates (buttons, toggles, scroll bars,
 * text fields, drop-downs): the interactable switch, combined with the
 * canvas groups above, and the tint transition of its target graphic
 * (normal, pressed, disabled colours, cross-faded over fadeDuration without
 * regard to the time scale).
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace fw {

enum class SelectableTransition { None, ColorTint };

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  SelectableTransition transition = SelectableTransition::ColorTint;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Interactable here and in every canvas group above.
  bool isInteractable() const;
  bool isPressed() const { return !pressing_.empty(); }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  // Fades the target graphic to the colour of the current state.
  void refreshTransition(bool instant = false);

  static void describe(TypeBuilder<Selectable>& t);

 protected:
  bool interactable_ = true;

 private:
  enum class State { Normal, Pressed, Disabled };
  State currentState() const;
  std::vector<int> pressing_;
  State shown_ = State::Normal;
  bool hasShown_ = false;
};

}  // namespace fw
