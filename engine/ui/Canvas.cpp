#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace fw {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.enumField(
       "renderMode", &Canvas::renderMode,
       {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay}, {"WorldSpace", CanvasRenderMode::WorldSpace}})
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("modal", &Canvas::modal);
}

RectTransform& Canvas::rectTransform() const {
  if (auto* rt = object().getComponent<RectTransform>()) return *rt;
  throw MissingReference("the canvas on \"" + object().name() + "\" has no RectTransform");
}

void Canvas::onCreate() { RectTransform::of(object()); }

void Canvas::onEnable() { serial_ = world().system<UiSystem>().canvasEnabled(*this); }

void Canvas::onDisable() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->canvasDisabled(*this);
}

Canvas* Canvas::of(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (Canvas* c : o->getComponents<Canvas>()) {
      if (c->enabled()) return c;
    }
  }
  return nullptr;
}

bool Canvas::isRoot() const {
  const SceneObject* p = object().parent();
  // The search starts at the parent, because from the object itself it would find this canvas.
  return !p || !Canvas::of(*p);
}

void Canvas::fitToScreen(Vec2 screenSize) {
  RectTransform& rt = rectTransform();
  if (!isOverlay()) {
    scale_ = 1;
    return;
  }
  const auto* scaler = object().getComponent<CanvasScaler>();
  // At scale 1.5 a screen 1920 pixels wide becomes a canvas 1280 units wide, which the transform's
  // scale stretches back to 1920. Each setter below runs only on a difference, so refitting to the
  // same screen writes nothing.
  scale_ = scaler && scaler->enabled() ? scaler->scaleFor(screenSize) : 1.0f;
  Transform& t = object().transform();
  if (t.localScale() != Vec3(scale_, scale_, 1)) t.setLocalScale(Vec3(scale_, scale_, 1));
  if (t.rotation() != identityRotation()) t.setRotation(identityRotation());
  const Vec3 centre(screenSize * 0.5f, 0);
  if (t.position() != centre) t.setPosition(centre);
  // The canvas rectangle is the screen, whatever the content file said.
  const Vec2 size = screenSize / scale_;
  if (rt.anchorMin() != Vec2(0) || rt.anchorMax() != Vec2(0)) rt.setAnchors(Vec2(0), Vec2(0));
  if (rt.pivot() != Vec2(0.5f)) rt.setPivot(Vec2(0.5f));
  if (rt.sizeDelta() != size) rt.setSizeDelta(size);
  // Checked again in case the changes to anchors, pivot or size moved the transform.
  if (t.position() != centre) t.setPosition(centre);
}

FW_REGISTER_TYPE(Canvas);

}  // namespace fw
