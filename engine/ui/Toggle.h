/*
 * A toggle: each click flips isOn, shows or hides its check graphic and
 * invokes onValueChanged with the new value.
 */
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace fw {

class Toggle : public Selectable, public PointerClickHandler {
 public:
  Ref<Graphic> graphic;  // the check mark

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  UiEventT<bool>& onValueChanged() { return onValueChanged_; }

  void onPointerClick(const PointerEvent& e) override;
  void onEnable() override;

  static void describe(TypeBuilder<Toggle>& t);

 private:
  void showCheck(bool instant);
  bool isOn_ = true;
  UiEventT<bool> onValueChanged_;
};

}  // namespace fw
