// The local player's spawn through the offline room.
#include <gtest/gtest.h>

#include "engine/core/MathFunctions.h"
#include "engine/render/Camera.h"
#include "game/net/SpawnPlayers.h"
#include "packages/culling/VisibilityCulling.h"
#include "service/engine/NetworkingView.h"
#include "tests/player/PlayerWorld.h"

namespace fw {
namespace {

using SpawnPlayersTest = PlayerWorld;

TEST_F(SpawnPlayersTest, SpawnsOwnedPlayerInRangeAtHeightOneAndHandsOverItsCamera) {
  struct Case {
    // The cases fix x at 3 while z varies, fix z at 5 while x varies, and shrink the area to the
    // single point 0, 0.
    float minx, maxx, minz, maxz;
  } cases[] = {{3, 3, -2, 2}, {-10, 10, 5, 5}, {0, 0, 0, 0}};
  for (const Case& k : cases) {
    // The player from the previous case has to go, or the count of one below would fail. The frame
    // lets the removal take effect before the next spawner is made.
    for (Controller* c : world->findAll<Controller>()) world->destroy(c->object());
    frames(1);
    SceneObject& spawner =
        make("TestSpawner", R"({"objects": [{"name": "Spawner", "components": [{"type": "SpawnPlayers",
        "PlayerTemplate": "Player", "minx": )" +
                                std::to_string(k.minx) + R"(, "maxx": )" + std::to_string(k.maxx) + R"(, "minz": )" +
                                std::to_string(k.minz) + R"(, "maxz": )" + std::to_string(k.maxz) + "}]}]}");
    frames(1);
    const auto players = world->findAll<Controller>();
    ASSERT_EQ(players.size(), 1u);
    SceneObject& p = players[0]->object();
    EXPECT_EQ(p.name(), "Player(Clone)");
    const Vec3 at = p.transform().position();
    EXPECT_FLOAT_EQ(at.y, 1);
    EXPECT_GE(at.x, k.minx);
    EXPECT_LE(at.x, k.maxx);
    EXPECT_GE(at.z, k.minz);
    EXPECT_LE(at.z, k.maxz);
    // A range without width must give back its bound exactly, for example x = 3 in the first case,
    // so no rounding is allowed here.
    if (k.minx == k.maxx) {
      EXPECT_EQ(at.x, k.minx);
    }
    // All three angles are checked at once: the length of the Euler vector is near 0 only if the
    // player is unturned.
    EXPECT_NEAR(glm::length(glm::eulerAngles(p.transform().rotation())), 0, 1e-6);
    EXPECT_TRUE(p.getComponent<NetworkingView>()->isMine());
    ASSERT_NE(VisibilityCulling::Instance(), nullptr);
    // The culling list must end with the camera of the player just spawned; earlier entries, if
    // there are any, do not matter.
    const auto cams = VisibilityCulling::Instance()->cameras();
    ASSERT_FALSE(cams.empty());
    EXPECT_EQ(&cams.back()->object(), &p.transform().find("Head/Main Camera")->object());
    world->destroy(spawner);
  }
}

TEST_F(SpawnPlayersTest, WithoutATemplateLogsAnErrorAndSpawnsNothing) {
  // The component is given no "PlayerTemplate" at all, unlike the spawner in the test above.
  make("TestSpawner", R"({"objects": [{"name": "Spawner", "components": [{"type": "SpawnPlayers"}]}]})");
  frames(2);
  EXPECT_TRUE(world->findAll<Controller>().empty());
  bool logged = false;
  // One line at error level is enough; its wording is not pinned down.
  for (const auto& line : logs->lines()) logged |= line.level == LogLevel::Error;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace fw
