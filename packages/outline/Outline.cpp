/*
 * Gives the meshes at and below the component's object enlarged copies that share one material.
 * The copies are made on the first enable and afterwards only switched on and off, while the
 * per-frame pulse writes one colour that reaches them all.
 */
#include "packages/outline/Outline.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

namespace {
constexpr const char* kShellName = "OutlineShell";

void collectRenderers(SceneObject& o, std::vector<MeshRenderer*>& out) {
  // Skips a shell and all below it, so an outline elsewhere in the same hierarchy does not get its
  // shells outlined in turn.
  if (o.name() == kShellName) return;
  if (auto* r = o.getComponent<MeshRenderer>()) out.push_back(r);
  for (Transform* child : o.transform().children()) collectRenderers(child->object(), out);
}
}  // namespace

void Outline::describe(TypeBuilder<Outline>& t) {
  t.field("outlineColor", &Outline::outlineColor)
      .field("outlineWidth", &Outline::outlineWidth)
      .field("pulseSpeed", &Outline::pulseSpeed);
}
FW_REGISTER_TYPE(Outline);

void Outline::makeShells() {
  made_ = true;
  material_ = std::make_shared<Material>();
  material_->shader = ShaderKind::Additive;
  material_->color = outlineColor;
  std::vector<MeshRenderer*> renderers;
  collectRenderers(object(), renderers);
  for (MeshRenderer* r : renderers) {
    if (!r->mesh) continue;
    SceneObject& shell = world().createObject(kShellName, &r->object());
    shell.setLayer(r->object().layer());
    // The scale is relative to the mesh's object, the parent: a width of 0.12 gives 1.12 times its
    // size.
    shell.transform().setLocalScale(Vec3(1 + outlineWidth));
    auto& draw = shell.addComponent<MeshRenderer>();
    draw.mesh = r->mesh;
    draw.setSharedMaterial(material_);
    shells_.emplace_back(shell);
  }
}

void Outline::onEnable() {
  if (!made_) makeShells();
  for (auto& s : shells_)
    if (s) s->setActive(true);
}

void Outline::onDisable() {
  for (auto& s : shells_)
    if (s) s->setActive(false);
}

void Outline::onFrame() {
  // At pulse speed 0 the material keeps the last colour written to it.
  if (!material_ || pulseSpeed == 0) return;
  // Brightness swings between 60 % and 100 % of the colour.
  const float k = 0.8f + 0.2f * std::sin(float(world().time().time()) * pulseSpeed * 6.2831853f);
  material_->color = Color(outlineColor.r * k, outlineColor.g * k, outlineColor.b * k, outlineColor.a);
}

}  // namespace fw
