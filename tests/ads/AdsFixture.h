// Test helper: a headless world with in-memory settings (kept by the test,
// so a second world can start where the first one stopped), its log and its
// "ad" trace lines, and house ads with short timings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "packages/ads/Ads.h"
#include "packages/ads/HouseAds.h"

namespace fw::testing {

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  AdsFixture() : settings_(std::make_shared<SettingsStore>()) { start(); }

  // A new run of the game over the same stored settings.
  void start() {
    logs_.reset();
    world_ = std::make_unique<World>(WorldOptions{.settings = settings_, .headless = true});
    world_->log().setStderrEnabled(false);
    logs_ = std::make_unique<LogCapture>(world_->log());
    adLines_.clear();
    world_->trace().addListener([this](const EventTrace::Fields& l) {
      if (l["ev"] == "ad") adLines_.push_back(l);
    });
    World::Scope scope(*world_);
    world_->system<UiSystem>().setScreenSize({1280, 720});
  }

  void installHouseAds(double closableAfter = 0.5, double rewardedSeconds = 1.0) {
    Ads::of(*world_).install(std::make_unique<HouseAds>(HouseAds::Timing{closableAfter, rewardedSeconds}));
  }

  void step(double seconds = kFrame) {
    const int frames = std::max(1, int(seconds / kFrame + 0.5));
    for (int i = 0; i < frames; ++i) world_->step(kFrame);
  }
  // Steps until `done` holds, at most `seconds`.
  bool stepUntil(const std::function<bool()>& done, double seconds = 5) {
    for (int i = 0; i < int(seconds / kFrame) && !done(); ++i) world_->step(kFrame);
    return done();
  }

  Ads& ads() { return Ads::of(*world_); }
  SceneObject* find(const std::string& name) { return world_->findByName(name); }
  // Clicks a button as its click handler would be called.
  void click(const std::string& name) {
    World::Scope scope(*world_);
    SceneObject* o = find(name);
    ASSERT_NE(o, nullptr) << "no active \"" << name << "\"";
    Button* b = o->getComponent<Button>();
    ASSERT_NE(b, nullptr) << name;
    b->press();
  }
  std::vector<std::string> adEvents() const {
    std::vector<std::string> out;
    for (const auto& l : adLines_)
      out.push_back(l["kind"].get<std::string>() + " " + l["what"].get<std::string>() +
                    (l.contains("reason") ? " " + l["reason"].get<std::string>() : ""));
    return out;
  }
  std::vector<std::string> logTexts(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& l : logs_->lines())
      if (l.level == level) out.push_back(l.text);
    return out;
  }

  std::shared_ptr<SettingsStore> settings_;
  std::unique_ptr<World> world_;
  std::unique_ptr<LogCapture> logs_;
  std::vector<EventTrace::Fields> adLines_;
};

}  // namespace fw::testing
