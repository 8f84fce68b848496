/*
 * The liquid in a glass container of a weapon model: it drives the liquid
 * material of the renderer on the same object (its own copy of it). The
 * fill level is "_FillAmount"; the surface, "_LiquidRotation", tilts against
 * the container's motion and turning and sloshes back and forth at
 * WobbleSpeed oscillations per second, dying away at Recovery per second.
 * MaxWobble bounds the tilt one frame's motion can add and scales motion to
 * tilt.
 *
 *   {"type": "MeshRenderer", "mesh": {"shape": "cylinder", ...}, "material": "RangeLiquid"},
 *   {"type": "LiquidContainer", "MaxWobble": 0.03, "WobbleSpeed": 1, "Recovery": 1}
 *
 * The level is usually set by a LiquidAmmoDisplay from the weapon's clip.
 * A frame of no time (a paused game) adds no motion.
 */
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class Material;
class MeshRenderer;

class LiquidContainer : public Component {
 public:
  float MaxWobble = 0.03f;
  float WobbleSpeed = 1;
  float Recovery = 1;

  static void describe(TypeBuilder<LiquidContainer>& t) {
    t.field("MaxWobble", &LiquidContainer::MaxWobble)
        .field("WobbleSpeed", &LiquidContainer::WobbleSpeed)
        .field("Recovery", &LiquidContainer::Recovery);
  }

  void onCreate() override;
  void onFrame() override;

  void ChangeLiquidAmount(float liquidAmount);

  // The renderer's own material; null without a renderer on the object.
  Material* material();
  // The current tilt amplitudes, about z (X) and about x (Z).
  float wobbleAmountToAddX() const { return m_WobbleAmountToAddX; }
  float wobbleAmountToAddZ() const { return m_WobbleAmountToAddZ; }

 private:
  Ref<MeshRenderer> m_Renderer;
  Vec3 m_PreviousPosition{0};
  Vec3 m_Velocity{0};
  Vec3 m_LastRotation{0};
  Vec3 m_AngularVelocity{0};
  float m_WobbleAmountX = 0;
  float m_WobbleAmountZ = 0;
  float m_WobbleAmountToAddX = 0;
  float m_WobbleAmountToAddZ = 0;
  float m_Pulse = 0;
  float m_Time = 0.5f;
  std::shared_ptr<Material> m_Material;
  int m_LiquidRotationId = 0;
  int m_FillAmountId = 0;
};

}  // namespace fw
