// One offline world with a floor, the buttons "Jump", "Aim" and "Crouch", a
// movement joystick whose deflection the test sets, and the game's Player
// template spawned through the networking service's local room.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterMover.h"
#include "game/input/bl_JoystickBase.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_TouchPad.h"
#include "game/player/Controller.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class PlayerWorld : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // The log, trace and content calls in the body go through world, so it is built in the
  // initializer list together with its scope. Capture and listener go in before the first object
  // is made, so setup output is recorded too.
  PlayerWorld() : world(std::make_unique<World>(WorldOptions{.headless = true, .name = "player"})), scope(*world) {
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    // Only trace lines whose "ev" is "sound" are kept, in the order they were written; pitches()
    // filters this list later.
    world->trace().addListener([this](const EventTrace::Fields& line) {
      if (line.value("ev", "") == "sound") soundLines.push_back(line);
    });
    // The collider is 1 high and centred at y = -0.5, so its top, the ground, lies at y = 0.
    make("TestFloor", R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]}]})");
    // The templates get distinct names such as "ButtonJump", but the object inside is called
    // "Button" in all three, so button() searches by ButtonName instead of by object name.
    for (const std::string b : {"Jump", "Aim", "Crouch"})
      make("Button" + b, R"({"objects": [{"name": "Button", "components": [
          {"type": "bl_MobileButton", "ButtonName": ")" +
                             b + R"("}]}]})");
    stickObject = &make("TestStick", R"({"objects": [{"name": "Stick", "components": [{"type": "bl_JoystickBase"},
        {"type": "bl_MovementJoystick", "sourceJoystick": {"object": "Stick"}}]}]})");
    // Offline mode is switched on before the room is created, so the room is a local one. The
    // frame after it runs before any test body.
    net().setOfflineMode(true);
    net().createRoom("local");
    frames(1);
  }

  NetworkingService& net() { return NetworkingService::of(*world); }
  // Registers the JSON under the given name, then instantiates it. A test may call this again with
  // the same name and different JSON.
  SceneObject& make(const std::string& name, const std::string& json) {
    world->content().templateFromText(name, json);
    return world->instantiate(name);
  }
  // Remembers the new object in player, which controller(), mover(), animator() and head() read,
  // so these follow the latest spawn and need one first.
  SceneObject& spawn(Vec3 at = Vec3(0, 0.9, 0)) {
    SceneObject* p = net().instantiate("Player", at, Quat(1, 0, 0, 0));
    EXPECT_NE(p, nullptr);
    player = p;
    return *p;
  }
  // Spawns and lets the player settle on the floor.
  Controller& settled() {
    spawn();
    // 30 frames of 1/60 s are half a second of world time.
    frames(30);
    return controller();
  }
  Controller& controller() { return *player->getComponent<Controller>(); }
  CharacterMover& mover() { return *player->getComponent<CharacterMover>(); }
  Animator& animator() { return *player->transform().find("Body")->object().getComponent<Animator>(); }
  SceneObject& head() { return player->transform().find("Head")->object(); }

  bl_MobileButton& button(const std::string& name) {
    for (bl_MobileButton* b : world->findAll<bl_MobileButton>())
      if (b->ButtonName == name) return *b;
    // A reference cannot stand for "not found", so a wrong name throws, which GoogleTest reports
    // as a failure of the running test.
    throw std::runtime_error("no button " + name);
  }
  void stick(float x, float z) { stickObject->getComponent<bl_JoystickBase>()->inputVector = Vec3(x, 0, z); }
  // The look pad's reading for the next frame (already smoothed when dt × 10 ≥ 1).
  void look(Vec2 input) {
    TouchPadState& s = bl_TouchPad::state();
    // The reading is stamped with the number of the coming frame, so call this just before the
    // step that should see it. At kFrame, dt × 10 is about 0.17; a step of 0.1 s reaches 1.
    s.lastFrame = world->time().frameCount() + 1;
    s.input = input;
  }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  // Sounds started so far whose clip name holds `clip`.
  std::vector<float> pitches(const std::string& clip) const {
    std::vector<float> out;
    // The clip is matched as a substring and a line without a pitch gives 0, so the size of the
    // result is the number of matching sounds.
    for (const auto& line : soundLines)
      if (line.value("clip", "").find(clip) != std::string::npos) out.push_back(line.value("pitch", 0.0f));
    return out;
  }

  std::unique_ptr<World> world;
  // Members are destroyed in reverse order, so logs and scope, both built from the world, go
  // before it does.
  World::Scope scope;
  std::unique_ptr<LogCapture> logs;
  // Stays null until spawn() runs; objects made by other means, such as a SpawnPlayers component,
  // do not set it.
  SceneObject* player = nullptr;
  SceneObject* stickObject = nullptr;
  std::vector<EventTrace::Fields> soundLines;
};

}  // namespace fw
