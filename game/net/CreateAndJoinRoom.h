/*
 * The lobby's plain create control: `CreateRoom` creates a room named by
 * `createInput`'s text with every room option at the service's defaults
 * (listed, open). Joining the room that follows is CreateRoomMenu's part.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/InputField.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class CreateAndJoinRoom : public Component, public ServiceReceiver {
 public:
  Ref<InputField> createInput;
  Ref<InputField> joinInput;  // not consulted
  // Optional: why a typed name was refused.
  Ref<Text> message;

  static void describe(TypeBuilder<CreateAndJoinRoom>& t) {
    t.field("createInput", &CreateAndJoinRoom::createInput)
        .field("joinInput", &CreateAndJoinRoom::joinInput)
        .field("message", &CreateAndJoinRoom::message)
        .handler("CreateRoom", &CreateAndJoinRoom::CreateRoom);
  }

  void CreateRoom();
};

}  // namespace fw
