// The items the village and the city put out: every kind of firework has one
// in both, and each lies on its own on open ground, where a player can walk
// up to it and take it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "game/fireworks/CallObjek.h"
#include "game/fireworks/FuseWireLayer.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/net/OfflinePlay.h"
#include "game/net/SceneItemSpawner.h"
#include "game/net/SpawnPlayers.h"

namespace fw {
namespace {

// Every firework kind the game has, by the template an item throws or sets down.
const std::set<std::string> kKinds = {
    "petasandefaultVariant", "petasanasapbiruVariant", "petasanbantingVariant", "fireworklemparVariant",
    "PetasanRenteng",        "RoketMerah",             "RoketPasKembang",       "RoketPelangi",
    "RoketBiru",             "RoketEmas",              "RoketGanda",            "RoketHijau",
    "RoketPerak",            "RoketUngu",              "RoketBomBanyak",        "RoketBeracap"};

constexpr float kApart = 0.5f;  // least distance between two items' middles on the ground plane

bool partOf(const Collider* c, const SceneObject& item) {
  for (const Transform* t = &c->transform(); t; t = t->parent())
    if (&t->object() == &item) return true;
  return false;
}

bool isItem(const Collider* c, const std::vector<SceneObject*>& items) {
  for (const SceneObject* i : items)
    if (partOf(c, *i)) return true;
  return false;
}

class SceneItems : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneItems, EveryKindHasAnItemAndEachLiesApartOnOpenGround) {
  World world(WorldOptions{.headless = true, .name = GetParam()});
  World::Scope scope(world);
  world.log().setStderrEnabled(false);
  LogCapture logs(world.log());
  startOfflineRoom(world);
  world.loadScene(GetParam());
  for (int i = 0; i < 180; ++i) world.step(1.0 / 60);  // the items drop and settle

  const SceneItemSpawner* spawner = world.findFirst<SceneItemSpawner>();
  ASSERT_NE(spawner, nullptr);
  std::vector<SceneObject*> items;
  std::set<std::string> kinds;
  int lighters = 0;
  int reels = 0;
  for (const Ref<SceneObject>& r : spawner->spawned()) {
    ASSERT_TRUE(r) << "an item was not made";
    items.push_back(r.get());
    if (r->getComponent<PickUpControllerGas>()) {
      ++lighters;
    } else if (r->getComponent<FuseWireLayer>()) {
      ++reels;  // lays fuse wires: throws nothing
    } else if (r->getComponent<PickUpController>()) {
      const ThrowGrenade* thrower = r->getComponent<ThrowGrenade>();
      ASSERT_NE(thrower, nullptr) << r->name();
      ASSERT_TRUE(thrower->grenade) << r->name();
      kinds.insert(thrower->grenade.name());
    }
  }
  for (const std::string& k : kKinds) EXPECT_TRUE(kinds.count(k)) << "no item of " << k;
  EXPECT_GE(lighters, 1);
  EXPECT_GE(reels, 1);

  const SpawnPlayers* spawn = world.findFirst<SpawnPlayers>();
  ASSERT_NE(spawn, nullptr);
  const Vec3 spawnMiddle((spawn->minx + spawn->maxx) / 2, 0, (spawn->minz + spawn->maxz) / 2);
  PhysicsWorld& physics = world.system<PhysicsWorld>();
  for (size_t i = 0; i < items.size(); ++i) {
    const SceneObject& item = *items[i];
    SCOPED_TRACE(item.name() + " #" + std::to_string(i));
    const Vec3 at = item.transform().position();
    for (size_t j = i + 1; j < items.size(); ++j) {
      const Vec3 other = items[j]->transform().position();
      EXPECT_GE(glm::length(Vec2(at.x - other.x, at.z - other.z)), kApart) << "too close to " << items[j]->name();
    }
    if (const RigidBody* rb = item.getComponent<RigidBody>()) {
      EXPECT_LT(glm::length(rb->velocity()), 0.1f) << "still moving";
    }
    // Nothing over it, and right under it the ground.
    const std::vector<RaycastHit> down = physics.raycastAll(at + Vec3(0, 4, 0), Vec3(0, -1, 0), 8);
    ASSERT_FALSE(down.empty());
    EXPECT_TRUE(partOf(down.front().collider.get(), item)) << "something lies over it";
    const RaycastHit* floor = nullptr;
    for (const RaycastHit& h : down)
      if (!partOf(h.collider.get(), item)) {
        floor = &h;
        break;
      }
    ASSERT_NE(floor, nullptr) << "no ground under it";
    EXPECT_EQ(floor->rigidBody.get(), nullptr) << "it lies on " << floor->collider->object().name();
    EXPECT_LT(at.y - floor->point.y, 0.3f) << "not on the ground";
    // Not inside anything: what touches its middle, halfway between its top
    // and the ground, is its own.
    const Vec3 middle(at.x, (down.front().point.y + floor->point.y) / 2, at.z);
    for (const Collider* c : physics.overlapSphere(middle, 0.004f))
      EXPECT_TRUE(partOf(c, item)) << "inside " << c->object().name();
    // Room to stand beside it, on the side a player comes from.
    const Vec3 toSpawn = spawnMiddle - Vec3(at.x, 0, at.z);
    const Vec3 stand = at + glm::normalize(Vec3(toSpawn.x, 0, toSpawn.z)) * 1.0f + Vec3(0, 1.0f, 0);
    for (const Collider* c : physics.overlapSphere(stand, 0.3f))
      EXPECT_TRUE(c->attachedRigidBody() || isItem(c, items)) << "no room to stand: " << c->object().name();
  }
  for (const LogLine& l : logs.lines()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
}

INSTANTIATE_TEST_SUITE_P(GameScenes, SceneItems, ::testing::Values("SampleScene", "Kota"));

}  // namespace
}  // namespace fw
