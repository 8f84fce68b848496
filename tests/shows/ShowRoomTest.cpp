// A show in a room: the host sets it out as room objects, every peer gets
// the same fireworks and wires, and every peer lights them in the same order,
// once each; only the host may load one.
#include <map>
#include <vector>

#include "game/fireworks/FuseWire.h"
#include "game/fireworks/FusedFirework.h"
#include "game/shows/ShowStage.h"
#include "tests/fireworks_stages/PeersFixture.h"
#include "tests/fireworks_stages/TestFireworks.h"

namespace fw {

FW_REGISTER_TYPE(Marker);

class ShowInARoom : public PeersFixture {
 protected:
  ShowInARoom() {
    writeTemplate("Spark", R"({"name": "Spark", "components": [{"type": "Marker"}]})");
    writeTemplate("SumbuKabel", R"({"name": "SumbuKabel", "components": [{"type": "NetworkingView"},
        {"type": "FuseWire", "speed": 1.0, "burntSeconds": 1}]})");
    writeTemplate("Pertunjukan", R"({"name": "Pertunjukan", "components": [{"type": "NetworkingView"},
        {"type": "ShowStage"}]})");
    writeTemplate("A", test::slowRocket("A"));
    writeTemplate("B", test::slowRocket("B"));
    writeTemplate("D", test::localCracker("D"));
  }
};

TEST_F(ShowInARoom, TheHostsShowReachesEveryPeerAndLightsInOneOrderOnceEach) {
  Peer& host = join("Ann");
  Peer& guest = join("Bob");
  std::map<std::string, std::vector<std::string>> lit;
  std::vector<int> listeners;
  for (Peer* p : {&host, &guest}) {
    auto& out = lit[p->world->options().name];
    listeners.push_back(p->world->trace().addListener([&out](const EventTrace::Fields& line) {
      if (line["ev"] == "firework_lit") out.push_back(line["name"].get<std::string>());
    }));
  }
  {
    World::Scope scope(*host.world);
    EXPECT_TRUE(isFireworkKind(*host.world, "A"));
    EXPECT_TRUE(isFireworkKind(*host.world, "D"));
    EXPECT_FALSE(isFireworkKind(*host.world, "Spark"));
    EXPECT_FALSE(isFireworkKind(*host.world, "Pertunjukan"));
    const ShowLayout show{
        "Uji",
        {{"A", {-1, 1, 0}, {0, 1, 0}, 0.5}, {"B", {2, 1, 0}, {0, 1, 0}, {}}, {"D", {0, 1, 2}, {0, 0, 1}, 1.0}},
        {{0, 1}}};
    SceneObject* stage = host.net().instantiateRoomObject("Pertunjukan", {10, 0, 0}, identityRotation());
    ASSERT_NE(stage, nullptr);
    stage->getComponent<ShowStage>()->begin(show, {10, 0, 0}, 90);
  }
  step(0.3);
  for (Peer* p : {&host, &guest}) {
    SCOPED_TRACE(p->world->options().name);
    ASSERT_NE(p->world->findByName("A(Clone)"), nullptr);
    // Turned 90 degrees: the show's x axis runs along -z.
    EXPECT_NEAR(p->world->findByName("B(Clone)")->transform().position().z, -2.0f, 0.01f);
    EXPECT_NEAR(p->world->findByName("B(Clone)")->transform().position().x, 10.0f, 0.01f);
    const auto* v = p->world->findByName("A(Clone)")->getComponent<NetworkingView>();
    EXPECT_EQ(v->ownerActorNumber(), host.net().masterClient()->actorNumber());
    EXPECT_TRUE(v->heldByRoom()) << "the room's own, staying when the host leaves";
    ASSERT_EQ(p->world->findAll<FuseWire>().size(), 1u);
    EXPECT_TRUE(p->world->findAll<FuseWire>()[0]->joined());
  }
  step(5.0);
  for (Peer* p : {&host, &guest}) {
    const std::string who = p->world->options().name;
    EXPECT_EQ(lit[who], (std::vector<std::string>{"A(Clone)", "D(Clone)", "B(Clone)"})) << who;
    EXPECT_EQ(p->errors(), "") << who;
  }
  host.world->trace().removeListener(listeners[0]);
  guest.world->trace().removeListener(listeners[1]);

  // Only the host sets out shows.
  World::Scope scope(*guest.world);
  std::string error;
  EXPECT_FALSE(loadShowHere(*guest.world, ShowLayout{"Tamu", {{"A", {0, 1, 0}, {0, 1, 0}, 0.0}}, {}}, error));
  EXPECT_EQ(error, "Only the room's host can load a show");
}

}  // namespace fw
