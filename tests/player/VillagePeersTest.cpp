// The village on two peers: the host places the items and tells the room
// which one the recall brings back, so a player who joins later can call it
// back too; a held item sits in its holder's hand on every peer and is
// dropped, not lost, when the holder leaves; the new owner brings it back if
// it falls out of the world.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "game/fireworks/CallObjek.h"
#include "game/fireworks/PickUpController.h"
#include "game/player/Controller.h"
#include "service/engine/ServiceReceiver.h"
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

class VillagePeers : public FireworkPeers {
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

TEST_F(VillagePeers, LateJoinerCallsTheItemBackForEveryone) {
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

TEST_F(VillagePeers, AHeldItemIsInItsHoldersHandEverywhereAndStaysWhenTheHolderLeaves) {
  Peer& ann = addPeer("Ann", true);
  step(1.0);
  Peer& bob = addPeer("Bob", false);
  step(1.0);
  auto item = [](Peer& p) {
    World::Scope s(*p.world);
    SceneObject* o = p.find("ItemPetasanBanting(Clone)");
    return o ? o->getComponent<PickUpController>() : nullptr;
  };
  auto holder = [](Peer& p, PickUpController* c) {
    World::Scope s(*p.world);
    const Transform* t = c->transform().parent();
    while (t && !t->object().getComponent<Controller>()) t = t->parent();
    return t ? &t->object() : nullptr;
  };
  auto ownCopy = [](Peer& p) -> SceneObject* {
    World::Scope s(*p.world);
    for (Controller* c : p.world->findAll<Controller>())
      if (c->getComponent<NetworkingView>()->isMine()) return &c->object();
    return nullptr;
  };
  ASSERT_NE(item(ann), nullptr);
  ASSERT_NE(item(bob), nullptr);
  {
    World::Scope s(*ann.world);  // the room's items are asked for before they are picked up
    ASSERT_TRUE(item(ann)->getComponent<NetworkingView>()->requestOwnership());
  }
  step(0.3);
  {
    World::Scope s(*ann.world);
    ASSERT_TRUE(item(ann)->getComponent<NetworkingView>()->isMine());
    item(ann)->getComponent<NetworkingView>()->rpc("PickUp");
  }
  step(0.5);
  EXPECT_EQ(holder(ann, item(ann)), ownCopy(ann));
  SceneObject* annOnBob = holder(bob, item(bob));
  ASSERT_NE(annOnBob, nullptr) << "Bob does not see the item in anyone's hand";
  EXPECT_NE(annOnBob, ownCopy(bob)) << "Bob sees Ann's item in his own hand";

  {
    World::Scope s(*ann.world);
    ann.net().leaveRoom();
  }
  step(1.0);
  PickUpController* kept = item(bob);
  ASSERT_NE(kept, nullptr) << "the item went with its holder";
  EXPECT_EQ(holder(bob, kept), nullptr);
  {
    World::Scope s(*bob.world);
    EXPECT_FALSE(kept->getComponent<RigidBody>()->isKinematic());
    EXPECT_EQ(kept->player.get(), ownCopy(bob)) << "the new owner's player does not hold its items";
    kept->transform().setPosition({0, -60, 0});  // fell out of the world
  }
  step(0.2);
  {
    World::Scope s(*bob.world);
    EXPECT_GT(kept->transform().position().y, -1) << "the new owner's item did not come back";
  }
  EXPECT_EQ(bob.errors(), 0);
}

// A dropped item goes back to the room once it lies still, so the other
// player can take it without its first taker leaving.
TEST_F(VillagePeers, ADroppedItemGoesBackToTheRoomForAnyoneToTake) {
  Peer& ann = addPeer("Ann", true);
  step(1.0);
  Peer& bob = addPeer("Bob", false);
  step(1.0);
  auto view = [](Peer& p) {
    World::Scope s(*p.world);
    SceneObject* o = p.find("ItemPetasanBanting(Clone)");
    return o ? o->getComponent<NetworkingView>() : nullptr;
  };
  ASSERT_NE(view(ann), nullptr);
  ASSERT_NE(view(bob), nullptr);
  {
    World::Scope s(*bob.world);  // the guest takes it and picks it up
    ASSERT_TRUE(view(bob)->requestOwnership());
  }
  step(0.3);
  {
    World::Scope s(*bob.world);
    ASSERT_TRUE(view(bob)->isMine());
    view(bob)->rpc("PickUp");
  }
  step(0.5);
  {
    World::Scope s(*bob.world);
    view(bob)->rpc("Drop");
  }
  step(0.2);
  {
    World::Scope s(*ann.world);
    EXPECT_FALSE(view(ann)->heldByRoom()) << "handed back while still moving";
  }
  step(3.0);
  for (Peer* p : {&ann, &bob}) {
    World::Scope s(*p->world);
    EXPECT_TRUE(view(*p)->heldByRoom()) << p->world->options().name;
  }
  {
    World::Scope s(*ann.world);
    ASSERT_TRUE(view(ann)->requestOwnership());
  }
  step(0.3);
  World::Scope s(*ann.world);
  EXPECT_TRUE(view(ann)->isMine());
  EXPECT_FALSE(view(ann)->heldByRoom());
  EXPECT_EQ(ann.errors() + bob.errors(), 0);
}

}  // namespace
}  // namespace fw
