/*
 * The push-messaging and analytics kit, kept on our own services: one per
 * world (a World system).
 *
 *   Messaging& kit = Messaging::of(world);
 *   kit.subscribeTokens([](const std::string& token) { ... });
 *   kit.subscribeMessages([](const PushMessage& m) { ... m.from, m.text ... });
 *   kit.checkDependencies([&](DependencyStatus s) { kit.setAnalyticsCollectionEnabled(true); });
 *   kit.logEvent("scene_loaded", {{"scene", "Kota"}});
 *
 * The token is this installation's identity: made once from random bits and
 * kept in the stored settings ("messagingToken"); subscribers get it when the
 * dependency check has found the kit able to work. Messages are what the
 * game is given to show (deliver()); handlers run on the main thread in the
 * frame's service phase, never inside deliver(), and each message handed to
 * them is traced as a "message" event.
 *
 * Analytics: events are appended as JSON lines ({"event", "t", params...}) to
 * analytics.jsonl in the stored settings' folder, only while collection is on
 * and the player's consent answer allows it. Until an answer is given
 * (setAnalyticsConsent) nothing is collected. A world whose stored settings
 * live in memory keeps the lines in memory (collected()).
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace fw {

class World;

enum class DependencyStatus { Available, UnavailableStorage };
const char* dependencyStatusName(DependencyStatus status);

struct PushMessage {
  std::string from;
  std::string text;
};

class Messaging : public WorldSystem {
 public:
  static constexpr const char* kTokenKey = "messagingToken";
  static constexpr const char* kAnalyticsFile = "analytics.jsonl";

  explicit Messaging(World& world);
  static Messaging& of(World& world);

  using Subscription = uint64_t;
  Subscription subscribeTokens(std::function<void(const std::string&)> handler);
  Subscription subscribeMessages(std::function<void(const PushMessage&)> handler);
  void unsubscribe(Subscription id);

  // Finds out whether the kit can work; `done` runs in a later frame's
  // service phase with the answer, and token subscribers then get the token
  // when it is Available.
  void checkDependencies(std::function<void(DependencyStatus)> done);

  // The token, made and stored on first use.
  std::string token();

  // A message for the game; handed to subscribers in the next service phase.
  void deliver(PushMessage message);

  void setAnalyticsCollectionEnabled(bool on) { collecting_ = on; }
  bool analyticsCollectionEnabled() const { return collecting_; }
  void setAnalyticsConsent(bool allowed) { consent_ = allowed; }
  std::optional<bool> analyticsConsent() const { return consent_; }
  // Whether an event logged now is kept.
  bool collects() const { return collecting_ && consent_.value_or(false); }
  // Appends the event when collects(); the values are written as strings.
  void logEvent(const std::string& name, const std::map<std::string, std::string>& params = {});
  // The lines kept in memory (a world without a settings folder).
  const std::vector<std::string>& collected() const { return memoryLines_; }

  void dispatch(World& world) override;
  // Logs "scene_loaded" with the scene's name.
  void sceneLoaded(World& world) override;

 private:
  template <class H>
  struct Handler {
    Subscription id;
    H fn;
  };

  DependencyStatus probe() const;

  World& world_;
  Subscription nextId_ = 1;
  std::vector<Handler<std::function<void(const std::string&)>>> tokenHandlers_;
  std::vector<Handler<std::function<void(const PushMessage&)>>> messageHandlers_;
  std::vector<std::function<void(DependencyStatus)>> checks_;
  std::vector<PushMessage> inbox_;
  bool collecting_ = false;
  std::optional<bool> consent_;
  std::vector<std::string> memoryLines_;
  bool warnedUnwritable_ = false;
};

}  // namespace fw
