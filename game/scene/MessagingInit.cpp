#include "game/scene/MessagingInit.h"

#include "engine/core/World.h"
#include "packages/messaging/Messaging.h"

namespace fw {

FW_REGISTER_TYPE(MessagingInit);

void MessagingInit::onFirstFrame() {
  Messaging& kit = Messaging::of(world());
  tokens_ = kit.subscribeTokens([this](const std::string& token) { OnTokenReceived(token); });
  messages_ = kit.subscribeMessages([this](const PushMessage& m) { OnMessageReceived(m); });
  // The kit answers in a later frame; the world (and its kit) outlive this call.
  World& w = world();
  kit.checkDependencies([&w](DependencyStatus status) {
    Messaging& k = Messaging::of(w);
    k.setAnalyticsCollectionEnabled(true);
    if (status != DependencyStatus::Available)
      w.log().error(std::string("Could not resolve all messaging dependencies: ") + dependencyStatusName(status));
  });
}

void MessagingInit::onDestroy() {
  if (Messaging* kit = world().findSystem<Messaging>()) {
    kit->unsubscribe(tokens_);
    kit->unsubscribe(messages_);
  }
}

void MessagingInit::OnTokenReceived(const std::string& token) {
  world().log().info("Received Registration Token: " + token);
}

void MessagingInit::OnMessageReceived(const PushMessage& message) {
  world().log().info("Received a new message from: " + message.from);
}

}  // namespace fw
