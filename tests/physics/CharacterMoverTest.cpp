/*
 * Drives a capsule character with explicit move() calls and checks where it stops, which collision
 * flags come back and whether it counts as grounded. The constructor builds the floor and a player
 * hanging slightly above it, so most tests begin with a downward move to set it down. The walk
 * helper then repeats a sideways move, a small downward one and a frame. Obstacles are static
 * boxes, and the expected positions come from their faces, the capsule's radius and its skin
 * width.
 */
#include <gtest/gtest.h>

#include "engine/physics/CharacterMover.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

class CharacterMoverTest : public PhysicsFixture {
 protected:
  CharacterMoverTest() {
    floor();
    player = &world.createObject("Player");
    player->setTag("Player");
    // With a height of 2 the feet start at y = 0.2, clear of the floor, so the player is not
    // grounded until a move brings it down.
    player->transform().setPosition({0, 1.2f, 0});
    mover = &player->addComponent<CharacterMover>();
    mover->setHeight(2);
    mover->setRadius(0.5f);
  }

  // Bottom of the capsule.
  float feet() const { return mover->worldCentre().y - mover->height() / 2; }

  // The player's own loop: walk, then fall under gravity.
  void walk(Vec3 velocity, int n) {
    for (int i = 0; i < n; ++i) {
      mover->move(velocity * 0.02f);
      // Sinks 0.04 m per pass. It comes after the sideways move so that the last move of each pass
      // is the one that presses against the ground.
      mover->move({0, -0.2f * 0.02f * 10, 0});
      frames(1);
    }
  }

  SceneObject* player;
  CharacterMover* mover;
};

TEST_F(CharacterMoverTest, StandsOnTheFloorGroundedWithTheFlagBelow) {
  EXPECT_FALSE(mover->isGrounded());
  // Asks for 1 m although only about 0.2 m is free; the floor has to cut the move short and report
  // it.
  const CollisionFlags f = mover->move({0, -1, 0});
  EXPECT_TRUE(hasFlag(f, CollisionFlags::Below));
  EXPECT_FALSE(hasFlag(f, CollisionFlags::Sides));
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(feet(), mover->skinWidth(), 0.01f) << "keeps its skin off the floor";
  // Standing still under gravity stays grounded.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(hasFlag(mover->move({0, -0.004f, 0}), CollisionFlags::Below));
  EXPECT_NEAR(feet(), mover->skinWidth(), 0.01f);

  // A move up and away is not grounded.
  EXPECT_EQ(mover->move({0, 0.5f, 0}), CollisionFlags::None);
  EXPECT_FALSE(mover->isGrounded());
}

TEST_F(CharacterMoverTest, StopsAtACeilingWithTheFlagAbove) {
  mover->move({0, -1, 0});
  box({0, 3, 0}, {4, 0.2f, 4}, "Ceiling", false);  // underside at 2.9
  const CollisionFlags f = mover->move({0, 2, 0});
  EXPECT_TRUE(hasFlag(f, CollisionFlags::Above));
  // Half the height of 2 is added to the centre to get the top of the capsule, which stops one
  // skin width below the ceiling.
  EXPECT_NEAR(mover->worldCentre().y + 1, 2.9f - mover->skinWidth(), 0.01f);
}

TEST_F(CharacterMoverTest, SlidesAlongAWallWithTheFlagSides) {
  mover->move({0, -1, 0});
  box({0, 1, 3}, {20, 2, 1}, "Wall", false);  // face at z = 2.5
  // Into the wall at 45 degrees: blocked in z, keeps going in x.
  CollisionFlags all = CollisionFlags::None;
  for (int i = 0; i < 50; ++i) {
    // Flags are gathered over all passes, because each move reports only its own contacts.
    all = all | mover->move({0.05f, 0, 0.05f});
    mover->move({0, -0.01f, 0});
  }
  EXPECT_TRUE(hasFlag(all, CollisionFlags::Sides));
  EXPECT_NEAR(mover->worldCentre().z, 2.5f - 0.5f - mover->skinWidth(), 0.02f);
  // Fifty moves of 0.05 make 2.5 m along x, so the wall must not have slowed the sideways part.
  EXPECT_NEAR(mover->worldCentre().x, 2.5f, 0.05f) << "slid along the wall";
  EXPECT_TRUE(mover->isGrounded());
}

TEST_F(CharacterMoverTest, ClimbsStepsBelowItsStepOffsetAndNotHigher) {
  mover->setStepOffset(0.3f);
  box({3, 0.1f, 0}, {2, 0.2f, 4}, "Low", false);    // 0.2 high
  box({3, 0.25f, 6}, {2, 0.5f, 4}, "High", false);  // 0.5 high
  mover->move({0, -1, 0});
  // 80 passes at 2 m/s cover 3.2 m. The low step spans x = 2 to 4, so the walk ends on top of it.
  walk({2, 0, 0}, 80);
  EXPECT_GT(mover->worldCentre().x, 3);
  EXPECT_NEAR(feet(), 0.2f + mover->skinWidth(), 0.02f) << "standing on the low step";

  // Moves the player over to the lane of the high step, which spans z = 4 to 8, away from the low
  // one.
  player->transform().setPosition({0, 1.2f, 6});
  mover->move({0, -1, 0});
  walk({2, 0, 0}, 80);
  EXPECT_LT(mover->worldCentre().x, 2 - 0.5f + 0.01f) << "blocked by the high step";
  EXPECT_NEAR(feet(), mover->skinWidth(), 0.02f);
}

TEST_F(CharacterMoverTest, WalksUpGentleSlopesButNotSteepOnes) {
  const auto ramp = [&](float degrees, float z) {
    // Centred at floor height and turned about z, the ramp has its lower half under the floor and
    // rises toward +x, the walking direction.
    SceneObject& r = box({5, 0, z}, {6, 0.2f, 3}, "Ramp", false);
    r.transform().setEulerAngles({0, 0, degrees});
  };
  ramp(20, 0);
  ramp(60, 8);
  mover->setSlopeLimit(45);
  mover->move({0, -1, 0});
  // 175 passes cover up to 7 m, enough to reach the ramp and climb well above 0.7.
  walk({2, 0, 0}, 175);
  EXPECT_GT(feet(), 0.7f) << "climbed the 20 degree ramp";
  EXPECT_TRUE(mover->isGrounded());

  player->transform().setPosition({0, 1.2f, 8});
  mover->move({0, -1, 0});
  walk({2, 0, 0}, 175);
  EXPECT_LT(feet(), 0.6f) << "cannot walk up 60 degrees";
}

TEST_F(CharacterMoverTest, FollowsAHeightChange) {
  mover->setHeight(1.2f);
  // The shorter capsule has its feet at 1.2 - 0.6 = 0.6, so it has to drop further than in the
  // other tests.
  mover->move({0, -2, 0});
  EXPECT_NEAR(feet(), mover->skinWidth(), 0.01f);
  // The player stands up again: the capsule grows around its centre, and
  // the next move puts its feet back on the floor.
  for (int i = 0; i < 30; ++i) {
    // Each pass closes a fifth of the remaining gap: 0.55 * 0.8^30 is below 0.001, well inside the
    // tolerance.
    mover->setHeight(lerp(mover->height(), 1.75f, 0.2f));
    mover->move({0, -0.01f, 0});
  }
  EXPECT_NEAR(mover->height(), 1.75f, 0.01f);
  EXPECT_NEAR(feet(), mover->skinWidth(), 0.02f);
  EXPECT_NEAR(mover->boundsMax().y - mover->boundsMin().y, 1.75f, 0.01f);
  EXPECT_TRUE(mover->isGrounded());
}

TEST_F(CharacterMoverTest, IsAColliderForTheRestOfTheWorld) {
  mover->move({0, -1, 0});
  RaycastHit hit;
  // The ray runs level at y = 1, above the floor, so the capsule is the only thing in its way.
  ASSERT_TRUE(physics.raycast({-5, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider.get(), mover);

  SceneObject& crate = box({0, 4, 0}, Vec3(0.5f), "Crate");
  frames(80);
  EXPECT_GT(crate.transform().position().y, 2) << "lands on the player's head";

  SceneObject& pickup = box({2, 1, 0}, Vec3(1), "Ammo", false);
  pickup.getComponent<BoxCollider>()->setTrigger(true);
  auto& l = pickup.addComponent<EventLog>();
  // Walks 1.2 m, which brings the capsule's front to x = 1.7, past the trigger's face at 1.5. A
  // solid box would have held the centre below x = 1.
  walk({2, 0, 0}, 30);
  EXPECT_EQ(l.lines.front(), "trigger enter Player");
  EXPECT_GT(mover->worldCentre().x, 1) << "walked into the trigger";
}

TEST_F(CharacterMoverTest, SwitchedOffItDoesNotMove) {
  mover->setEnabled(false);
  const Vec3 at = player->transform().position();
  // The way is clear, so None together with an unchanged position shows that the move was not
  // attempted.
  EXPECT_EQ(mover->move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(player->transform().position(), at);
  RaycastHit hit;
  EXPECT_FALSE(physics.raycast({-5, 1, 0}, {1, 0, 0}, hit));
}

}  // namespace
}  // namespace fw
