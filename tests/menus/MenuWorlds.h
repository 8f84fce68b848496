// Test helper: games that start in the real "MainMenu" scene, side by side
// on the in-memory network with a room server in the process, driven through
// the menu's own buttons and fields.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "packages/ads/Ads.h"
#include "packages/loading/LoadingScreen.h"
#include "service/engine/NetworkingService.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

namespace fw::testing {

// Buttons pressed in the input phase of a frame, where a finger's click
// lands: a scene load a handler asks for then waits for the end of the frame,
// as it does in play.
inline std::map<const World*, std::vector<std::string>>& pendingPresses() {
  static std::map<const World*, std::vector<std::string>> presses;
  static const bool installed = [] {
    UiSystem::addInputSource([](World& world, UiSystem&) {
      const auto it = presses.find(&world);
      if (it == presses.end()) return;
      const std::vector<std::string> names = std::move(it->second);
      presses.erase(it);
      for (const std::string& name : names) {
        SceneObject* o = world.findByName(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        EXPECT_NE(b, nullptr) << "no active button \"" << name << "\" in " << world.sceneName();
        if (b) b->press();
      }
    });
    return true;
  }();
  (void)installed;
  return presses;
}

class MenuWorlds : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;

  struct Game {
    std::vector<EventTrace::Fields> trace;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> logs;

    NetworkingService& net() { return NetworkingService::of(*world); }
    SceneObject& object(const std::string& name) {
      SceneObject* o = world->findByName(name);
      if (!o) throw std::runtime_error("no active object \"" + name + "\" in " + world->sceneName());
      return *o;
    }
    bool shown(const std::string& name) { return world->findByName(name) != nullptr; }
    // Clicks a button as a finger would, in a frame of this game alone (the
    // network's clock stays where it is): its bound calls, then its listeners.
    void press(const std::string& button) {
      pendingPresses()[world.get()].push_back(button);
      world->step(kFrame);
    }
    void type(const std::string& field, const std::string& text) {
      World::Scope scope(*world);
      object(field).getComponent<InputField>()->setText(text);
    }
    std::string text(const std::string& name) {
      const Text* label = object(name).getComponent<Text>();
      return label ? label->text() : std::string("(no label)");
    }
    int interstitials() { return Ads::of(*world).interstitialRequests(); }
    int serviceEvents(const std::string& event) const {
      int n = 0;
      for (const auto& l : trace) n += l["ev"] == "service" && l["event"] == event;
      return n;
    }
    std::string problems() const {
      std::string all;
      for (const LogLine& l : logs->lines())
        if (l.level != LogLevel::Info) all += l.text + "\n";
      return all;
    }
  };

 protected:
  MenuWorlds() : network_(0.02), connector_(network_) {
    transport_ = network_.listen("server");
    server_ = std::make_unique<service::RoomServer>(*transport_, service::ServerConfig{});
  }
  ~MenuWorlds() override {
    games_.clear();
    server_.reset();
  }

  Game& newGame(const std::string& name, const std::string& scene = "MainMenu") {
    auto game = std::make_unique<Game>();
    game->world = std::make_unique<World>(WorldOptions{.headless = true, .name = name});
    World::Scope scope(*game->world);
    game->world->log().setStderrEnabled(false);
    game->logs = std::make_unique<LogCapture>(game->world->log());
    Game* g = game.get();
    game->world->trace().addListener([g](const EventTrace::Fields& line) { g->trace.push_back(line); });
    game->net().configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    if (!scene.empty()) game->world->loadScene(scene);
    games_.push_back(std::move(game));
    return *games_.back();
  }

  // Steps every game; then, unless waitForLoads_ is off, on until no game
  // has a loading screen up: a load takes as many frames as its slices of
  // work need on this machine (many more under the sanitizers).
  void step(double seconds) {
    const int frames = std::max(1, static_cast<int>(seconds / kFrame + 0.5));
    for (int i = 0; i < frames; ++i) frame();
    for (int i = 0; waitForLoads_ && loading() && i < 3000; ++i) frame();
  }
  bool loading() const {
    for (const auto& game : games_)
      if (const LoadingProgress* p = game->world->findFirst<LoadingProgress>(); p && p->running()) return true;
    return false;
  }
  void frame() {
    network_.advance(kFrame);
    if (server_) server_->update(network_.now());
    for (auto& game : games_) game->world->step(kFrame);
  }
  bool waitForLoads_ = true;

  // Online through the menu: the online button, then the name panel's OK.
  Game& inLobby(const std::string& name) {
    Game& g = newGame(name);
    g.press("PlayOnline");
    step(0.3);
    EXPECT_TRUE(g.shown("NamePanel")) << name << " never reached the lobby";
    g.type("NameField", name);
    g.press("NameOk");
    step(0.1);
    return g;
  }

  service::MemoryNetwork network_;
  service::MemoryConnector connector_;
  std::unique_ptr<service::ServerTransport> transport_;
  std::unique_ptr<service::RoomServer> server_;
  std::vector<std::unique_ptr<Game>> games_;
};

}  // namespace fw::testing
