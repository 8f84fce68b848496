// soundcheck: plays a short fireworks show headless into a capture file, so
// the game's sounds and the audio layer can be heard and measured together.
//
//   soundcheck OUT.wav [TRACE.jsonl]
//
// The listener stands at the origin; fireworks go off at 3 to 150 m, each
// sound held back by its travel time (distance / 343 s) and shaped by the
// fireworks' rolloff curve, like the game does.

#include <cstdio>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "packages/soundplayer/SoundPlayer.h"

namespace fw {

// Runs the show's timed cues.
class Show : public Component {
 public:
  Routine Run();

 private:
  Asset<AudioClip> clip(const std::string& name) { return world().content().asset<AudioClip>("sounds/" + name); }
  // A firework sound at `at`, heard after its travel time.
  Routine Burst(std::string name, Vec3 at, int count);
  Routine PlayAfter(SoundHandle sound, double wait) {
    co_await waitSeconds(wait);
    sound.play();
  }
  SoundHandle prepare(const std::string& name, Vec3 at, bool loop = false);
};
FW_REGISTER_TYPE(Show);

SoundHandle Show::prepare(const std::string& name, Vec3 at, bool loop) {
  SceneObject& emitter = world().createObject(name);
  emitter.transform().setPosition(at);
  SoundPlayer& sounds = world().system<SoundPlayer>();
  SoundHandle h =
      sounds.sound(sounds.prepareSound(clip(name), world().random().range(0.8f, 1.2f), loop, &emitter.transform()));
  AnimationCurve curve({{20, 1}, {77.5f, 0.35f}, {250, 0}});
  curve.smoothTangents(1, 0.025f);
  h.setVolume(1).setMin3DDistance(20).setMax3DDistance(250).setSpatialBlend(1).setSpread(60).setDopplerLevel(0);
  h.setPitch(world().random().range(0.8f, 1.2f)).setRolloffMode(AudioRolloffMode::Custom).setCustomRolloffCurve(curve);
  return h;
}

Routine Show::Burst(std::string name, Vec3 at, int count) {
  const double delay = glm::length(at) / 343.0;
  for (int i = 0; i < count; ++i) {
    SoundHandle h = prepare(name, at);
    startRoutine(PlayAfter(h, delay));
    co_await waitSeconds(0.05);
  }
}

Routine Show::Run() {
  SoundPlayer& sounds = world().system<SoundPlayer>();
  sounds.setIgnoreDuplicateSounds(false);
  AudioSource& hands = *getComponent<AudioSource>();

  co_await waitSeconds(0.2);
  hands.playOneShot(clip("lighter_click.wav"));
  co_await waitSeconds(0.15);
  hands.playOneShot(clip("lighter_flame.ogg"), 0.7f);
  co_await waitSeconds(0.4);
  SoundHandle fuse = prepare("fuse_hiss.ogg", {1, 0, 3}, true);
  fuse.play();
  co_await waitSeconds(1.5);
  fuse.stop();
  startRoutine(Burst("firecracker_bang_1.ogg", {2, 0, 10}, 1));
  co_await waitSeconds(0.7);
  startRoutine(Burst("firecracker_bang_3.ogg", {-40, 0, 45}, 4));
  co_await waitSeconds(1.0);
  SoundHandle whistle = prepare("rocket_whistle.ogg", {0, 15, 20});
  whistle.play();
  co_await waitSeconds(1.8);
  startRoutine(Burst("rocket_burst.ogg", {30, 120, 80}, 1));
  startRoutine(Burst("crackle_burst_1.ogg", {30, 120, 80}, 1));
  co_await waitSeconds(3.0);
  for (int i = 0; i < 4; ++i) {
    hands.pitch = world().random().range(0.9f, 1.1f);
    hands.playOneShot(clip("footstep_grass_" + std::to_string(i + 1) + ".wav"));
    co_await waitSeconds(0.45);
  }
  hands.playOneShot(clip("jump.wav"));
  co_await waitSeconds(0.55);
  hands.playOneShot(clip("land.wav"));
  co_await waitSeconds(0.8);
  // The meteor: played near the listener, loud wherever the player stands.
  const Vec3 meteor{0, 200, 150};
  world().system<AudioSystem>().playClipAtPoint(clip("meteor_burst.ogg"), 0.1f * meteor, 10);
  co_await waitSeconds(4.0);
  hands.pitch = 1;
  hands.playOneShot(clip("gun_shot_pistol.ogg"));
  co_await waitSeconds(0.5);
  hands.playOneShot(clip("gun_shot_rifle.ogg"));
  co_await waitSeconds(0.9);
  hands.playOneShot(clip("reload.wav"));
  co_await waitSeconds(1.0);
  world().system<AudioSystem>().playClipAtPoint(clip("impact_metal.wav"), {3, 0, 12});
  co_await waitSeconds(0.4);
  hands.playOneShot(clip("ui_click.wav"));
}

}  // namespace fw

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: soundcheck OUT.wav [TRACE.jsonl]\n");
    return 2;
  }
  fw::World world({.launch = {{"audio-capture", argv[1]}}});
  if (argc > 2) {
    std::string error;
    if (!world.trace().open(argv[2], error)) {
      std::fprintf(stderr, "soundcheck: %s\n", error.c_str());
      return 1;
    }
  }
  fw::SceneObject& player = world.createObject("Player");
  player.addComponent<fw::AudioListener>();
  player.addComponent<fw::AudioSource>();
  auto& show = player.addComponent<fw::Show>();
  show.startRoutine(show.Run());
  for (int i = 0; i < 60 * 21; ++i) world.step(1.0 / 60);
  std::printf("soundcheck: %.1f s of game into %s (%s backend)\n", world.time().time(), argv[1],
              world.system<fw::AudioSystem>().backendName());
  return 0;
}
