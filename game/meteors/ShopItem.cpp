#include "game/meteors/ShopItem.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/PickUpController.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerRig.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(ShopItem);

namespace {

// The head camera of the player this peer owns; the main camera when there
// is no such player (a scene without one).
const SceneObject* presserEyes(World& world) {
  for (PlayerRig* rig : world.findAll<PlayerRig>()) {
    const NetworkingView* v = rig->getComponent<NetworkingView>();
    if (v && v->isMine() && rig->cam) return rig->cam.get();
  }
  const Camera* main = Camera::main();
  return main ? &main->object() : nullptr;
}

// Set down just above what lies under `at` (within 3 m), so it does not drop
// and roll off; left where it is over nothing.
Vec3 setDown(World& world, Vec3 at) {
  // Not on the players' own bodies ("Player" layer) or what ignores rays.
  constexpr uint32_t kGround = ~((1u << 2) | (1u << 9));
  RaycastHit hit;
  if (!world.system<PhysicsWorld>().raycast(at, Vec3(0, -1, 0), hit, 3, kGround, QueryTriggers::Ignore)) return at;
  return Vec3(at.x, hit.point.y + 0.15f, at.z);
}

}  // namespace

ShopPlacement placeInFront(Vec3 eye, Vec3 forward, float distance) {
  Vec2 level(forward.x, forward.z);
  level = glm::length(level) < 1e-4f ? Vec2(0, 1) : glm::normalize(level);
  const float yaw = glm::degrees(std::atan2(level.x, level.y));
  return {Vec3(eye.x + level.x * distance, eye.y - 0.4f, eye.z + level.y * distance), eulerToRotation(Vec3(0, yaw, 0))};
}

void ShopItem::Beli() {
  const SceneObject* eyes = presserEyes(world());
  if (!eyes) {
    world().log().warning("ShopItem: no player to hand " + item + " to");
    return;
  }
  const ShopPlacement at = placeInFront(eyes->transform().position(), eyes->transform().forward(), distance);
  // The service logs why when it cannot (outside a room, an unknown template).
  const Vec3 spot = setDown(world(), at.position);
  SceneObject* bought = NetworkingService::of(world()).instantiate(item, spot, at.rotation);
  if (!bought) return;
  // Its first frame comes before the rig's next look for new items.
  PlayerRig::wireItems(world());
  startRoutine(settle(Ref<SceneObject>(bought), spot, at.rotation), "settle");
}

// An item's first frame drops it as if from the hand, pushed along the
// player's view, which would fling a bought box metres away: once that has
// happened, the box is put back where it was set down, at rest, within reach.
Routine ShopItem::settle(Ref<SceneObject> bought, Vec3 at, Quat rotation) {
  co_await nextFrame();
  co_await nextFrame();
  if (!bought) co_return;
  if (const auto* pick = bought->getComponent<PickUpController>(); pick && pick->equipped) co_return;
  if (auto* body = bought->getComponent<RigidBody>()) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
  bought->transform().setPositionAndRotation(at, rotation);
}

}  // namespace fw
