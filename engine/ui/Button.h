/*
 * A button: a click (press and release on it) invokes onClick while it is
 * interactable. Content files bind onClick to handlers by name (UiEvent.h).
 */
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace fw {

class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent& onClick() { return onClick_; }
  void onPointerClick(const PointerEvent& e) override;
  // Presses the button from code, as a click would.
  void press();

  static void describe(TypeBuilder<Button>& t);

 private:
  UiEvent onClick_;
};

}  // namespace fw
