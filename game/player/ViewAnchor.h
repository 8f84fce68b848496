/*
 * Keeps a slot of the first-person view (the hand that holds an item) at
 * one place on the screen, measured as the HUD measures its buttons: from a
 * corner of the screen, in pixels of a reference height. So what the hand
 * holds keeps its place beside the buttons whatever the screen's shape (a
 * wide phone, a tablet). It moves the slot, a child of the camera's object,
 * to that point of the screen at `depth` metres along the view, while the
 * camera draws (the owner's own view); elsewhere the slot stays where the
 * file puts it.
 *
 *   {"name": "HandSlot", "components": [{"type": "ViewAnchor",
 *     "cam": {"object": "Player/Head/Main Camera"}, "corner": [1, 0],
 *     "offset": [-430, 55], "depth": 0.42}]}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class Camera;

class ViewAnchor : public Component {
 public:
  Ref<Camera> cam;
  Vec2 corner{1, 0};            // of the screen: (0, 0) bottom-left, (1, 1) top-right
  Vec2 offset{0};               // from the corner, pixels at the reference height
  float referenceHeight = 720;  // the HUD's
  float depth = 0.4f;           // metres along the view

  static void describe(TypeBuilder<ViewAnchor>& t);

  void onFirstFrame() override;
  void onLateFrame() override;

  // Where the slot goes in the camera's space now.
  Vec3 placeInView() const;

 private:
  void place();
};

}  // namespace fw
