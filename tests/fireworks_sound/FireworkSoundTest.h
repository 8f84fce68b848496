// A world with a player and firework effects whose particle counts the tests set by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw::test {

struct HeardSound {
  uint64_t frame;
  double time;
  std::string clip;
};

class FireworkWorld : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.01;

  FireworkWorld() : world(std::make_unique<World>()) {
    player = &world->createObject("Player");
    player->setTag("Player");
    player->addComponent<AudioListener>();
    world->trace().addListener([this](const EventTrace::Fields& line) {
      if (line["ev"] == "sound")
        heard.push_back({line["frame"].get<uint64_t>(), line["t"].get<double>(), line["clip"].get<std::string>()});
    });
  }

  // An effect of sound component T whose particles live `lifetime` seconds
  // and are only born through burst().
  template <class T>
  T& effect(Vec3 position, float lifetime = 0.3f) {
    SceneObject& o = world->createObject("Effect");
    o.transform().setPosition(position);
    ParticleEmitter& e = o.addComponent<ParticleEmitter>();
    e.looping = false;
    e.playOnCreation = false;
    e.rateOverTime = 0;
    e.startLifetime = MinMaxFloat(lifetime);
    e.startSpeed = MinMaxFloat(0);
    return o.addComponent<T>();
  }

  void run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
  }
  // One frame; returns its time.
  double frame() {
    world->step(kDt);
    return world->time().time();
  }

  std::unique_ptr<World> world;
  SceneObject* player = nullptr;
  std::vector<HeardSound> heard;
  Asset<AudioClip> born = tone(0.05, 0.5f, 440, 48000, 1, "born");
  Asset<AudioClip> die = tone(0.05, 0.5f, 660, 48000, 1, "die");
};

}  // namespace fw::test
