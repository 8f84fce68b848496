/*
 * The lighter's hand reaching its flame to a fuse. The flame is short, at
 * the nozzle; while the lighter burns in this peer's hand and the player
 * looks at an unlit fuse within `reach` that nothing hides (LiveFuses), the
 * lighter leaves its rest in the hand slot for the fuse: its nozzle
 * `standOff` short of the firework where the fuse goes in, the flame
 * pointing into it, so the flame's particles touch the firework and light
 * it as any flame does. Looking away, or once the fuse has taken, it goes
 * back to rest. The placement is the lighter's own, which its TransformSync
 * carries to the other peers: their copies of the lighter touch their
 * copies of the firework there.
 *
 *   {"type": "LighterReach", "holder": {"object": "GasLighter"},
 *    "flame": {"object": "GasLighter/Api"}, "reach": 2.2, "viewAngle": 20}
 *
 * Sits on the lighter's root, which its pick-up parents to the hand slot.
 */
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class FireworkFuse;
class ParticleEmitter;
class PickUpControllerGas;

class LighterReach : public Component {
 public:
  Ref<PickUpControllerGas> holder;  // whether it is in the hand; the camera and the hand slot
  Ref<ParticleEmitter> flame;       // the nozzle's flame, along its forward axis
  float reach = 2.2f;               // metres from the eye to the fuse
  float viewAngle = 20;             // degrees off the middle of the view
  float standOff = 0.04f;           // metres from the nozzle to the firework
  float speed = 6;                  // metres per second the hand moves
  float turnSpeed = 900;            // degrees per second the hand turns

  static void describe(TypeBuilder<LighterReach>& t);

  void onLateFrame() override;

 private:
  // Where the flame goes for a fuse: the nozzle and the way it points, world.
  struct Aim {
    Vec3 nozzle{0};
    Vec3 direction{0, 0, 1};
  };
  // The aim for `fuse` as the player at `eye` sees it, the hand coming from
  // `from`; none when something stands between the eye and the fuse.
  std::optional<Aim> aimAt(const FireworkFuse& fuse, Vec3 eye, Vec3 from);
};

}  // namespace fw
