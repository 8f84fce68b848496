/*
 * Finds the player this peer owns and moves or turns it directly, without touches. teleportNextTo
 * works along the level line to the target and then settles the height with a ray cast down.
 * faceToward goes through lookAnglesToward and hands the result to the controller.
 */
#include "game/autoplay/LocalPlayer.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/Controller.h"
#include "service/engine/NetworkingView.h"

namespace fw {

Controller* localController(World& world) {
  for (Controller* c : world.findAll<Controller>()) {
    const NetworkingView* view = c->getComponent<NetworkingView>();
    if (view && view->isMine()) return c;
  }
  return nullptr;
}

// Yaw 0 looks along +z and 90 along +x. The height is negated so that a lower target gives
// positive pitch: an offset of (0, -1, 1) yields yaw 0, pitch 45.
Vec2 lookAnglesToward(Vec3 eye, Vec3 target) {
  const Vec3 d = target - eye;
  const float level = std::sqrt(d.x * d.x + d.z * d.z);
  return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(-d.y, level))};
}

void teleportNextTo(Controller& player, const SceneObject& target, float offset) {
  Transform& body = player.transform();
  const Vec3 from = body.position();
  const Vec3 to = target.transform().position();
  Vec2 along(to.x - from.x, to.z - from.z);
  // Standing right above or below the target leaves no direction, so the body's facing is used,
  // and +z if that has no level part either.
  if (glm::length(along) < 1e-3f) {
    const Vec3 f = body.forward();
    along = Vec2(f.x, f.z);
  }
  along = glm::length(along) < 1e-6f ? Vec2(0, 1) : glm::normalize(along);
  Vec3 spot(to.x - along.x * offset, to.y, to.z - along.y * offset);

  // Feet on the first thing under the spot that is not the player.
  float ground = to.y;
  PhysicsWorld& physics = player.world().system<PhysicsWorld>();
  const Vec3 above(spot.x, std::max(from.y, to.y) + 3, spot.z);
  for (const RaycastHit& hit :
       physics.raycastAll(above, Vec3(0, -1, 0), 100, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
    if (hit.collider->transform().isChildOf(body)) continue;
    ground = hit.point.y;
    break;
  }
  CharacterMover* mover = player.getComponent<CharacterMover>();
  if (!mover) {
    body.setPosition(spot);
    return;
  }
  // Negative when the feet are below the origin: a centre 0.9 above it with height 2 gives -0.1,
  // so the origin ends 0.1 plus the skin above the ground.
  const float feetBelowOrigin = (mover->worldCentre().y - from.y) - mover->height() * 0.5f;
  spot.y = ground - feetBelowOrigin + mover->skinWidth();
  // The mover picks up its new place when it is switched back on.
  mover->setEnabled(false);
  body.setPosition(spot);
  mover->setEnabled(true);
}

void faceToward(Controller& player, Vec3 target) {
  const Vec3 eye =
      player.CameraPosition ? player.CameraPosition->transform().position() : player.transform().position();
  const Vec2 angles = lookAnglesToward(eye, target);
  player.setLookAngles(angles.x, angles.y);
}

}  // namespace fw
