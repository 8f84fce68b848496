#include "game/weapons/LiquidContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathFunctions.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

FW_REGISTER_TYPE(LiquidContainer);

void LiquidContainer::onCreate() {
  m_LiquidRotationId = Material::propertyId("_LiquidRotation");
  m_FillAmountId = Material::propertyId("_FillAmount");
  material();
}

Material* LiquidContainer::material() {
  if (!m_Material) {
    m_Renderer = getComponent<MeshRenderer>();
    if (m_Renderer) m_Material = m_Renderer->material();
  }
  return m_Material.get();
}

void LiquidContainer::ChangeLiquidAmount(float liquidAmount) {
  if (Material* m = material()) m->setFloat(m_FillAmountId, liquidAmount);
}

void LiquidContainer::onFrame() {
  const float dt = float(world().time().deltaTime());
  m_Time += dt;

  m_WobbleAmountToAddX = lerp(m_WobbleAmountToAddX, 0, dt * Recovery);
  m_WobbleAmountToAddZ = lerp(m_WobbleAmountToAddZ, 0, dt * Recovery);

  m_Pulse = 6.2831855f * WobbleSpeed;
  const float wave = std::sin(m_Pulse * m_Time);
  m_WobbleAmountX = m_WobbleAmountToAddX * wave;
  m_WobbleAmountZ = m_WobbleAmountToAddZ * wave;

  if (Material* m = material()) {
    const Quat q = angleAxis(m_WobbleAmountZ, kVecRight) * angleAxis(m_WobbleAmountX, kVecForward);
    m->setMatrix(m_LiquidRotationId, glm::mat4_cast(q));
  }

  const Vec3 position = transform().position();
  const Vec3 angles = transform().eulerAngles();
  m_Velocity = dt > 0 ? (m_PreviousPosition - position) / dt : Vec3(0);
  m_AngularVelocity = angles - m_LastRotation;

  m_WobbleAmountToAddX += std::clamp((m_Velocity.x + m_AngularVelocity.z * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
  m_WobbleAmountToAddZ += std::clamp((m_Velocity.z + m_AngularVelocity.x * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);

  m_PreviousPosition = position;
  m_LastRotation = angles;
}

}  // namespace fw
