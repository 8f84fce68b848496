/*
 * A canvas group: opacity and touch handling for a whole part of a user
 * interface (a panel, an overlay). Nested groups combine: opacities
 * multiply, and touches reach an element only when every group above it
 * blocks (takes) them; a group with ignoreParentGroups stops the chain.
 *
 *   group.show();   // opacity 1, takes touches: nothing beneath is touched
 *   group.hide();   // opacity 0, lets touches through
 *
 * The group's scene object stays active in both states, so its components
 * and routines keep running.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void show();
  void hide();
  bool isShown() const { return alpha >= 1 && blocksRaycasts; }

  // What the enabled groups at and above `object` add up to.
  static float effectiveAlpha(const SceneObject& object);
  static bool effectiveBlocksRaycasts(const SceneObject& object);
  static bool effectiveInteractable(const SceneObject& object);

  static void describe(TypeBuilder<CanvasGroup>& t);
};

}  // namespace fw
