// The first-person controller on the game's Player template, offline: moving,
// grounding and its grace time, jumping, looking, aiming, and copies owned by
// nobody here.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/RandomPlayer.h"
#include "tests/player/PlayerWorld.h"

namespace fw {
namespace {

using ControllerTest = PlayerWorld;

TEST(ControllerYaw, WrapsOnceIntoTheCircle) {
  struct Case {
    float in, out;
  } cases[] = {{360, 360}, {361, 1}, {-1, 359}, {0, 0}, {725, 365}, {-400, -40}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Controller::wrapYaw(c.in), c.out) << c.in;
}

TEST_F(ControllerTest, StickPaceIsNormalisedAndSpeedIsRelativeToWalking) {
  struct Case {
    float x, z, speed;
  } cases[] = {{0, 1, 1.4f}, {1, 1, 1.4f}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {-0.7f, 0, 0.7f}, {0, 0, 0}};
  Controller& c = settled();
  for (const Case& k : cases) {
    stick(k.x, k.z);
    const Vec3 before = player->transform().position();
    frames(30);
    EXPECT_NEAR(c.Speed(), k.speed, 1e-3) << k.x << "," << k.z;
    const Vec3 d = player->transform().position() - before;
    // Half a second at Speed × walking pace, flat on the floor.
    EXPECT_NEAR(glm::length(Vec2(d.x, d.z)), k.speed * 5 * 0.5f, 0.1f) << k.x << "," << k.z;
  }
}

TEST_F(ControllerTest, WalksAlongTheBodysYaw) {
  Controller& c = settled();
  look(Vec2(0.9f, 0));  // 90 degrees in one frame of 0.1 s (smoothing caught up at once)
  frames(1, 0.1);
  EXPECT_NEAR(c.horizontalAngle(), 90, 1e-3);
  look(Vec2(0));
  frames(1, 0.1);
  stick(0, 0.5f);
  const Vec3 before = player->transform().position();
  frames(30);
  const Vec3 d = player->transform().position() - before;
  EXPECT_GT(d.x, 1.0f);  // forward is now +x
  EXPECT_NEAR(d.z, 0, 0.05f);
}

TEST_F(ControllerTest, AnimatorBoolsFollowTheStickAxes) {
  struct Case {
    float x, z;
    bool kanan, kiri, depan, belakang;
  } cases[] = {{0.4f, 0, true, false, false, false},
               {-0.4f, 0, false, true, false, false},
               {0, 0.4f, false, false, true, false},
               {0, -0.4f, false, false, false, true},
               {0, 0, false, false, false, false}};
  settled();
  for (const Case& k : cases) {
    stick(k.x, k.z);
    frames(1);
    EXPECT_EQ(animator().getBool("IsKanan"), k.kanan);
    EXPECT_EQ(animator().getBool("IsKiri"), k.kiri);
    EXPECT_EQ(animator().getBool("IsDepan"), k.depan);
    EXPECT_EQ(animator().getBool("IsBelakang"), k.belakang);
  }
}

TEST_F(ControllerTest, PitchStopsAtEightyNineDegrees) {
  Controller& c = settled();
  look(Vec2(0, 5));  // finger up: look up
  frames(1, 0.1);
  EXPECT_FLOAT_EQ(c.verticalAngle(), -89);
  EXPECT_NEAR(head().transform().forward().y, std::sin(glm::radians(89.0f)), 1e-4);  // looking up
  look(Vec2(0, -5));
  frames(1, 0.1);
  EXPECT_FLOAT_EQ(c.verticalAngle(), 89);
  EXPECT_NEAR(head().transform().forward().y, -std::sin(glm::radians(89.0f)), 1e-4);
}

TEST_F(ControllerTest, SetLookAnglesHoldsAndLookInputGoesOnFromThere) {
  struct Case {
    float yaw, pitch, heldYaw, heldPitch;
  } cases[] = {{90, 30, 90, 30}, {-90, -100, 270, -89}, {720 + 45, 95, 45, 89}};
  Controller& c = settled();
  for (const Case& k : cases) {
    c.setLookAngles(k.yaw, k.pitch);
    frames(5);
    EXPECT_NEAR(c.horizontalAngle(), k.heldYaw, 1e-3) << k.yaw;
    EXPECT_NEAR(c.verticalAngle(), k.heldPitch, 1e-3) << k.pitch;
    EXPECT_NEAR(player->transform().eulerAngles().y, k.heldYaw, 1e-2) << k.yaw;
    EXPECT_NEAR(head().transform().forward().y, -std::sin(glm::radians(k.heldPitch)), 1e-4) << k.pitch;
  }
  c.setLookAngles(10, 0);
  look(Vec2(0.2f, 0));  // 20 degrees more in one frame of 0.1 s
  frames(1, 0.1);
  EXPECT_NEAR(c.horizontalAngle(), 30, 1e-3);
}

TEST_F(ControllerTest, HeldJumpJumpsAgainOnEveryLanding) {
  Controller& c = settled();
  button("Jump").pointerDown(1);
  double peak = 0;
  for (int i = 0; i < 200; ++i) {
    frames(1);
    peak = std::max(peak, double(player->transform().position().y));
  }
  // About 1 s per hop: up 0.5 s, down 0.5 s. The hop starts on the frame the
  // ground is found again, before the landing is looked at, so no landing
  // sound plays between hops.
  EXPECT_GE(pitches("jump").size(), 3u);
  EXPECT_TRUE(pitches("land").empty());
  EXPECT_NEAR(peak - 0.875, 1.25, 0.15);  // the capsule centre stands at 0.875 (1.75 tall)
  button("Jump").pointerUp(1);
  frames(90);
  const size_t jumps = pitches("jump").size();
  EXPECT_EQ(pitches("land").size(), 1u);  // the last landing, with the button up
  frames(90);
  EXPECT_EQ(pitches("jump").size(), jumps);
  EXPECT_TRUE(c.Grounded());
}

TEST_F(ControllerTest, NoJumpWhileCrouchingAndTheCapsuleShrinks) {
  Controller& c = settled();
  c.ToggleCrouch();
  button("Jump").pointerDown(1);
  frames(60);
  EXPECT_TRUE(pitches("jump").empty());
  EXPECT_NEAR(mover().height(), 1.2f, 0.01f);
  c.ToggleCrouch();
  frames(60);
  EXPECT_NEAR(mover().height(), 1.75f, 0.01f);
  EXPECT_FALSE(pitches("jump").empty());
}

TEST_F(ControllerTest, LandingIsRecognisedOneFrameAfterTouchDown) {
  Controller& c = settled();
  button("Jump").pointerDown(1);
  frames(1);
  button("Jump").pointerUp(1);
  EXPECT_TRUE(animator().getBool("IsJump"));
  int guard = 0;
  while (!mover().isGrounded() && ++guard < 200) frames(1);
  ASSERT_LT(guard, 200);
  // Touched down in this frame's moves: not landed yet.
  EXPECT_FALSE(c.Grounded());
  EXPECT_TRUE(pitches("land").empty());
  EXPECT_TRUE(animator().getBool("IsJump"));
  frames(1);
  EXPECT_TRUE(c.Grounded());
  ASSERT_EQ(pitches("land").size(), 1u);
  EXPECT_FALSE(animator().getBool("IsJump"));
  EXPECT_GE(pitches("land")[0], 0.8f);
  EXPECT_LE(pitches("land")[0], 1.1f);
}

TEST_F(ControllerTest, WalkingOffALedgeFallsAtOnceWithHalfASecondOfGrace) {
  // A high ledge far from the floor, and a lower one to land on.
  make("TestLedge", R"({"objects": [{"name": "Ledge", "position": [500, 39.5, 0],
      "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]}]})");
  stick(0, 0.8f);  // running
  spawn(Vec3(500, 50, 0));
  frames(1);  // the first frame sets up
  const float y0 = player->transform().position().y;
  frames(2);
  EXPECT_LT(player->transform().position().y, y0);  // gravity at once
  Controller& c = controller();
  frames(24);  // 0.45 s without ground
  EXPECT_TRUE(c.Grounded());
  EXPECT_EQ(c.speedAtJump(), 0);
  frames(6);  // past 0.5 s
  EXPECT_FALSE(c.Grounded());
  EXPECT_FLOAT_EQ(c.speedAtJump(), 7);
  EXPECT_GE(c.verticalSpeed(), -10);
  stick(0, 0.3f);  // walking now; the pace stays the running one in the air
  frames(1);
  EXPECT_NEAR(c.Speed(), 7.0f / 5 * 0.3f, 1e-3);
  int guard = 0;
  while (pitches("land").empty() && ++guard < 400) frames(1);
  ASSERT_LT(guard, 400);
  EXPECT_NEAR(c.verticalSpeed(), 0, 1e-4);
  EXPECT_FLOAT_EQ(c.verticalSpeed(), 0);
  frames(1);
  EXPECT_NEAR(c.Speed(), 0.3f, 1e-3);  // the current pace again on the ground
}

TEST_F(ControllerTest, FallSpeedIsCappedAtTen) {
  spawn(Vec3(900, 100, 0));
  frames(150);
  EXPECT_FLOAT_EQ(controller().verticalSpeed(), -10);
}

TEST_F(ControllerTest, HeadBumpDoesNotStopTheRise) {
  make("TestCeiling", R"({"objects": [{"name": "Ceiling", "position": [0, 2.3, 0],
      "components": [{"type": "BoxCollider", "size": [10, 0.2, 10]}]}]})");
  Controller& c = settled();
  button("Jump").pointerDown(1);
  frames(1);
  button("Jump").pointerUp(1);
  bool bumped = false;
  for (int i = 0; i < 30 && !bumped; ++i) {
    frames(1);
    bumped = hasFlag(mover().collisionFlags(), CollisionFlags::Above);
  }
  ASSERT_TRUE(bumped);
  EXPECT_GT(c.verticalSpeed(), 0);
}

TEST_F(ControllerTest, AimTapsEaseTheFieldOfViewInAndOut) {
  Controller& c = settled();
  Camera& cam = *player->transform().find("Head/Main Camera")->object().getComponent<Camera>();
  button("Aim").pointerDown(1);
  button("Aim").pointerUp(1);
  EXPECT_TRUE(c.isAiming());
  frames(1);
  EXPECT_LT(cam.fieldOfView, 60);
  EXPECT_GT(cam.fieldOfView, 55);
  frames(60);
  EXPECT_NEAR(cam.fieldOfView, 40, 0.1f);
  button("Aim").pointerDown(1);
  button("Aim").pointerUp(1);
  EXPECT_FALSE(c.isAiming());
  frames(60);
  EXPECT_NEAR(cam.fieldOfView, 60, 0.1f);

  // Disabled once, the button no longer toggles, even after re-enabling.
  c.setEnabled(false);
  c.setEnabled(true);
  button("Aim").pointerDown(1);
  EXPECT_FALSE(c.isAiming());
}

TEST_F(ControllerTest, FirstFrameSeatsTheCameraInTheHead) {
  Controller& c = settled();
  Camera& cam = *c.MainCamera;
  EXPECT_EQ(cam.object().transform().parent(), &head().transform());
  EXPECT_NEAR(glm::length(cam.object().transform().localPosition()), 0, 1e-6);
  EXPECT_EQ(Controller::Instance(), &c);
  // The owner's body stays hidden.
  for (SkinnedMeshRenderer* r : player->getComponentsInChildren<SkinnedMeshRenderer>()) EXPECT_FALSE(r->enabled());
}

TEST_F(ControllerTest, CopyOwnedElsewhereNeitherMovesNorFallsNorAnimates) {
  // A plain copy has no network identity here, so it is not owned locally.
  SceneObject& other = world->instantiate("Player");
  other.transform().setPosition(Vec3(0, 5, 0));
  player = &other;
  stick(1, 1);
  button("Jump").pointerDown(1);
  for (int i = 0; i < 30; ++i) {
    look(Vec2(0.3f, 0.3f));
    frames(1);
  }
  EXPECT_EQ(other.transform().position(), Vec3(0, 5, 0));
  EXPECT_NEAR(other.transform().eulerAngles().y, 0, 1e-4);
  EXPECT_FALSE(animator().getBool("IsJump"));
  EXPECT_FALSE(animator().getBool("IsKanan"));
  EXPECT_FALSE(animator().getBool("IsDepan"));
  EXPECT_TRUE(soundLines.empty());
  EXPECT_EQ(controller().Speed(), 0);
  // Its body shows.
  const auto bodies = other.getComponentsInChildren<SkinnedMeshRenderer>();
  ASSERT_EQ(bodies.size(), 4u);
  for (SkinnedMeshRenderer* r : bodies) EXPECT_TRUE(r->enabled());
}

TEST_F(ControllerTest, RandomPlayerPitchStaysInItsBounds) {
  Controller& c = settled();
  RandomPlayer& feet = *c.FootstepPlayer;
  const Asset<AudioClip> clip = c.JumpingAudioCLip;
  for (int i = 0; i < 200; ++i) feet.PlayClip(clip, 0.8f, 1.1f);
  const auto p = pitches("jump");
  ASSERT_EQ(p.size(), 200u);
  for (float v : p) {
    EXPECT_GE(v, 0.8f);
    EXPECT_LE(v, 1.1f);
  }
  feet.PitchMin = feet.PitchMax = 1;
  soundLines.clear();
  for (int i = 0; i < 20; ++i) feet.PlayRandom();
  ASSERT_EQ(soundLines.size(), 20u);
  for (const auto& line : soundLines) {
    EXPECT_FLOAT_EQ(line.value("pitch", 0.0f), 1);
    EXPECT_NE(line.value("clip", "").find("footstep_grass"), std::string::npos);
  }
  feet.Clips.clear();
  soundLines.clear();
  feet.PlayRandom();
  EXPECT_TRUE(soundLines.empty());
  EXPECT_FALSE(bool(feet.GetRandomClip()));
}

}  // namespace
}  // namespace fw
