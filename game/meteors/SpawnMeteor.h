/*
 * Makes a local copy of `ObjectToCreate` at `Spawnpoint` (its position and
 * rotation) each time the user interface calls `SpawnObject`; the copies are
 * not tracked.
 *
 *   {"type": "SpawnMeteor", "Spawnpoint": {"object": "MeteorSpot"}, "ObjectToCreate": "MenuMeteor"}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class SpawnMeteor : public Component {
 public:
  Ref<SceneObject> Spawnpoint;
  TemplateRef ObjectToCreate;

  static void describe(TypeBuilder<SpawnMeteor>& t) {
    t.field("Spawnpoint", &SpawnMeteor::Spawnpoint)
        .field("ObjectToCreate", &SpawnMeteor::ObjectToCreate)
        .handler("SpawnObject", &SpawnMeteor::SpawnObject);
  }

  void SpawnObject();
};

}  // namespace fw
