// Pools hand out in rotation without a return; the first registration
// wins; unregistered templates log and give nothing; the world sound pool.
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "game/weapons/WorldAudioPool.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

class PoolSystemTest : public WeaponWorld {
 protected:
  PoolSystem& pools() { return *PoolSystem::Instance(); }
  // Builds a new reference on every call, so the tests also rely on pools being found by the
  // template and not by the reference object.
  TemplateRef tracer() { return TemplateRef(world->content().objectTemplate("TestTracer")); }
};

TEST_F(PoolSystemTest, HandsOutInRotationWithoutAReturn) {
  pools().InitPool(tracer(), 16);
  std::vector<LineRenderer*> got;
  for (int i = 0; i < 17; ++i) got.push_back(pools().GetInstance<LineRenderer>(tracer()));
  // A set drops duplicates, so a size of 16 proves that the first 16 requests gave 16 different
  // copies.
  EXPECT_EQ(std::set<LineRenderer*>(got.begin(), got.begin() + 16).size(), 16u);
  // The 17th is the first again, still switched on from its first use.
  EXPECT_EQ(got[16], got[0]);
  EXPECT_TRUE(got[0]->object().activeSelf());
  EXPECT_EQ(pools().poolSize(tracer()), 16u);
}

TEST_F(PoolSystemTest, ACopyItsUserSwitchedOffComesBackOn) {
  pools().InitPool(tracer(), 2);
  LineRenderer* first = pools().GetInstance<LineRenderer>(tracer());
  first->object().setActive(false);
  pools().GetInstance<LineRenderer>(tracer());
  // With two copies the third request returns to the first one and must switch it on again.
  EXPECT_EQ(pools().GetInstance<LineRenderer>(tracer()), first);
  EXPECT_TRUE(first->object().activeSelf());
}

TEST_F(PoolSystemTest, CopiesStartSwitchedOffAndTheFirstRegistrationWins) {
  const size_t before = world->objectCount();
  pools().InitPool(tracer(), 16);
  pools().InitPool(tracer(), 8);
  pools().InitPool(tracer(), 32);
  EXPECT_EQ(pools().poolSize(tracer()), 16u);
  // The copies are made at registration, and the later calls with 8 and 32 add none.
  EXPECT_EQ(world->objectCount(), before + 16);
  EXPECT_EQ(world->findAll<LineRenderer>().size(), 0u);  // none active yet
}

TEST_F(PoolSystemTest, AnUnregisteredTemplateLogsOncePerRequest) {
  EXPECT_EQ(pools().GetInstance<LineRenderer>(tracer()), nullptr);
  EXPECT_EQ(pools().GetInstance<SceneObject>(tracer()), nullptr);
  // The count is two for two requests, whichever type was asked for: the message is not limited to
  // once per template.
  EXPECT_EQ(logs->count("No pool was init with this prefab"), 2);
}

TEST_F(PoolSystemTest, APoolOfSizeZeroMakesOneCopyAndKeepsHandingItOut) {
  pools().InitPool(tracer(), 0);
  // Counted after InitPool(), so the one extra object at the end shows that the copy is made by
  // the first request.
  const size_t before = world->objectCount();
  LineRenderer* a = pools().GetInstance<LineRenderer>(tracer());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pools().GetInstance<LineRenderer>(tracer()), a);
  EXPECT_EQ(pools().GetInstance<LineRenderer>(tracer()), a);
  EXPECT_EQ(world->objectCount(), before + 1);
}

TEST_F(PoolSystemTest, TheWrongComponentTypeGivesNothingButKeepsTheRotation) {
  pools().InitPool(tracer(), 2);
  // The refused request still uses up the first copy's turn, so the next one gets the second copy
  // and the one after wraps round to the first.
  EXPECT_EQ(pools().GetInstance<AudioSource>(tracer()), nullptr);
  LineRenderer* second = pools().GetInstance<LineRenderer>(tracer());
  LineRenderer* first = pools().GetInstance<LineRenderer>(tracer());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->object().activeSelf());  // switched on by the refused request
}

TEST_F(PoolSystemTest, ACopyDestroyedElsewhereIsReplacedInItsTurn) {
  pools().InitPool(tracer(), 2);
  LineRenderer* first = pools().GetInstance<LineRenderer>(tracer());
  world->destroy(first->object());
  frames(1);
  // Takes the second copy's turn, so that the next request comes to the slot whose copy was
  // destroyed.
  pools().GetInstance<LineRenderer>(tracer());
  LineRenderer* again = pools().GetInstance<LineRenderer>(tracer());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->object().activeSelf());
  EXPECT_EQ(pools().poolSize(tracer()), 2u);
}

TEST_F(PoolSystemTest, TheWorldSoundPoolHoldsThirtyTwoSources) {
  std::set<AudioSource*> seen;
  // The 33rd request must repeat an earlier source, which leaves 32 different ones in the set.
  for (int i = 0; i < 33; ++i) seen.insert(WorldAudioPool::GetWorldSFXSource());
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_EQ(seen.count(nullptr), 0u);
}

}  // namespace
}  // namespace fw
