#include "packages/messaging/Messaging.h"

#include <fstream>
#include <random>

#include "engine/core/EventTrace.h"
#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace fw {

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableStorage: return "UnavailableStorage";
  }
  return "Unknown";
}

Messaging::Messaging(World& world) : world_(world) {}

Messaging& Messaging::of(World& world) { return world.system<Messaging>(); }

Messaging::Subscription Messaging::subscribeTokens(std::function<void(const std::string&)> handler) {
  tokenHandlers_.push_back({nextId_, std::move(handler)});
  return nextId_++;
}

Messaging::Subscription Messaging::subscribeMessages(std::function<void(const PushMessage&)> handler) {
  messageHandlers_.push_back({nextId_, std::move(handler)});
  return nextId_++;
}

void Messaging::unsubscribe(Subscription id) {
  std::erase_if(tokenHandlers_, [&](const auto& h) { return h.id == id; });
  std::erase_if(messageHandlers_, [&](const auto& h) { return h.id == id; });
}

void Messaging::checkDependencies(std::function<void(DependencyStatus)> done) { checks_.push_back(std::move(done)); }

std::string Messaging::token() {
  SettingsStore& settings = world_.settings();
  std::string t = settings.getString(kTokenKey);
  if (t.size() == 32) return t;
  std::random_device rd;
  static const char* kHex = "0123456789abcdef";
  t.clear();
  for (int i = 0; i < 8; ++i) {
    const uint32_t bits = rd();
    for (int n = 0; n < 4; ++n) t += kHex[(bits >> (n * 4)) & 0xF];
  }
  settings.setString(kTokenKey, t);
  return t;
}

void Messaging::deliver(PushMessage message) { inbox_.push_back(std::move(message)); }

DependencyStatus Messaging::probe() const {
  const auto& file = world_.settings().file();
  if (file.empty()) return DependencyStatus::Available;  // kept in memory for the run
  std::error_code ec;
  const auto folder = file.parent_path();
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return DependencyStatus::UnavailableStorage;
  std::ofstream probe(folder / kAnalyticsFile, std::ios::app);
  return probe ? DependencyStatus::Available : DependencyStatus::UnavailableStorage;
}

void Messaging::logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  if (!collects()) return;
  Json line = Json::object();
  line["event"] = name;
  line["t"] = world_.time().unscaledTime();
  for (const auto& [key, value] : params) {
    if (key != "event" && key != "t") line[key] = value;
  }
  const std::string text = line.dump();
  const auto& file = world_.settings().file();
  if (file.empty()) {
    memoryLines_.push_back(text);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file.parent_path() / kAnalyticsFile, std::ios::app);
  if (out) {
    out << text << '\n';
  } else if (!warnedUnwritable_) {
    warnedUnwritable_ = true;
    world_.log().warning("analytics: cannot write " + (file.parent_path() / kAnalyticsFile).string());
  }
}

void Messaging::sceneLoaded(World& world) { logEvent("scene_loaded", {{"scene", world.sceneName()}}); }

void Messaging::dispatch(World&) {
  // Taken first: handlers may check again or deliver more (next frame).
  const auto checks = std::move(checks_);
  checks_.clear();
  for (const auto& done : checks) {
    const DependencyStatus status = probe();
    if (status == DependencyStatus::Available) {
      const std::string t = token();
      const auto handlers = tokenHandlers_;
      for (const auto& h : handlers) h.fn(t);
    }
    done(status);
  }
  const auto inbox = std::move(inbox_);
  inbox_.clear();
  for (const PushMessage& m : inbox) {
    const auto handlers = messageHandlers_;
    if (world_.trace().enabled())
      world_.trace().emit("message", {{"from", m.from}, {"text", m.text}, {"handlers", handlers.size()}});
    for (const auto& h : handlers) h.fn(m);
  }
}

}  // namespace fw
