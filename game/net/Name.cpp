#include "game/net/Name.h"

#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(Name);

void Name::onFirstFrame() {
  const NetworkingView* view = object().getComponentInParent<NetworkingView>();
  if (!view || view->isMine()) return;
  TextMesh* tag = nametext.get();
  const PlayerPtr owner = view->owner();
  if (tag && owner) tag->text = owner->nickName();
}

}  // namespace fw
