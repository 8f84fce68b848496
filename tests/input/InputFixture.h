// A headless world with its input system, stepped one frame at a time.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace fw::test {

class InputFixture : public ::testing::Test {
 protected:
  World world{WorldOptions{.name = "input-test"}};
  InputSystem& in = world.system<InputSystem>();

  void frame() { world.step(1.0 / 60); }
  const Touch* finger(int id) const { return in.findTouch(id); }
};

}  // namespace fw::test
