// The stash of items left on the terrain and their recall on every peer.
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/CallObjek.h"
#include "game/fireworks/HideFireworks.h"
#include "tests/fireworks_stages/PeersFixture.h"

namespace fw {
namespace {

class Stash : public PeersFixture {
 protected:
  Stash() {
    writeTemplate("Vanish", R"({"name": "Vanish", "components": [{"type": "Marker"}]})");
    writeTemplate("Calling", R"({"name": "Calling", "components": [{"type": "NetworkingView"}, {"type": "Marker"}]})");
    // A scene item with its stash, and the networked recall button's object.
    write("scenes/Kota.json", R"({"objects": [
        {"name": "Ground", "tag": "Terrain", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Table", "position": [30, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Item", "position": [0, 1, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
            {"type": "HideFireworks", "detikhilang": 0.5, "lokasiefekpetasanhilang": {"object": "Item/Spot"},
             "efekpetasanhilang": "Vanish"}],
         "children": [{"name": "Spot", "position": [0, 0.1, 0]}]},
        {"name": "Caller", "components": [{"type": "NetworkingView", "viewId": 5},
            {"type": "CallObjek", "HidePetasanPanggil": {"object": "Item"}, "CallPetasan": {"object": "Item"},
             "efekdipetasan": {"object": "Item/Spot"}, "lokasicall": {"object": "Caller/Here"}, "efekcall": "Calling"}],
         "children": [{"name": "Here", "position": [5, 2, 5]}]}]})");
  }
  // Found while the item is active, then kept: searches skip switched-off objects.
  HideFireworks& stash(Peer& p) {
    HideFireworks*& s = stashes_[&p];
    if (!s) s = p.world->findByName("Item")->getComponent<HideFireworks>();
    return *s;
  }
  void touch(Peer& p, const std::string& other) {
    World::Scope scope(*p.world);
    Collision c;
    c.object = p.world->findByName(other);
    stash(p).onCollision(c);
  }
  std::map<Peer*, HideFireworks*> stashes_;
};

TEST_F(Stash, EachTerrainContactStartsACountdownAndTheFirstStashesTheItem) {
  Peer& a = join("Ann");
  SceneObject& item = stash(a).object();
  touch(a, "Table");
  step(1.0);
  EXPECT_TRUE(item.activeSelf()) << "no tag Terrain: never stashed";
  touch(a, "Ground");
  step(0.2);
  touch(a, "Ground");
  step(0.2);
  touch(a, "Ground");
  step(0.2);  // the first countdown ended at 0.5
  EXPECT_FALSE(item.activeSelf());
  EXPECT_EQ(a.count("Vanish(Clone)"), 1);
  EXPECT_NEAR(a.world->findByName("Vanish(Clone)")->transform().position().y, 1.1f, 1e-4);
  step(1.0);
  EXPECT_EQ(a.count("Vanish(Clone)"), 1) << "a stashed item runs no more countdowns";
}

TEST_F(Stash, StoppingTheCountdownByNameCancelsEveryPendingOne) {
  Peer& a = join("Ann");
  SceneObject& item = stash(a).object();
  touch(a, "Ground");
  step(0.2);
  touch(a, "Ground");
  {
    World::Scope scope(*a.world);
    stash(a).stopRoutine("petasantimer");  // what the pick-up and the drop do
  }
  step(1.0);
  EXPECT_TRUE(item.activeSelf());
  EXPECT_EQ(a.count("Vanish(Clone)"), 0);
}

TEST_F(Stash, ItemFallingOnTheTerrainVanishesAndOneOnATableStays) {
  Peer& a = join("Ann");
  World::Scope scope(*a.world);
  SceneObject& item = a.world->instantiate(stash(a).object(), Vec3(0, 1, 0));
  SceneObject& other = a.world->instantiate(stash(a).object(), Vec3(30, 1, 0));
  for (SceneObject* o : {&item, &other}) o->getComponent<RigidBody>()->setKinematic(false);
  step(0.8);  // lands after about 0.4 s; 0.5 s countdown
  EXPECT_TRUE(item.activeSelf());
  step(0.6);
  EXPECT_FALSE(item.activeSelf());
  EXPECT_TRUE(other.activeSelf());
}

TEST_F(Stash, RecallFromAnyPeerBringsTheItemBackOnEveryPeer) {
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  for (Peer* p : {&a, &b}) {
    stash(*p);
    touch(*p, "Ground");
  }
  step(0.6);
  for (Peer* p : {&a, &b}) ASSERT_FALSE(stash(*p).object().activeSelf());
  // Bob does not own the caller (a scene object: the host's); he may still call.
  {
    World::Scope scope(*b.world);
    touch(b, "Ground");  // ignored: switched off, but a pending one would be cancelled
    b.world->findByName("Caller")->getComponent<CallObjek>()->Panggil();
  }
  EXPECT_TRUE(stash(b).object().activeSelf());
  step(0.3);
  for (Peer* p : {&a, &b}) {
    SceneObject& item = stash(*p).object();
    EXPECT_TRUE(item.activeSelf()) << p->world->options().name;
    EXPECT_NEAR(glm::distance(item.transform().position(), Vec3(5, 2, 5)), 0.0f, 1e-4);
    EXPECT_EQ(p->count("Calling(Clone)"), 2);
  }
  // Recall of an item in the world cancels its countdown and moves it at once.
  touch(a, "Ground");
  {
    World::Scope scope(*a.world);
    stash(a).object().transform().setPosition({1, 1, 1});
    a.world->findByName("Caller")->getComponent<CallObjek>()->Panggil();
  }
  EXPECT_NEAR(glm::distance(stash(a).object().transform().position(), Vec3(5, 2, 5)), 0.0f, 1e-4);
  step(1.0);
  EXPECT_TRUE(stash(a).object().activeSelf());
  EXPECT_EQ(a.count("Calling(Clone)"), 4);
}

TEST_F(Stash, ARecallBeforeThePeerKnowsTheItemIsCarriedOutOnceItDoes) {
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  for (Peer* p : {&a, &b}) {
    stash(*p);
    touch(*p, "Ground");
  }
  step(0.6);
  // Bob has just joined: the room has not told him yet which item the recall is for.
  CallObjek* bobs = nullptr;
  {
    World::Scope scope(*b.world);
    bobs = b.world->findByName("Caller")->getComponent<CallObjek>();
    bobs->CallPetasan = nullptr;
    bobs->efekdipetasan = nullptr;
    bobs->HidePetasanPanggil = nullptr;
  }
  {
    World::Scope scope(*a.world);
    a.world->findByName("Caller")->getComponent<CallObjek>()->Panggil();
  }
  step(0.3);
  EXPECT_EQ(b.errors(), "");
  EXPECT_FALSE(stash(b).object().activeSelf());
  {
    World::Scope scope(*b.world);
    bobs->bringBack(stash(b).object());
  }
  for (Peer* p : {&a, &b}) {
    SceneObject& item = stash(*p).object();
    EXPECT_TRUE(item.activeSelf()) << p->world->options().name;
    EXPECT_NEAR(glm::distance(item.transform().position(), Vec3(5, 2, 5)), 0.0f, 1e-4);
  }
  // Told again (as each new player enters), he does not call it back twice.
  touch(b, "Ground");
  {
    World::Scope scope(*b.world);
    stash(b).object().transform().setPosition({1, 1, 1});
    bobs->bringBack(stash(b).object());
  }
  EXPECT_NEAR(glm::distance(stash(b).object().transform().position(), Vec3(1, 1, 1)), 0.0f, 1e-4);
  EXPECT_EQ(a.errors() + b.errors(), "");
}

}  // namespace
}  // namespace fw
