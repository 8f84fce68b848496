/*
 * The pool of free-standing sound sources for sounds played at a point in
 * the world (impacts, bursts): 32 copies of WorldSFXSourceTemplate,
 * registered with the scene's PoolSystem on the first frame.
 *
 *   {"type": "WorldAudioPool", "WorldSFXSourceTemplate": "WorldSFXSource"}
 *   if (AudioSource* s = WorldAudioPool::SourceAt(p)) s->playOneShot(clip);
 *
 * The instance is the one created last. Without an instance, a registry or a
 * template the calls do nothing and give null, so the sound is skipped.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class AudioSource;

class WorldAudioPool : public Component {
 public:
  static constexpr int kPoolSize = 32;

  TemplateRef WorldSFXSourceTemplate;

  static void describe(TypeBuilder<WorldAudioPool>& t) {
    t.field("WorldSFXSourceTemplate", &WorldAudioPool::WorldSFXSourceTemplate);
  }

  static WorldAudioPool* s_Instance();
  static void Init();
  static AudioSource* GetWorldSFXSource();
  // The next source, moved to p.
  static AudioSource* SourceAt(Vec3 p);

  void onCreate() override;
  void onFirstFrame() override;
};

}  // namespace fw
