/*
 * An image: a sprite (or a plain colour without one) stretched over its
 * rectangle, sliced (the sprite's border keeps its size, for panels and
 * rounded buttons) or filled (a progress bar or a round cooldown dial).
 *
 *   image.setSprite(world.content().asset<Sprite>("textures/knob.png"));
 *   image.type = ImageType::Filled;
 *   image.fillMethod = FillMethod::Horizontal;
 *   image.setFillAmount(0.4f);
 */
#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace fw {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const Asset<Sprite>& sprite() const { return sprite_; }
  void setSprite(Asset<Sprite> s) { sprite_ = std::move(s); }
  void setSprite(std::shared_ptr<const Sprite> s);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);

  void populate(DrawList& out, DrawSpace space) const override;

  static void describe(TypeBuilder<Image>& t);

 private:
  Asset<Sprite> sprite_;
  float fillAmount_ = 1;
};

}  // namespace fw
