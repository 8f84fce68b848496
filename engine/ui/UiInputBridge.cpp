// Feeds the desktop input layer's touch list, editing keys and typed text to
// the user interface each frame, and lets a focused text field have the
// keyboard (text input on, key bindings off). Built only with engine/input.

#include <utility>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/TouchKeyboard.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

struct TextEntryState {
  bool active = false;
};

void readInput(World& world, UiSystem& ui) {
  InputSystem* in = world.findSystem<InputSystem>();
  if (!in) return;
  if (!world.options().headless) ui.setScreenSize(in->screenSize());

  for (const Touch& t : in->touches()) {
    switch (t.phase) {
      case TouchPhase::Began: ui.feedTouch(t.fingerId, t.position, PointerPhase::Down); break;
      case TouchPhase::Moved: ui.feedTouch(t.fingerId, t.position, PointerPhase::Move); break;
      case TouchPhase::Ended: ui.feedTouch(t.fingerId, t.position, PointerPhase::Up); break;
      case TouchPhase::Cancelled: ui.feedTouch(t.fingerId, t.position, PointerPhase::Cancel); break;
      case TouchPhase::Stationary: break;
    }
  }

  static const std::pair<const char*, UiKey> kKeys[] = {
      {"Backspace", UiKey::Backspace}, {"Delete", UiKey::Delete}, {"Left", UiKey::Left},
      {"Right", UiKey::Right},         {"Home", UiKey::Home},     {"End", UiKey::End},
      {"Return", UiKey::Return},       {"Escape", UiKey::Escape}, {"Tab", UiKey::Tab}};
  const bool editing = ui.focusedField() || ui.gui().keyboardControl() != 0 || ui.keyboard().isOpen();
  if (!in->inputString().empty()) ui.feedText(in->inputString());
  if (editing) {
    for (const auto& [name, key] : kKeys) {
      if (in->getKeyDown(name)) ui.feedKey(key);
    }
  }

  // While something takes typed text, keys type rather than press buttons.
  auto& state = world.state<TextEntryState>();
  if (editing != state.active) {
    state.active = editing;
    in->setBindingsSuspended(editing);
    if (editing)
      in->startTextInput();
    else
      in->stopTextInput();
  }
}

const bool gInstalled = [] {
  UiSystem::addInputSource(readInput);
  return true;
}();

}  // namespace

}  // namespace fw
