/*
 * Drives the lobby connection as a chain of service callbacks: konekkeserver starts it,
 * onConnectedToMaster asks for the lobby and onJoinedLobby swaps the panels. The failure callbacks
 * ignore the numeric code and hand the message to showFailure.
 */
#include "game/net/ConnectToServer.h"

namespace fw {

FW_REGISTER_TYPE(ConnectToServer);

void ConnectToServer::konekkeserver() {
  NetworkingService& net = NetworkingService::of(world());
  // Offline mode may still be on from the main menu's offline play, so it is cleared before
  // connecting.
  net.setOfflineMode(false);
  net.connectUsingSettings();
}

void ConnectToServer::disconnectlobby() { NetworkingService::of(world()).disconnect(); }

void ConnectToServer::onConnectedToMaster() { NetworkingService::of(world()).joinLobby(); }

void ConnectToServer::onJoinedLobby() {
  if (SceneObject* loading = loadingkonek.get()) loading->setActive(false);
  if (SceneObject* name = IsiNama.get()) name->setActive(true);
}

void ConnectToServer::showFailure(SceneObject* panel, Text* reason, const std::string& message) {
  if (reason) {
    // The service's words, which may quote a typed name: shown as they are.
    reason->richText = false;
    reason->setText(message);
  }
  // Activated last, so the panel comes up with the new reason already set.
  if (panel) panel->setActive(true);
}

void ConnectToServer::onJoinRandomFailed(int, const std::string& message) {
  showFailure(FailedRoomJoin.get(), FailedRoomJoinReason.get(), message);
}

void ConnectToServer::onCreateRoomFailed(int, const std::string& message) {
  showFailure(FailedRoomCreate.get(), FailedRoomCreateReason.get(), message);
}

void ConnectToServer::onJoinRoomFailed(int, const std::string& message) {
  showFailure(FailedRoomJoin.get(), FailedRoomJoinReason.get(), message);
}

}  // namespace fw
