// The village's recall button on two peers: the host places the items and
// tells the room which one the recall brings back, so a player who joins
// later can call it back too.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/fireworks/CallObjek.h"
#include "service/client/ServiceReceiver.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {

// Loads the village as soon as its peer is in the room, as the lobby does:
// calls for the scene's objects wait until it is there.
class VillageOnJoin : public Component, public service::ServiceReceiver {
 public:
  static void describe(TypeBuilder<VillageOnJoin>&) {}
  void onJoinedRoom() override { NetworkingService::of(world()).loadScene("SampleScene"); }
};
FW_REGISTER_TYPE(VillageOnJoin);

namespace {

class Recall : public FireworkPeers {
 protected:
  void setUpPeer(Peer& p) override {
    World::Scope s(*p.world);
    p.world->keepAcrossSceneLoads(p.world->createObject("Loader"));
    p.world->findByName("Loader")->addComponent<VillageOnJoin>();
  }
  static Vec3 position(Peer& p, const std::string& path) {
    World::Scope s(*p.world);
    SceneObject* o = p.find(path);
    return o ? o->transform().position() : Vec3(1e9f);
  }
};

TEST_F(Recall, LateJoinerCallsTheItemBackForEveryone) {
  Peer& host = addPeer("Ann", true);
  step(1.0);
  Peer& late = addPeer("Bob", false);
  step(1.0);

  SceneObject* item = nullptr;
  {
    World::Scope s(*late.world);
    CallObjek* recall = late.world->findAll<CallObjek>().at(0);
    ASSERT_TRUE(recall->CallPetasan) << "the late joiner was not told which item the recall brings back";
    item = recall->CallPetasan.get();
    ASSERT_EQ(item->name(), "ItemPetasan(Clone)");
    late.find("RecallCanvas/Recall")->getComponent<Button>()->onClick().invoke();
  }
  step(1.0);
  const Vec3 spot = position(host, "CallSpot");
  EXPECT_LT(glm::length(position(host, "ItemPetasan(Clone)") - spot), 0.5f);
  {
    World::Scope s(*late.world);
    EXPECT_LT(glm::length(item->transform().position() - spot), 0.5f);
  }
  EXPECT_EQ(host.errors(), 0);
  EXPECT_EQ(late.errors(), 0);
}

}  // namespace
}  // namespace fw
