// Lets remote-call methods take the service's player record as a parameter:
//
//   void SendChat(service::PlayerPtr sender, std::string line);
//
// The record travels as its actor number; the receiving peer resolves it to
// its own record of that player. A player this peer does not know (gone
// while the call was on its way) does not resolve, and the call is dropped
// with a log line rather than run with a missing sender.
#pragma once

#include "engine/core/RemoteValue.h"
#include "service/engine/ServiceTypes.h"

#include <optional>

namespace fw {

// Resolves an actor number in the current world's room; null when unknown.
service::PlayerPtr resolvePlayer(int actorNumber);

template <>
struct RemoteArg<service::PlayerPtr> {
  static constexpr const char* kTypeName = "player";
  static std::optional<service::PlayerPtr> from(const RemoteValue& v) {
    const ActorArg* actor = std::get_if<ActorArg>(&v);
    if (!actor) return std::nullopt;
    service::PlayerPtr player = resolvePlayer(actor->actorNumber);
    if (!player) return std::nullopt;
    return player;
  }
  static RemoteValue to(const service::PlayerPtr& p) { return ActorArg{p ? p->actorNumber() : 0}; }
};

}  // namespace fw
