/*
 * Outline highlight: while enabled, every mesh of its object and of the
 * object's children wears a slightly larger additive shell in
 * `outlineColor`, so the object shows a bright, gently pulsing rim (items
 * lying in the world that can be picked up). Switching it off hides the
 * shells; they are made once, on the first enable, and go with the object.
 *
 *   {"type": "Outline", "outlineColor": [1, 0.85, 0.3, 0.45], "outlineWidth": 0.12}
 *   item.getComponent<Outline>()->setEnabled(false);   // held: no rim
 *
 * `outlineWidth` is the shell's growth as a fraction of the mesh's size;
 * `pulseSpeed` 0 keeps the rim steady.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class Material;

class Outline : public Component {
 public:
  Color outlineColor{1.0f, 0.85f, 0.3f, 0.45f};
  float outlineWidth = 0.12f;
  float pulseSpeed = 1.2f;  // pulses per second

  static void describe(TypeBuilder<Outline>& t);

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  // The shell objects (for tools and tests); empty until first enabled.
  const std::vector<Ref<SceneObject>>& shells() const { return shells_; }

 private:
  void makeShells();

  std::vector<Ref<SceneObject>> shells_;
  std::shared_ptr<Material> material_;
  bool made_ = false;
};

}  // namespace fw
