// A world with the game's content for the touch-input tests, and helpers to
// make HUD objects from template text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"

namespace fw {

class InputWorld : public ::testing::Test {
 protected:
  InputWorld() : world(std::make_unique<World>(WorldOptions{.name = "peer"})), scope(*world) {}

  // Instantiates a one-object template made from `json`.
  SceneObject& make(const std::string& name, const std::string& json) {
    world->content().templateFromText(name, json);
    return world->instantiate(name);
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }

  std::unique_ptr<World> world;
  World::Scope scope;
};

}  // namespace fw
