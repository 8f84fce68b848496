/*
 * The input registry of the touch controls: named on-screen buttons by name,
 * the three polls every gameplay component reads them with, and the choice of
 * the finger the look pad may use. Everything is static in use and kept in
 * the current world, so two peers in one process never share a registry.
 *
 *   if (bl_MobileInput::GetButton("Fire")) ...          // held
 *   if (bl_MobileInput::GetButtonDown("Equip")) ...     // just pressed (once)
 *   if (bl_MobileInput::GetButtonUp("enterchat")) ...   // just released (once)
 *
 * A press is reported to exactly one pressed-poll, whoever asks and in
 * whatever frame; the same holds for releases (see bl_MobileButton). Unknown
 * names warn on every poll and answer false.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class bl_MobileButton;

// The registry's data, one per world.
struct MobileInputState {
  int m_Touch = -1;
  // Scratch list reused by every call; absent until first use.
  std::optional<std::vector<int>> touchesList;
  std::vector<int> ignoredTouches;
  // The entries keep their buttons alive, so a name can outlive its button's
  // object and answer with the state it had last.
  std::map<std::string, std::shared_ptr<bl_MobileButton>> mobileButtons;
};

class bl_MobileInput {
 public:
  // Fresh, empty touch lists and no chosen finger; the buttons stay.
  static void Initialize();

  static void AddMobileButton(bl_MobileButton& button);
  // Removes whatever entry holds the button's name.
  static void RemoveMobileButton(const bl_MobileButton& button);
  static bl_MobileButton* Button(const std::string& name);

  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);

  // Whether the scene's auto-fire has held a target long enough (whether
  // auto-fire is switched on is the caller's question).
  static bool AutoFireTriggered();

  // The finger the look pad may use: the one chosen last time while it still
  // touches and is not claimed, else the first unclaimed one; -1 for none.
  static int GetUsableTouch();
  // The same choice among finger ids given in touch order.
  static int GetUsableTouch(const std::vector<int>& fingerIds);
  // The finger ids in order, written into the one scratch list returned.
  static std::vector<int>& GetValuesFromTouches(const std::vector<int>& fingerIds);

  static std::vector<int>& ignoredTouches();

  // Horizontal look-pad sensitivity of the settings record.
  static float TouchPadSensitivity();
  static void TouchPadSensitivity(float value);
  static bool EnableAutoFire();
  static void EnableAutoFire(bool value);

  static MobileInputState& state();
};

}  // namespace fw
