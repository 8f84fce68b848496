#include "game/net/chatsystem.h"

#include "engine/core/World.h"
#include "game/net/RoomChat.h"

namespace fw {

FW_REGISTER_TYPE(chatsystem);

void chatsystem::showkeyboard() {
  chat_ = Ref<RoomChat>(world().findFirst<RoomChat>());
  if (RoomChat* chat = chat_.get()) chat->showkeyboard();
}

}  // namespace fw
