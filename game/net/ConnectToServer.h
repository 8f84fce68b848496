/*
 * The lobby screen's connection: `konekkeserver` (bound to the menu's online
 * control) connects with the stored service settings and joins the lobby as
 * soon as the server is reached; then the loading panel gives way to the
 * name panel. A refused create or join shows its failure panel, with the
 * service's reason on the panel's optional label; the panels' own close
 * controls hide them. `disconnectlobby` is the plain way out.
 *
 *   {"type": "ConnectToServer", "FailedRoomCreate": {"object": "Lobby/FailedCreate"},
 *    "FailedRoomJoin": {"object": "Lobby/FailedJoin"}, "loadingkonek": {"object": "Lobby/Loading"},
 *    "IsiNama": {"object": "Lobby/NamePanel"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class ConnectToServer : public Component, public ServiceReceiver {
 public:
  Ref<SceneObject> FailedRoomCreate;
  Ref<SceneObject> FailedRoomJoin;
  Ref<SceneObject> loadingkonek;
  Ref<SceneObject> IsiNama;
  // Optional: where the failure panels say why.
  Ref<Text> FailedRoomCreateReason;
  Ref<Text> FailedRoomJoinReason;

  static void describe(TypeBuilder<ConnectToServer>& t) {
    t.field("FailedRoomCreate", &ConnectToServer::FailedRoomCreate)
        .field("FailedRoomJoin", &ConnectToServer::FailedRoomJoin)
        .field("loadingkonek", &ConnectToServer::loadingkonek)
        .field("IsiNama", &ConnectToServer::IsiNama)
        .field("FailedRoomCreateReason", &ConnectToServer::FailedRoomCreateReason)
        .field("FailedRoomJoinReason", &ConnectToServer::FailedRoomJoinReason)
        .handler("konekkeserver", &ConnectToServer::konekkeserver)
        .handler("disconnectlobby", &ConnectToServer::disconnectlobby);
  }

  void konekkeserver();
  void disconnectlobby();

  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onJoinRandomFailed(int code, const std::string& message) override;
  void onCreateRoomFailed(int code, const std::string& message) override;
  void onJoinRoomFailed(int code, const std::string& message) override;

 private:
  static void showFailure(SceneObject* panel, Text* reason, const std::string& message);
};

}  // namespace fw
