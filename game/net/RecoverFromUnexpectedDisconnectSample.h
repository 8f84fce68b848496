/*
 * In room scenes: loads "KickPlayer" whenever this client leaves the room,
 * and "Disconnect" after a connection loss the game did not ask for (the
 * recoverable causes; the client's own disconnect and the service's
 * operation limit and disconnect message are left alone). When the
 * connection ends in a room, left-room comes first, so "Disconnect" is the
 * later request and wins. Enabled only when playing online (the room chat
 * switches it), so offline play never leaves its scene through it.
 */
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class RecoverFromUnexpectedDisconnectSample : public Component, public ServiceReceiver {
 public:
  static void describe(TypeBuilder<RecoverFromUnexpectedDisconnectSample>&) {}

  void onDisconnected(DisconnectCause cause) override;
  void onLeftRoom() override;

  // The cause of the connection loss that last loaded "Disconnect" in this
  // world, for that scene to tell; none before the first.
  static std::optional<DisconnectCause> lastCause(World& world);
};

}  // namespace fw
