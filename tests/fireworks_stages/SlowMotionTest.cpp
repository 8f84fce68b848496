// Slow motion played alone: a lit firecracker takes twice and four times the
// frames to burst at half and quarter speed, in the same game time; in a
// room the clock stays at full speed; leaving puts it back.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/fireworks/GrenadeGas.h"
#include "game/modes/SlowMotion.h"
#include "service/engine/NetworkingService.h"
#include "tests/fireworks_stages/OfflineShow.h"

namespace fw {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Burst {
  int frames = -1;
  double gameTime = 0;
};

// Lights a firecracker on the ground and steps until its burst appears.
Burst burnAt(int steps) {
  Show show;
  World& w = *show.world;
  World::Scope scope(w);
  auto& slow = w.createObject("Hud").addComponent<SlowMotion>();
  w.step(kFrame);
  for (int i = 0; i < steps; ++i) slow.Step();
  SceneObject* cracker = NetworkingService::of(w).instantiate("petasandefaultVariant", {0, 0.2f, 0}, Quat(1, 0, 0, 0));
  EXPECT_NE(cracker, nullptr);
  if (!cracker) return {};
  SceneObject& flame = w.createObject("Flame");
  flame.setTag("tebakanbakar");
  cracker->getComponent<GrenadeGas>()->onParticleHit(flame);
  const double litAt = w.time().time();
  Burst b;
  for (int i = 0; i < 60 * 60 && b.frames < 0; ++i) {
    w.step(kFrame);
    if (w.findByName("ExplosionPetasan(Clone)")) b = {i + 1, w.time().time() - litAt};
  }
  EXPECT_EQ(show.errors(), "");
  return b;
}

TEST(SlowMotion, ABurstTakesTwiceAndFourTimesTheFramesInTheSameGameTime) {
  const Burst full = burnAt(0);
  ASSERT_GT(full.frames, 30) << "a fuse burns for a while";
  const Burst half = burnAt(1);
  const Burst quarter = burnAt(2);
  const Burst roundAgain = burnAt(3);
  EXPECT_NEAR(half.frames, 2 * full.frames, 2);
  EXPECT_NEAR(quarter.frames, 4 * full.frames, 4);
  EXPECT_EQ(roundAgain.frames, full.frames) << "the third press is full speed again";
  EXPECT_NEAR(half.gameTime, full.gameTime, 0.02);
  EXPECT_NEAR(quarter.gameTime, full.gameTime, 0.02);
}

TEST(SlowMotion, InARoomTheButtonIsHiddenAndTheClockKeepsPace) {
  WorldOptions options;
  options.headless = true;
  World w(options);
  World::Scope scope(w);
  w.log().setStderrEnabled(false);
  SceneObject& button = w.createObject("SlowMotionButton");
  auto& slow = w.createObject("Hud").addComponent<SlowMotion>();
  slow.button = Ref<SceneObject>(&button);
  w.step(kFrame);  // not offline: as in a room
  EXPECT_FALSE(slow.allowed());
  EXPECT_FALSE(button.activeSelf());
  slow.Step();
  EXPECT_EQ(w.time().timeScale(), 1);
}

TEST(SlowMotion, LeavingPutsTheClockBackToFullSpeed) {
  Show show;
  World& w = *show.world;
  World::Scope scope(w);
  SceneObject& hud = w.createObject("Hud");
  auto& slow = hud.addComponent<SlowMotion>();
  w.step(kFrame);
  slow.Step();
  slow.Step();
  EXPECT_EQ(w.time().timeScale(), 0.25);
  w.destroy(hud);
  w.step(kFrame);
  EXPECT_EQ(w.time().timeScale(), 1);
}

}  // namespace
}  // namespace fw
