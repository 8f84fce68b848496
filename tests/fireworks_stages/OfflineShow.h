// An offline room to burn the game's own fireworks in: the game's content, a
// player to hear them, flat ground 200 m a side, and the log's warnings and
// errors in one string.
#pragma once

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "service/engine/NetworkingService.h"

namespace fw {

struct Show {
  std::unique_ptr<World> world;
  std::unique_ptr<LogCapture> logs;

  Show() {
    WorldOptions options;
    options.headless = true;
    world = std::make_unique<World>(options);
    World::Scope scope(*world);
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    world->createObject("Player").setTag("Player");
    SceneObject& ground = world->createObject("Ground");
    ground.transform().setPosition({0, -0.5, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    auto& net = NetworkingService::of(*world);
    net.setOfflineMode(true);
    net.createRoom("");
  }
  std::string errors() const {
    std::string out;
    for (const LogLine& l : logs->lines())
      if (l.level != LogLevel::Info) out += l.text + "\n";
    return out;
  }
};

}  // namespace fw
