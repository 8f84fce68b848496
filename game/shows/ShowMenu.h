/*
 * The settings menu's show row: "Save show" keeps the fireworks and wires on
 * the ground round the player as a show named after the text in
 * `showName` (in the data folder's shows/), "Load show" places the show of
 * that name (the player's own, else a shipped one) on an empty spot in front
 * of the player, for everyone in the room when the player is its host.
 * `status` says what happened, or what was wrong.
 *
 *   {"type": "ShowMenu", "showName": {"object": "GamePanels/Settings/ShowName"},
 *    "status": {"object": "GamePanels/Settings/ShowStatus"}}
 *   button onClick: {"object": "GamePanels", "component": "ShowMenu", "method": "SaveShow"}
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class InputField;
class Text;

class ShowMenu : public Component {
 public:
  Ref<InputField> showName;
  Ref<Text> status;

  static void describe(TypeBuilder<ShowMenu>& t);

  void SaveShow();
  void LoadShow();

 private:
  std::string chosenName() const;
  void say(const std::string& line, bool fault);
};

}  // namespace fw
