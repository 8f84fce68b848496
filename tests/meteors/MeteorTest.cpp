// The meteor show on one peer: the world meteor started from its button, the
// burst 9.2 s later at the spot, a meteor removed before it bursts, the menu
// meteor with its disconnect, the meteor catcher and the meteor spawner.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/meteors/DelayToko.h"
#include "game/meteors/DestroyMeteor.h"
#include "game/meteors/MeteorMainMenu.h"
#include "game/meteors/SpawnMeteor.h"
#include "service/engine/NetworkingService.h"
#include "tests/fireworks_throw/FireworkPeers.h"
#include "tests/meteors/MeteorShowFixture.h"

namespace fw {
namespace {

constexpr double kFrame = 0.05;
const Vec3 kEye{0, 1.6f, -20};

class MeteorTest : public ::testing::Test {
 protected:
  MeteorTest() {
    WorldOptions options;
    options.headless = true;
    world = std::make_unique<World>(options);
    World::Scope s(*world);
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    world->content().templateFromText("Opening", kOpeningTemplate);
    world->content().templateFromText("Burst", kBurstTemplate);
    world->content().templateFromText("Show", kShowTemplate);
    SceneObject& cam = world->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    cam.transform().setPosition(kEye);
    world->trace().addListener([this](const EventTrace::Fields& line) {
      if (line["ev"] == "sound" && line["clip"] == "sounds/meteor_burst.ogg") {
        const auto& p = line["position"];
        burstSound = Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        burstVolume = line["volume"].get<float>();
      }
    });
  }
  NetworkingService& net() { return NetworkingService::of(*world); }
  void offlineRoom() {
    World::Scope s(*world);
    net().setOfflineMode(true);
    net().createRoom("");
  }
  SceneObject& placeShow() {
    World::Scope s(*world);
    SceneObject& show = world->instantiate("Show");
    world->step(kFrame);
    return show;
  }
  // Game time from now on, in steps of kFrame.
  void wait(double seconds) {
    World::Scope s(*world);
    for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) world->step(kFrame);
  }
  SceneObject* find(const std::string& path) const { return findPath(*world, path); }
  std::string complaints() const {
    std::string out;
    for (const auto& l : logs->lines())
      if (l.level != LogLevel::Info) out += l.text + "\n";
    return out;
  }

  std::unique_ptr<World> world;
  std::unique_ptr<LogCapture> logs;
  std::optional<Vec3> burstSound;
  float burstVolume = 0;
};

TEST_F(MeteorTest, TheButtonStartsTheShowAndTheMeteorBurstsAtTheSpot9Point2SecondsLater) {
  offlineRoom();
  placeShow();
  SceneObject* meteor = find("Show(Clone)/Meteor");
  ASSERT_FALSE(meteor->activeSelf()) << "it waits switched off";
  {
    World::Scope s(*world);
    find("Show(Clone)/Tombol")->getComponent<DelayToko>()->ActiveMeteorRPC();
  }
  EXPECT_TRUE(meteor->activeSelf());
  wait(kFrame);  // its first frame sends the show's start to every peer
  SceneObject* opening = world->findByName("Opening(Clone)");
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->transform().position(), Vec3(-304, 298, 51));
  EXPECT_EQ(opening->transform().rotation(), identityRotation());

  wait(9.0);
  EXPECT_EQ(world->findByName("Burst(Clone)"), nullptr) << "not yet at 9 s";
  EXPECT_NE(find("Show(Clone)/Meteor"), nullptr);
  EXPECT_LT(find("Show(Clone)/Meteor")->transform().position().y, 20.0f) << "it has come down most of the way";
  wait(0.4);
  SceneObject* burst = world->findByName("Burst(Clone)");
  ASSERT_NE(burst, nullptr) << "burst by 9.4 s";
  const Vec3 spot = find("Show(Clone)/Spot")->transform().position();
  EXPECT_LT(glm::length(burst->transform().position() - spot), 0.01f) << "it fell onto the spot";
  EXPECT_EQ(burst->transform().parent(), nullptr) << "the effect outlives the meteor";
  EXPECT_TRUE(find("Show(Clone)/Crater")->activeSelf());
  EXPECT_EQ(find("Show(Clone)/Crater")->transform().position(), spot);
  EXPECT_EQ(find("Show(Clone)/Meteor"), nullptr) << "removed";
  EXPECT_TRUE(find("Show(Clone)/Tiba")->getComponent<CanvasGroup>()->isShown());
  ASSERT_TRUE(burstSound.has_value());
  EXPECT_LT(glm::length(*burstSound - (0.9f * kEye + 0.1f * spot)), 0.01f) << "next to the listener";
  EXPECT_EQ(burstVolume, 10.0f);
  wait(1.0);
  EXPECT_EQ(world->findByName("Opening(Clone)"), nullptr) << "the opening lives 10 s";
  EXPECT_EQ(complaints(), "");
}

TEST_F(MeteorTest, AMeteorCaughtBeforeItBurstsNeverBursts) {
  offlineRoom();
  placeShow();
  {
    World::Scope s(*world);
    find("Show(Clone)/Tombol")->getComponent<DelayToko>()->ActiveMeteorRPC();
  }
  wait(4);
  World::Scope s(*world);
  DestroyMeteor& catcher = world->createObject("Catcher").addComponent<DestroyMeteor>();
  SceneObject& rock = world->createObject("Rock");
  Collision other;
  other.object = &rock;
  catcher.onCollision(other);
  Collision meteor;
  meteor.object = find("Show(Clone)/Meteor");
  catcher.onCollision(meteor);
  wait(kFrame);
  EXPECT_NE(world->findByName("Rock"), nullptr) << "other tags are left alone";
  EXPECT_EQ(find("Show(Clone)/Meteor"), nullptr);
  wait(8);
  EXPECT_EQ(world->findByName("Burst(Clone)"), nullptr);
  EXPECT_FALSE(burstSound.has_value());
  EXPECT_FALSE(find("Show(Clone)/Crater")->activeSelf());
  EXPECT_FALSE(find("Show(Clone)/Tiba")->getComponent<CanvasGroup>()->isShown());
}

TEST_F(MeteorTest, TheMenuMeteorBurstsOnceThenDisconnectsAndSwitchesOfflineModeOff) {
  offlineRoom();
  World::Scope s(*world);
  SceneObject& spot = world->createObject("Spot");
  spot.transform().setPosition({-150, 0, 90});
  SceneObject& crater = world->createObject("Crater");
  crater.setActive(false);
  SceneObject& meteor = world->createObject("MenuMeteor");
  auto& m = meteor.addComponent<MeteorMainMenu>();
  m.Spawnpoint = &spot;
  m.objek = &crater;
  m.meteormeledak = TemplateRef(world->content().objectTemplate("Burst"));
  m.lubangawan = TemplateRef(world->content().objectTemplate("Opening"));
  m.audiometeormeledak = world->content().asset<AudioClip>("sounds/meteor_burst.ogg");
  wait(kFrame);
  EXPECT_NE(world->findByName("Opening(Clone)"), nullptr);
  wait(9.0);
  EXPECT_TRUE(net().isConnected()) << "still offline-connected at 9 s";
  wait(0.4);
  EXPECT_NE(world->findByName("Burst(Clone)"), nullptr);
  EXPECT_TRUE(crater.activeSelf());
  EXPECT_FALSE(net().isConnected());
  EXPECT_FALSE(net().offlineMode());
  EXPECT_EQ(world->findByName("MenuMeteor"), nullptr);
  EXPECT_EQ(complaints(), "");
}

TEST_F(MeteorTest, TheGroundCatchesAFallingMeteorAndLeavesOtherBodiesAlone) {
  World::Scope s(*world);
  SceneObject& ground = world->createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({50, 1, 50});
  ground.addComponent<DestroyMeteor>();
  for (const char* name : {"Star", "Stone"}) {
    SceneObject& body = world->createObject(name);
    if (std::string(name) == "Star") body.setTag("meteor");
    body.transform().setPosition({std::string(name) == "Star" ? 0.0f : 3.0f, 5, 0});
    body.addComponent<RigidBody>();
    body.addComponent<SphereCollider>();
  }
  wait(3);
  EXPECT_EQ(world->findByName("Star"), nullptr);
  ASSERT_NE(world->findByName("Stone"), nullptr);
  EXPECT_LT(world->findByName("Stone")->transform().position().y, 1.0f) << "it fell and lies on the ground";
}

TEST_F(MeteorTest, TheSpawnerMakesAnUntrackedCopyAtItsMarkerEachTime) {
  World::Scope s(*world);
  SceneObject& marker = world->createObject("Marker");
  marker.transform().setPosition({3, 40, -2});
  marker.transform().setEulerAngles({0, 90, 0});
  auto& spawner = world->createObject("Spawner").addComponent<SpawnMeteor>();
  spawner.Spawnpoint = &marker;
  world->content().templateFromText("Star", R"({"objects": [{"name": "Star", "tag": "meteor", "components": []}]})");
  spawner.ObjectToCreate = TemplateRef(world->content().objectTemplate("Star"));
  spawner.SpawnObject();
  spawner.SpawnObject();
  const std::vector<SceneObject*> copies = world->findAllWithTag("meteor");
  ASSERT_EQ(copies.size(), 2u);
  for (SceneObject* c : copies) {
    EXPECT_EQ(c->transform().position(), marker.transform().position());
    EXPECT_LT(glm::length(c->transform().eulerAngles() - Vec3(0, 90, 0)), 0.01f);
  }
}

}  // namespace
}  // namespace fw
