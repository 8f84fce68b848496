/*
 * Keeps a graphic's colour and moves its tint through timed fades. crossFadeColor() fixes the
 * start and end tints and registers the graphic with UiSystem, and advanceFade() then moves the
 * tint between them until the time is up. drawnColor() combines the result with the base colour
 * and group opacity, so fades never alter the colour the designer set.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiSystem.h"

namespace fw {

void Graphic::describe(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
}

void Graphic::onEnable() { world().system<UiSystem>(); }

void Graphic::setTint(Color c) {
  tint_ = c;
  fade_.active = false;
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb) {
  if (!useAlpha && !useRgb) return;
  // Channels that were not asked for keep their current tint in the target, so advanceFade() can
  // blend whole colours without checking the flags.
  Color to = tint_;
  if (useRgb) to = {target.r, target.g, target.b, to.a};
  if (useAlpha) to.a = target.a;
  // A duration of zero has to end here, since advanceFade() divides by it.
  if (duration <= 0 || to == tint_) {
    tint_ = to;
    fade_.active = false;
    return;
  }
  fade_ = {true, tint_, to, duration, 0, ignoreTimeScale, useAlpha, useRgb};
  world().system<UiSystem>().trackFade(*this);
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  crossFadeColor(tint_.withAlpha(alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::advanceFade(double scaledDt, double unscaledDt) {
  if (!fade_.active) return;
  fade_.elapsed += fade_.ignoreTimeScale ? unscaledDt : scaledDt;
  const float t = float(std::clamp(fade_.elapsed / fade_.duration, 0.0, 1.0));
  // After 0.125 of 0.5 seconds t is 0.25, a quarter of the way. At the end the target is copied,
  // so no rounding error remains.
  tint_ = t >= 1 ? fade_.to : lerp(fade_.from, fade_.to, t);
  if (t >= 1) fade_.active = false;
}

RectTransform* Graphic::rectTransform() const {
  return static_cast<RectTransform*>(firstWithKind(object(), uikind::kRect));
}

Canvas* Graphic::canvas() const { return Canvas::of(object()); }

Color Graphic::drawnColor() const {
  Color c = color_ * tint_;
  c.a *= CanvasGroup::effectiveAlpha(object());
  return c;
}

bool Graphic::hitTest(Vec2 screen) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->containsScreenPoint(screen);
}

}  // namespace fw
