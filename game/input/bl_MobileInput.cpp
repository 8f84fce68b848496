/*
 * Holds the shared input state of the current world: buttons by name, fingers to pass over and the
 * finger last chosen. Polls by name find the button and forward to its own press state.
 * GetUsableTouch picks one free finger and stays with it from call to call. The sensitivity and
 * auto-fire accessors work on the settings record, and log an error when it is missing.
 */
#include "game/input/bl_MobileInput.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/input/TouchList.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInputSettings.h"

namespace fw {

namespace {

// Lookup for the polls. An unknown name logs a warning on each call, so polling one every frame
// warns every frame.
bl_MobileButton* registered(const std::string& name) {
  auto& buttons = bl_MobileInput::state().mobileButtons;
  if (auto it = buttons.find(name); it != buttons.end()) return it->second.get();
  World::current().log().warning("The button '" + name + "' is not registered in the mobile input buttons.");
  return nullptr;
}

// Callers must accept null: the getters then answer 0 or false, and the setters change nothing.
bl_MobileInputSettings* settingsRecord() {
  bl_MobileInputSettings* s = bl_MobileInputSettings::Instance();
  if (!s) World::current().log().error("the input settings \"MobileInputSettings\" are missing");
  return s;
}

}  // namespace

MobileInputState& bl_MobileInput::state() { return World::current().state<MobileInputState>(); }

// Leaves mobileButtons alone, because joysticks call this while starting up, when buttons may
// already have registered. An m_Touch of -1 means no finger is chosen.
void bl_MobileInput::Initialize() {
  auto& s = state();
  s.touchesList = std::vector<int>();
  s.ignoredTouches = std::vector<int>();
  s.m_Touch = -1;
}

// The first button to take a name keeps it. A refused one is only logged; the caller gets no
// result to test.
void bl_MobileInput::AddMobileButton(bl_MobileButton& button) {
  auto& buttons = state().mobileButtons;
  if (buttons.contains(button.ButtonName)) {
    World::current().log().warning("A button with the name '" + button.ButtonName +
                                   "' is already registered, buttons with the same name are not allowed.");
    return;
  }
  // Share the world's own ownership of the component.
  std::shared_ptr<bl_MobileButton> owner;
  // The map needs shared ownership, but only a reference is at hand. Matching the address finds
  // the object's own pointer; a new shared_ptr made from the raw address would delete the
  // component a second time. The entry also keeps the component in memory until it is removed.
  for (const auto& c : button.object().components()) {
    if (c.get() == &button) owner = std::static_pointer_cast<bl_MobileButton>(c);
  }
  if (owner) buttons.emplace(button.ButtonName, std::move(owner));
}

// Erases whatever is stored under the name without comparing components, so the caller must first
// decide that the entry is its own. An unknown name does nothing.
void bl_MobileInput::RemoveMobileButton(const bl_MobileButton& button) {
  state().mobileButtons.erase(button.ButtonName);
}

bl_MobileButton* bl_MobileInput::Button(const std::string& name) {
  auto& buttons = state().mobileButtons;
  auto it = buttons.find(name);
  return it == buttons.end() ? nullptr : it->second.get();
}

bool bl_MobileInput::GetButton(const std::string& name) {
  bl_MobileButton* b = registered(name);
  return b && b->isButton();
}

// Forwards to a poll that advances the button's state, so calling it twice is not the same as
// calling it once.
bool bl_MobileInput::GetButtonDown(const std::string& name) {
  bl_MobileButton* b = registered(name);
  return b && b->isButtonDown();
}

bool bl_MobileInput::GetButtonUp(const std::string& name) {
  bl_MobileButton* b = registered(name);
  return b && b->isButtonUp();
}

// The returned reference is to the shared list, which the next call overwrites; copy it to keep
// the values.
std::vector<int>& bl_MobileInput::GetValuesFromTouches(const std::vector<int>& fingerIds) {
  auto& list = state().touchesList;
  if (!list) list.emplace();
  list->assign(fingerIds.begin(), fingerIds.end());
  return *list;
}

int bl_MobileInput::GetUsableTouch() { return GetUsableTouch(currentFingerIds()); }

// Say fingers 3 and 5 are down, 3 is ignored and none is chosen: 5 is picked. If 3 stops being
// ignored, 5 is still kept; once 5 lifts, 3 takes over.
int bl_MobileInput::GetUsableTouch(const std::vector<int>& fingerIds) {
  auto& s = state();
  if (fingerIds.empty()) return s.m_Touch = -1;
  const std::vector<int>& ids = GetValuesFromTouches(fingerIds);
  std::vector<int> usable;
  for (int id : ids) {
    const bool ignored = std::find(s.ignoredTouches.begin(), s.ignoredTouches.end(), id) != s.ignoredTouches.end();
    if (!ignored && std::find(usable.begin(), usable.end(), id) == usable.end()) usable.push_back(id);
  }
  if (usable.empty()) return s.m_Touch = -1;
  // Change finger only when the chosen one is gone or ignored. Always taking the first would
  // switch fingers in the middle of a drag.
  if (std::find(usable.begin(), usable.end(), s.m_Touch) == usable.end()) s.m_Touch = usable.front();
  return s.m_Touch;
}

// Returns the live list, which pad-blocking buttons edit directly on press and release.
std::vector<int>& bl_MobileInput::ignoredTouches() { return state().ignoredTouches; }

float bl_MobileInput::TouchPadSensitivity() {
  const bl_MobileInputSettings* s = settingsRecord();
  return s ? s->touchPadHorizontalSensitivity : 0;
}

void bl_MobileInput::TouchPadSensitivity(float value) {
  if (bl_MobileInputSettings* s = settingsRecord()) s->touchPadHorizontalSensitivity = value;
}

bool bl_MobileInput::EnableAutoFire() {
  const bl_MobileInputSettings* s = settingsRecord();
  return s && s->useAutoFire;
}

// Writes to the record that bl_AutoFire reads each frame, so the new value decides whether its
// next onFrame looks for a target.
void bl_MobileInput::EnableAutoFire(bool value) {
  if (bl_MobileInputSettings* s = settingsRecord()) s->useAutoFire = value;
}

}  // namespace fw
