// What a component implements to hear the networking service's events.
//
//   class Lobby : public Component, public ServiceReceiver {
//     void onRoomListUpdate(const std::vector<RoomRecord>& rooms) override;
//   };
//
// The engine's networking service calls these, during its dispatch in the
// frame's service phase, on every receiver that is enabled in the loaded
// scenes. They are the room service's events (service/client/ServiceEvents.h,
// one interface with the client's listener, so an event is declared once).
// Every hook has an empty default, so a receiver overrides only what it
// reacts to. A handler may start further service operations directly.
#pragma once

#include "service/client/ServiceEvents.h"
#include "service/engine/ServiceTypes.h"

namespace fw::service {
using ServiceReceiver = ServiceEvents;
}  // namespace fw::service

namespace fw {
using service::ServiceReceiver;
}  // namespace fw
