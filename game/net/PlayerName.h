/*
 * The name panel: on its first frame it puts the stored "PlayerName" into
 * the field; `PlacePlayerName` (its confirm control) sets the service's nick
 * name and stores it. A blank field plays as "Player" and switches `Next` on;
 * a typed name is used exactly as typed and switches it off. A name the
 * service could not take (control characters, too long) is refused with the
 * reason on the optional `message` label, and nothing changes; an accepted
 * one switches the optional `panel` off (the name panel closes itself only
 * when there is nothing left to read on it).
 *
 *   {"type": "PlayerName", "nameInpunField": {"object": "NamePanel/NameField"},
 *    "Next": {"object": "Lobby/PlayingAsPlayer"}, "message": {"object": "NamePanel/Message"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/InputField.h"

namespace fw {

class PlayerName : public Component {
 public:
  Ref<InputField> nameInpunField;
  Ref<SceneObject> Next;
  Ref<Text> message;
  Ref<SceneObject> panel;

  static void describe(TypeBuilder<PlayerName>& t) {
    t.field("nameInpunField", &PlayerName::nameInpunField)
        .field("Next", &PlayerName::Next)
        .field("message", &PlayerName::message)
        .field("panel", &PlayerName::panel)
        .handler("PlacePlayerName", &PlayerName::PlacePlayerName);
  }

  void onFirstFrame() override;
  void PlacePlayerName();
};

}  // namespace fw
