/*
 * Turns leaving a room and losing the connection into scene loads, and remembers the cause of the
 * loss.
 */
#include "game/net/RecoverFromUnexpectedDisconnectSample.h"

#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(RecoverFromUnexpectedDisconnectSample);

namespace {
// Held by the world, so lastCause can answer without an instance of the component.
struct LastDisconnect {
  std::optional<DisconnectCause> cause;
};
}  // namespace

std::optional<DisconnectCause> RecoverFromUnexpectedDisconnectSample::lastCause(World& world) {
  return world.state<LastDisconnect>().cause;
}

void RecoverFromUnexpectedDisconnectSample::onDisconnected(DisconnectCause cause) {
  if (!isRecoverable(cause)) return;
  // Recorded before the load is requested, so the cause is there for the scene to read.
  world().state<LastDisconnect>().cause = cause;
  NetworkingService::of(world()).loadScene("Disconnect");
}

void RecoverFromUnexpectedDisconnectSample::onLeftRoom() { NetworkingService::of(world()).loadScene("KickPlayer"); }

}  // namespace fw
