// Two or three worlds in one room on the in-memory network (one-way delay
// kDelay), stepped in turn, each with the game's content plus the small
// templates a test adds to every peer, and the touch buttons "Equip", "Gas"
// and "Fire" to press.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "game/input/bl_MobileButton.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

namespace fw {

// By name, or "Name/Child/..." below the first object of that name.
inline SceneObject* findPath(const World& world, const std::string& path) {
  const auto slash = path.find('/');
  SceneObject* root = world.findByName(path.substr(0, slash));
  if (!root || slash == std::string::npos) return root;
  Transform* t = root->transform().find(path.substr(slash + 1));
  return t ? &t->object() : nullptr;
}

// Counts itself: put on effect templates to count the copies a peer made.
class EffectMarker : public Component {
 public:
  static void describe(TypeBuilder<EffectMarker>&) {}
};

class FireworkPeers : public ::testing::Test {
 protected:
  static constexpr double kDelay = 0.05;
  static constexpr double kFrame = 0.01;

  struct Peer {
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> logs;
    // Game seconds per real second: below 1, a slow device whose clock falls
    // behind the others'.
    double clockRate = 1.0;
    NetworkingService& net() { return NetworkingService::of(*world); }
    bl_MobileButton* button(const std::string& name) {
      for (bl_MobileButton* b : world->findAll<bl_MobileButton>())
        if (b->ButtonName == name) return b;
      return nullptr;
    }
    // A press: down now; the release comes with `release`.
    void press(const std::string& name) {
      World::Scope s(*world);
      button(name)->pointerDown(1);
    }
    void release(const std::string& name) {
      World::Scope s(*world);
      button(name)->pointerUp(1);
    }
    int effects() const { return int(world->findAll<EffectMarker>().size()); }
    SceneObject* find(const std::string& path) const { return findPath(*world, path); }
    int errors() const { return lines(LogLevel::Error); }
    int warnings() const { return lines(LogLevel::Warning); }
    int lines(LogLevel level) const {
      int n = 0;
      for (const auto& line : logs->lines()) n += line.level == level;
      return n;
    }
  };

  FireworkPeers() : network_(kDelay), connector_(network_) {
    transport_ = network_.listen("server");
    server_ = std::make_unique<service::RoomServer>(*transport_, service::ServerConfig{});
  }
  ~FireworkPeers() override { peers_.clear(); }

  // Called for every new peer before it connects.
  virtual void setUpPeer(Peer&) {}

  // A template every peer knows (call before the peers are made).
  void addTemplate(const std::string& name, const std::string& json) { templates_.emplace_back(name, json); }

  Peer& addPeer(const std::string& nick, bool create) {
    auto peer = std::make_unique<Peer>();
    WorldOptions options;
    options.name = nick;
    options.headless = true;
    peer->world = std::make_unique<World>(options);
    World& w = *peer->world;
    World::Scope scope(w);
    w.log().setStderrEnabled(false);
    peer->logs = std::make_unique<LogCapture>(w.log());
    for (const auto& [name, json] : templates_) w.content().templateFromText(name, json);
    for (const std::string b : {"Equip", "Gas", "Fire"}) {
      // The name must be there when the button registers, on creation.
      w.content().templateFromText("Button" + b, R"({"objects": [{"name": "Button", "components": [
          {"type": "bl_MobileButton", "ButtonName": ")" +
                                                     b + R"("}]}]})");
      w.keepAcrossSceneLoads(w.instantiate("Button" + b));
    }
    peer->net().configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    peer->net().setNickName(nick);
    peers_.push_back(std::move(peer));
    Peer& p = *peers_.back();
    setUpPeer(p);
    p.net().connectUsingSettings();
    step();
    create ? p.net().createRoom("r") : p.net().joinRoom("r");
    step();
    EXPECT_TRUE(p.net().inRoom()) << nick;
    return p;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      network_.advance(kFrame);
      server_->update(network_.now());
      for (auto& peer : peers_) peer->world->step(kFrame * peer->clockRate);
    }
  }
  void step(double seconds = 0.3) { frames(std::max(1, int(seconds / kFrame + 0.5))); }

  SceneObject* instantiate(Peer& p, const std::string& name, Vec3 at = Vec3(0), Quat r = Quat(1, 0, 0, 0)) {
    World::Scope s(*p.world);
    return p.net().instantiate(name, at, r);
  }

  service::MemoryNetwork network_;
  service::MemoryConnector connector_;
  std::unique_ptr<service::ServerTransport> transport_;
  std::unique_ptr<service::RoomServer> server_;
  std::vector<std::pair<std::string, std::string>> templates_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace fw
