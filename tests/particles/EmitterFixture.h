// A world stepped at a fixed 0.1 s, with emitters built from content text the
// way templates carry them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/ParticleSystem.h"

namespace fw {

class EmitterFixture : public ::testing::Test {
 protected:
  explicit EmitterFixture(uint64_t seed = 7) : world(WorldOptions{.seed = seed}) {}

  // One object carrying an emitter with the given fields ("rateOverTime": 5, ...).
  SceneObject& makeObject(const std::string& fields, const std::string& name = "Fx") {
    addTemplate(name, R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "ParticleEmitter", )" +
                          fields + "}]}]}");
    return world.instantiate(name);
  }
  ParticleEmitter& make(const std::string& fields, const std::string& name = "Fx") {
    return *makeObject(fields, name).getComponent<ParticleEmitter>();
  }
  void addTemplate(const std::string& name, const std::string& text) { world.content().templateFromText(name, text); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Counts after each of n frames.
  std::vector<int> countsOver(const ParticleEmitter& e, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      world.step(kDt);
      out.push_back(e.count());
    }
    return out;
  }

  static constexpr double kDt = 0.1;
  World world;
};

}  // namespace fw
