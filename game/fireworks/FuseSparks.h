/*
 * A burning fuse's look, shared by every firework: while this object is
 * switched on (a firework's fuse object, its `sumbumenyala`, from ignition to
 * launch or burst), a local copy of `effect` burns here as its child; when
 * the object is switched off the copy goes, and with the firework it goes
 * too. The fireworks' templates point their fuse object at one effect
 * template ("SumbuPercikan": sparks, hiss and a faint glow).
 *
 *   {"name": "Sumbu", "active": false, "position": [0, 0.16, 0],
 *    "components": [{"type": "FuseSparks", "effect": "SumbuPercikan"}]}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class FuseSparks : public Component {
 public:
  TemplateRef effect;

  static void describe(TypeBuilder<FuseSparks>& t);

  // The burning copy, null while the fuse is out.
  SceneObject* sparks() const { return copy_.get(); }

  void onEnable() override;
  void onDisable() override;

 private:
  Ref<SceneObject> copy_;
};

}  // namespace fw
