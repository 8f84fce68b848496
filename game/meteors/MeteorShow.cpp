#include "game/meteors/MeteorShow.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace fw {

void openSky(World& world, const TemplateRef& opening) {
  SceneObject& sky = world.instantiate(opening, kSkyOpening, identityRotation());
  world.destroy(sky, kSkyOpeningLife);
}

Vec3 meteorSoundPoint(Vec3 meteor) {
  const Camera* cam = Camera::main();
  if (!cam) return meteor;
  return 0.9f * cam->transform().position() + 0.1f * meteor;
}

void burstMeteor(Component& meteor, const Ref<SceneObject>& objek, const Ref<SceneObject>& spawnpoint,
                 const TemplateRef& effect, const Asset<AudioClip>& sound) {
  World& world = meteor.world();
  objek->setActive(true);
  const Vec3 here = meteor.transform().position();
  world.instantiate(effect, here, identityRotation());
  objek->transform().setPosition(spawnpoint->transform().position());
  playClipAtPoint(sound, meteorSoundPoint(here), kMeteorVolume);
  world.destroy(meteor.object());
}

}  // namespace fw
