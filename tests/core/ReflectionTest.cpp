/*
 * Checks the remote call table that describe builds for a component: lookup by name, who may send,
 * and conversion of loosely typed arguments into the method's parameters. The test fetches entries
 * from the type and invokes them on a live Chatty, whose heard list shows which calls got through.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw {
namespace {

class Chatty : public Component {
 public:
  std::vector<std::string> heard;
  static void describe(TypeBuilder<Chatty>& t) {
    // fromAnyPlayer applies only to the call registered just before it, so SendChat is open to any
    // player while Drop, added after it, stays with the owner. The methods can be private because
    // describe is a member.
    t.remoteCall("PhotosMenyala", &Chatty::PhotosMenyala)
        .remoteCall("SendChat", &Chatty::SendChat)
        .fromAnyPlayer()
        .remoteCall("Drop", &Chatty::Drop);
  }

 private:
  void PhotosMenyala() { heard.push_back("lit"); }
  void Drop() {}
  void SendChat(ActorArg sender, const std::string& line) {
    heard.push_back(std::to_string(sender.actorNumber) + ": " + line);
  }
};
FW_REGISTER_TYPE(Chatty);

TEST(ReflectionTest, RemoteCallsConvertTheirArgumentsOrRefuse) {
  World w;
  auto& c = w.createObject("chat").addComponent<Chatty>();
  const TypeInfo& type = c.type();
  EXPECT_EQ(type.name(), "Chatty");
  const RemoteCallInfo* lit = type.remoteCall("PhotosMenyala");
  const RemoteCallInfo* chat = type.remoteCall("SendChat");
  ASSERT_TRUE(lit && chat);
  EXPECT_EQ(chat->argTypes, (std::vector<std::string>{"player", "string"}));
  EXPECT_EQ(type.remoteCall("Explode"), nullptr) << "only registered names";
  // Who may send each: the owner unless the table says any player.
  EXPECT_EQ(lit->senders, CallSenders::Owner);
  EXPECT_EQ(chat->senders, CallSenders::AnyPlayer);
  EXPECT_EQ(type.remoteCall("Drop")->senders, CallSenders::Owner);

  const std::vector<RemoteValue> good = {ActorArg{2}, std::string("halo")};
  const std::vector<RemoteValue> swapped = {std::string("halo"), ActorArg{2}};
  const std::vector<RemoteValue> tooMany = {std::string("x")};
  EXPECT_TRUE(lit->invoke(c, {}));
  EXPECT_TRUE(chat->invoke(c, good));
  // Both refused calls return false without running the method: one has its two arguments in the
  // wrong order, the other passes one to a method that takes none. That is why heard holds just
  // two lines.
  EXPECT_FALSE(chat->invoke(c, swapped));
  EXPECT_FALSE(lit->invoke(c, tooMany));
  EXPECT_EQ(c.heard, (std::vector<std::string>{"lit", "2: halo"}));
}

}  // namespace
}  // namespace fw
