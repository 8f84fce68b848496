// The meteor and the shop with two games in a room: only the button's owner
// (the host) calls the meteor, which then bursts for both; a shop press
// makes an item that the presser owns and the other player sees. The menu
// meteor keeps a connection the player made while it fell.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/meteors/DelayToko.h"
#include "game/meteors/MeteorMainMenu.h"
#include "game/meteors/ShopItem.h"
#include "tests/fireworks_throw/FireworkPeers.h"
#include "tests/meteors/MeteorShowFixture.h"

namespace fw {
namespace {

class MeteorPeers : public FireworkPeers {
 protected:
  MeteorPeers() {
    addTemplate("Opening", kOpeningTemplate);
    addTemplate("Burst", kBurstTemplate);
    addTemplate("Show", kShowTemplate);
    addTemplate("Kotak", R"({"objects": [{"name": "Kotak", "components": [{"type": "NetworkingView"}]}]})");
  }
  void setUpPeer(Peer& p) override {
    World::Scope s(*p.world);
    SceneObject& cam = p.world->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    cam.transform().setPosition({p.world->options().name == "Bob" ? 4.0f : 0.0f, 1.6f, 0});
    p.world->keepAcrossSceneLoads(cam);
    p.world->trace().addListener([&p, this](const EventTrace::Fields& line) {
      if (line["ev"] == "rpc_sent") sent_[p.world.get()].push_back(line["method"]);
    });
  }
  // Both peers place the show as a scene would: the same fixed view ids.
  void placeShows() {
    for (auto& peer : peers_) {
      World::Scope s(*peer->world);
      peer->world->instantiate("Show");
    }
    step(0.1);
  }
  void press(Peer& p) {
    World::Scope s(*p.world);
    p.find("Show(Clone)/Tombol")->getComponent<DelayToko>()->ActiveMeteorRPC();
  }
  std::map<World*, std::vector<std::string>> sent_;
};

TEST_F(MeteorPeers, OnlyTheHostCallsTheMeteorWhichThenBurstsForEveryone) {
  Peer& ann = addPeer("Ann", true);
  Peer& bob = addPeer("Bob", false);
  placeShows();
  press(bob);
  step(0.5);
  EXPECT_TRUE(sent_[bob.world.get()].empty()) << "a player who does not own the button sends nothing";
  EXPECT_FALSE(ann.find("Show(Clone)/Meteor")->activeSelf());
  EXPECT_FALSE(bob.find("Show(Clone)/Meteor")->activeSelf());

  press(ann);
  step(0.5);
  for (Peer* p : {&ann, &bob}) {
    SCOPED_TRACE(p->world->options().name);
    ASSERT_NE(p->find("Show(Clone)/Meteor"), nullptr);
    EXPECT_TRUE(p->find("Show(Clone)/Meteor")->activeSelf());
    EXPECT_NE(p->world->findByName("Opening(Clone)"), nullptr);
  }
  EXPECT_EQ(std::count(sent_[ann.world.get()].begin(), sent_[ann.world.get()].end(), "meteorrpcmenyala"), 1);
  EXPECT_TRUE(sent_[bob.world.get()].empty()) << "the show's start comes from the owner only";
  step(9.2);
  for (Peer* p : {&ann, &bob}) {
    SCOPED_TRACE(p->world->options().name);
    EXPECT_NE(p->world->findByName("Burst(Clone)"), nullptr);
    EXPECT_EQ(p->find("Show(Clone)/Meteor"), nullptr);
    EXPECT_TRUE(p->find("Show(Clone)/Crater")->activeSelf());
    EXPECT_TRUE(p->find("Show(Clone)/Tiba")->getComponent<CanvasGroup>()->isShown());
    EXPECT_EQ(p->warnings() + p->errors(), 0);
  }
}

TEST_F(MeteorPeers, AShopPressMakesAnItemInFrontOfThePresserThatThePresserOwnsAndTheOtherSees) {
  Peer& ann = addPeer("Ann", true);
  Peer& bob = addPeer("Bob", false);
  SceneObject* bought = nullptr;
  {
    World::Scope s(*bob.world);
    auto& shop = bob.world->createObject("Tombol").addComponent<ShopItem>();
    shop.item = "Kotak";
    shop.distance = 1.2f;
    shop.Beli();
    bought = bob.world->findByName("Kotak(Clone)");
  }
  ASSERT_NE(bought, nullptr);
  auto* mine = bought->getComponent<NetworkingView>();
  EXPECT_TRUE(mine->isMine());
  EXPECT_EQ(mine->ownerActorNumber(), bob.net().localPlayer()->actorNumber());
  // 1.2 m ahead of Bob's eyes (he looks along +z), a little below them.
  EXPECT_LT(glm::length(bought->transform().position() - Vec3(4, 1.2f, 1.2f)), 0.05f);
  step(0.5);
  SceneObject* seen = ann.world->findByName("Kotak(Clone)");
  ASSERT_NE(seen, nullptr) << "the other player sees it";
  auto* theirs = seen->getComponent<NetworkingView>();
  EXPECT_EQ(theirs->id(), mine->id());
  EXPECT_FALSE(theirs->isMine());
  EXPECT_EQ(theirs->ownerActorNumber(), bob.net().localPlayer()->actorNumber());
  for (Peer* p : {&ann, &bob})
    for (const auto& l : p->logs->lines()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
}

TEST_F(MeteorPeers, TheMenuMeteorDropsALeftOverConnectionButKeepsOneMadeWhileItFell) {
  for (const bool connectFirst : {true, false}) {
    SCOPED_TRACE(connectFirst ? "connected before the menu" : "connected while it fell");
    Peer& p = *peers_.emplace_back(std::make_unique<Peer>());
    WorldOptions options;
    options.headless = true;
    p.world = std::make_unique<World>(options);
    World& w = *p.world;
    World::Scope s(w);
    w.log().setStderrEnabled(false);
    p.logs = std::make_unique<LogCapture>(w.log());
    w.content().templateFromText("Opening", kOpeningTemplate);
    w.content().templateFromText("Burst", kBurstTemplate);
    p.net().configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    if (connectFirst) {
      p.net().connectUsingSettings();
      step(0.3);
      ASSERT_TRUE(p.net().isConnected());
    }
    SceneObject& crater = w.createObject("Crater");
    SceneObject& spot = w.createObject("Spot");
    auto& meteor = w.createObject("MenuMeteor").addComponent<MeteorMainMenu>();
    meteor.objek = &crater;
    meteor.Spawnpoint = &spot;
    meteor.meteormeledak = TemplateRef(w.content().objectTemplate("Burst"));
    meteor.lubangawan = TemplateRef(w.content().objectTemplate("Opening"));
    meteor.audiometeormeledak = w.content().asset<AudioClip>("sounds/meteor_burst.ogg");
    step(2);
    if (!connectFirst) {
      p.net().connectUsingSettings();
      step(0.3);
      ASSERT_TRUE(p.net().isConnected());
    }
    step(8);
    EXPECT_NE(w.findByName("Burst(Clone)"), nullptr);
    EXPECT_EQ(p.net().isConnected(), !connectFirst);
    EXPECT_FALSE(p.net().offlineMode());
    peers_.clear();
  }
}

}  // namespace
}  // namespace fw
