/*
 * The lobby's create panel, and the way into any room: `OnClick_CreateRoom`
 * creates a public room, or a private one after `privateon` (listed nowhere,
 * joined by its exact name), named by `_roomName`'s text as typed (an empty
 * name gets a name from the service). Once this client has joined a room, by
 * whatever means, it shows an interstitial, shows the loading panel and
 * loads the room scene through the service.
 *
 *   {"type": "CreateRoomMenu", "_roomName": {"object": "Lobby/Create/NameField/Text"},
 *    "loadingkonek": {"object": "Lobby/Loading"}, "message": {"object": "Lobby/Create/Message"}}
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class CreateRoomMenu : public Component, public ServiceReceiver {
 public:
  // Every room plays in the city.
  static constexpr const char* kRoomScene = "Kota";

  Ref<Text> _roomName;
  Ref<Dropdown> dropdownMap;  // not consulted: the room scene is always the city
  std::string selectMap;      // not consulted
  Ref<SceneObject> loadingkonek;
  bool privateroom = false;
  // Optional: why a typed name was refused.
  Ref<Text> message;

  static void describe(TypeBuilder<CreateRoomMenu>& t) {
    t.field("_roomName", &CreateRoomMenu::_roomName)
        .field("dropdownMap", &CreateRoomMenu::dropdownMap)
        .field("selectMap", &CreateRoomMenu::selectMap)
        .field("loadingkonek", &CreateRoomMenu::loadingkonek)
        .field("message", &CreateRoomMenu::message)
        .handler("OnClick_CreateRoom", &CreateRoomMenu::OnClick_CreateRoom)
        .handler("privateon", &CreateRoomMenu::privateon)
        .handler("privateoff", &CreateRoomMenu::privateoff);
  }

  void OnClick_CreateRoom();
  void privateon() { privateroom = true; }
  void privateoff() { privateroom = false; }

  void onJoinedRoom() override;
};

}  // namespace fw
