/*
 * Copies a template every `interval` seconds, `count` times (0: for ever),
 * around its own position within `spread` metres. The demo scene's source
 * of firecrackers.
 */
#pragma once

#include "engine/core/World.h"

namespace fw {

class TimedSpawner : public Component {
 public:
  TemplateRef spawnTemplate;
  float interval = 1;
  int count = 0;
  float spread = 0;

  static void describe(TypeBuilder<TimedSpawner>& t);
  void onFirstFrame() override;

  int spawned() const { return spawned_; }

 private:
  Routine SpawnLoop();
  int spawned_ = 0;
};

}  // namespace fw
