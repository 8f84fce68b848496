/*
 * Something a canvas draws: the base of images and text labels. A graphic
 * has the designer's colour and a tint (the colour its canvas renderer
 * multiplies in), which cross-fades move:
 *
 *   image.crossFadeColor(pressed, 0.25f, true, true);   // ignore time scale, with alpha
 *
 * A later fade replaces a running one, starting from the tint reached so
 * far. A graphic with raycastTarget set takes touches inside its rectangle
 * (colour and opacity do not matter; hidden canvas groups do).
 */
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/DrawList.h"

namespace fw {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // The tint; setting it stops a running fade.
  Color tint() const { return tint_; }
  void setTint(Color c);
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb = true);
  void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  bool isFading() const { return fade_.active; }
  // Advances a running fade; the user-interface system calls it each frame.
  void advanceFade(double scaledDt, double unscaledDt);

  // Null when the object has none (then the graphic is not drawn or hit).
  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Colour × tint × the opacity of the canvas groups above.
  Color drawnColor() const;
  // Whether a screen point falls on the graphic.
  virtual bool hitTest(Vec2 screen) const;
  // Adds what the graphic looks like to a draw list.
  virtual void populate(DrawList& out, DrawSpace space) const = 0;

  void onEnable() override;

  static void describe(TypeBuilder<Graphic>& t);

 protected:
  Color color_ = Color::white();
  bool raycastTarget_ = true;

 private:
  struct Fade {
    bool active = false;
    Color from, to;
    double duration = 0, elapsed = 0;
    bool ignoreTimeScale = false, useAlpha = true, useRgb = true;
  };
  Color tint_ = Color::white();
  Fade fade_;
};

}  // namespace fw
