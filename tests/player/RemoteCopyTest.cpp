// Two peers in one room: each sees the other's player. The copy owned by
// the other peer shows its body, neither draws nor listens, and ignores this
// peer's controls.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/input/bl_JoystickBase.h"
#include "game/player/Controller.h"
#include "packages/camerashake/CameraShakeReceiver.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {
namespace {

class RemoteCopy : public FireworkPeers {};

TEST_F(RemoteCopy, OthersCopyShowsItsBodyAndIgnoresLocalControls) {
  addTemplate("TestFloor", R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]}]})");
  addTemplate("ButtonJump", R"({"objects": [{"name": "Button", "components": [
      {"type": "bl_MobileButton", "ButtonName": "Jump"}]}]})");
  addTemplate("TestStick", R"({"objects": [{"name": "Stick", "components": [{"type": "bl_JoystickBase"},
      {"type": "bl_MovementJoystick", "sourceJoystick": {"object": "Stick"}}]}]})");
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  SceneObject* bobsStick = nullptr;
  for (Peer* p : {&a, &b}) {
    World::Scope s(*p->world);
    p->world->instantiate("TestFloor");
    p->world->instantiate("ButtonJump");
    bobsStick = &p->world->instantiate("TestStick");
  }
  SceneObject* mine = instantiate(a, "Player", Vec3(0, 1, 0));
  ASSERT_NE(mine, nullptr);
  step(1.0);
  SceneObject* copy = b.find("Player(Clone)");
  ASSERT_NE(copy, nullptr);

  // Bob pushes his stick and holds Jump: Ann's player, as Bob sees it, does not react.
  {
    World::Scope s(*b.world);
    bobsStick->getComponent<bl_JoystickBase>()->inputVector = Vec3(0, 0, 1);
  }
  b.press("Jump");
  step(1.0);
  {
    World::Scope s(*b.world);
    Controller& c = *copy->getComponent<Controller>();
    EXPECT_EQ(c.Speed(), 0);
    EXPECT_EQ(c.verticalSpeed(), 0);
    Animator& anim = *copy->transform().find("Body")->object().getComponent<Animator>();
    EXPECT_FALSE(anim.getBool("IsJump"));
    EXPECT_FALSE(anim.getBool("IsDepan"));
    for (SkinnedMeshRenderer* r : copy->getComponentsInChildren<SkinnedMeshRenderer>()) EXPECT_TRUE(r->enabled());
    // Bob neither sees nor hears through Ann's copy.
    for (Camera* c : copy->getComponentsInChildren<Camera>()) EXPECT_FALSE(c->enabled());
    for (AudioListener* l : copy->getComponentsInChildren<AudioListener>()) EXPECT_FALSE(l->enabled());
    // Nor does Ann's shot shake Bob's view through it.
    auto shakers = copy->getComponentsInChildren<CameraShakeReceiver>();
    ASSERT_EQ(shakers.size(), 1u);
    EXPECT_FALSE(shakers[0]->enabled());
  }
  {
    World::Scope s(*a.world);
    // Ann's own player stood still (her stick is idle) and keeps its body hidden.
    EXPECT_NEAR(mine->transform().position().x, 0, 1e-3);
    EXPECT_NEAR(mine->transform().position().z, 0, 1e-3);
    for (SkinnedMeshRenderer* r : mine->getComponentsInChildren<SkinnedMeshRenderer>()) EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(mine->transform().find("Head/Main Camera")->object().getComponent<Camera>()->enabled());
    EXPECT_TRUE(mine->transform().find("Head/Main Camera")->object().getComponent<AudioListener>()->enabled());
    EXPECT_TRUE(mine->transform().find("Head/Main Camera")->object().getComponent<CameraShakeReceiver>()->enabled());
  }
  // Bob's copy follows where Ann's player stands.
  EXPECT_NEAR(glm::length(copy->transform().position() - mine->transform().position()), 0, 0.05f);
  EXPECT_EQ(a.errors(), 0);
  EXPECT_EQ(b.errors(), 0);
}

}  // namespace
}  // namespace fw
