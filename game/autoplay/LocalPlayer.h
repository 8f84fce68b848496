/*
 * The local player as automated play sees it: the Controller this peer
 * owns, put beside an object, or turned toward a point the way the
 * controller keeps its angles (so the view does not snap back).
 *
 *   if (Controller* me = localController(world)) {
 *     teleportNextTo(*me, *world.findByName("GasLighter(Clone)"), 1);
 *     faceToward(*me, lighter.transform().position());
 *   }
 */
#pragma once

#include "engine/core/Math.h"

namespace fw {

class Controller;
class SceneObject;
class World;

// The controller on a player this peer owns (offline: the one player); null
// while there is none.
Controller* localController(World& world);

// Yaw and pitch (degrees; positive pitch looks down) that point a view at
// `eye` toward `target`.
Vec2 lookAnglesToward(Vec3 eye, Vec3 target);

// Stands the player on the ground `offset` metres short of the object along
// the level line from the player to it (behind it for a negative offset),
// keeping the character mover in step with the move.
void teleportNextTo(Controller& player, const SceneObject& target, float offset);

// Turns the body (yaw) and head (pitch) so the view looks at `target`.
void faceToward(Controller& player, Vec3 target);

}  // namespace fw
