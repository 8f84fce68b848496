// Two or three game worlds in one room on the in-memory network (one-way
// delay kDelay), stepped together frame by frame, with a content folder of
// their own that each test fills with the templates it needs.
#pragma once

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Tags the effect and item copies a test counts.
class Marker : public Component {};

class PeersFixture : public ::testing::Test {
 protected:
  static constexpr double kDelay = 0.05;
  static constexpr double kFrame = 0.01;

  PeersFixture() : network_(kDelay), connector_(network_) {
    root_ = std::filesystem::temp_directory_path() / ("fw-stages-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    for (const char* d : {"templates", "scenes", "resources", "project"})
      std::filesystem::create_directories(root_ / d);
    write("project/tags_and_layers.json", R"({"tags": ["tebakanbakar", "Terrain"], "layers": {}})");
    write("scenes/Kota.json", R"({"objects": []})");
    transport_ = network_.listen("server");
    server_ = std::make_unique<service::RoomServer>(*transport_, service::ServerConfig{});
  }
  ~PeersFixture() override {
    peers_.clear();
    std::filesystem::remove_all(root_);
  }

  void write(const std::string& relative, const std::string& text) { std::ofstream(root_ / relative) << text; }
  void writeTemplate(const std::string& name, const std::string& objectJson) {
    write("templates/" + name + ".json", R"({"objects": [)" + objectJson + "]}");
  }

  struct Peer {
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> logs;
    NetworkingService& net() { return NetworkingService::of(*world); }
    // The error lines logged so far, one a line.
    std::string errors() const {
      std::string out;
      for (const LogLine& l : logs->lines())
        if (l.level == LogLevel::Error) out += l.text + "\n";
      return out;
    }
    // Active objects of that name that carry a Marker and are not on their way out.
    int count(const std::string& name) const {
      int n = 0;
      for (Marker* m : world->findAll<Marker>()) n += m->object().name() == name && !m->object().destroyRequested();
      return n;
    }
  };

  Peer& join(const std::string& nick) {
    auto peer = std::make_unique<Peer>();
    WorldOptions options;
    options.contentRoot = root_;
    options.name = nick;
    options.headless = true;
    peer->world = std::make_unique<World>(options);
    World::Scope scope(*peer->world);
    peer->world->log().setStderrEnabled(false);
    peer->logs = std::make_unique<LogCapture>(peer->world->log());
    peer->world->loadScene("Kota");
    peer->net().configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    peer->net().setNickName(nick);
    peers_.push_back(std::move(peer));
    Peer& p = *peers_.back();
    p.net().connectUsingSettings();
    step(0.3);
    peers_.size() == 1 ? p.net().createRoom("r") : p.net().joinRoom("r");
    step(0.3);
    EXPECT_TRUE(p.net().inRoom()) << nick;
    return p;
  }

  void step(double seconds) {
    const int frames = std::max(1, static_cast<int>(seconds / kFrame + 0.5));
    for (int i = 0; i < frames; ++i) {
      network_.advance(kFrame);
      server_->update(network_.now());
      for (auto& peer : peers_) peer->world->step(kFrame);
    }
  }

  SceneObject* spawn(Peer& owner, const std::string& templateName, Vec3 at = {0, 0, 0}) {
    World::Scope scope(*owner.world);
    return owner.net().instantiate(templateName, at, identityRotation());
  }

  // The flame of a lighter in one world: the object whose particles light fuses.
  SceneObject& flame(Peer& p) {
    World::Scope scope(*p.world);
    SceneObject& o = p.world->createObject("Flame");
    o.setTag("tebakanbakar");
    return o;
  }

  std::filesystem::path root_;
  service::MemoryNetwork network_;
  service::MemoryConnector connector_;
  std::unique_ptr<service::ServerTransport> transport_;
  std::unique_ptr<service::RoomServer> server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace fw
