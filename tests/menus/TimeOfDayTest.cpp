// The settings menu's time of day in the real game scenes: dusk and day
// change the sky, the sun and the scene's lamps, night gives the scene back
// as it was made, and the stored choice (a bad one counts as night) is what
// the next start shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/ui/Text.h"
#include "game/modes/TimeOfDay.h"
#include "game/net/OfflinePlay.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

struct Look {
  Color zenith;
  float stars = 0, sun = 0, lamp = 0;
  bool operator==(const Look& o) const {
    return zenith.r == o.zenith.r && zenith.g == o.zenith.g && zenith.b == o.zenith.b && stars == o.stars &&
           sun == o.sun && lamp == o.lamp;
  }
};

class TimesOfDay : public ::testing::TestWithParam<const char*> {
 protected:
  TimesOfDay() : data_(fs::temp_directory_path() / ("fw-tod-" + std::to_string(::getpid()))) {
    fs::remove_all(data_);
  }
  ~TimesOfDay() override { fs::remove_all(data_); }

  // A game scene started offline with the stored settings in data_.
  std::unique_ptr<World> start() {
    auto w = std::make_unique<World>(WorldOptions{.settings = std::make_shared<SettingsStore>(data_)});
    World::Scope scope(*w);
    w->log().setStderrEnabled(false);
    startOfflineRoom(*w);
    w->loadScene(GetParam());
    w->step(1.0 / 60);
    w->step(1.0 / 60);
    return w;
  }
  static Look look(World& w) {
    Look l;
    l.zenith = w.findFirst<RenderEnvironment>()->skyZenith;
    l.stars = w.findFirst<RenderEnvironment>()->starBrightness;
    l.sun = w.findFirst<DirectionalLight>()->intensity;
    float lamps = 0;
    for (PointLight* p : w.findAll<PointLight>()) lamps += p->intensity;
    l.lamp = lamps;
    return l;
  }

  fs::path data_;
};

TEST_P(TimesOfDay, DuskAndDayChangeTheSceneAndNightGivesItBack) {
  auto w = start();
  World::Scope scope(*w);
  TimeOfDay* tod = w->findFirst<TimeOfDay>();
  ASSERT_NE(tod, nullptr);
  EXPECT_EQ(tod->kind(), TimeOfDay::Night);
  EXPECT_EQ(tod->label->text(), "Time of day: Night");
  const Look night = look(*w);
  ASSERT_GT(night.lamp, 0) << "the scene has lamps";

  tod->Next();
  const Look dusk = look(*w);
  EXPECT_EQ(tod->label->text(), "Time of day: Dusk");
  EXPECT_GT(dusk.zenith.b, night.zenith.b);
  EXPECT_LT(dusk.stars, night.stars);
  tod->Next();
  const Look day = look(*w);
  EXPECT_EQ(tod->label->text(), "Time of day: Day");
  EXPECT_GT(day.zenith.b, dusk.zenith.b) << "a blue sky";
  EXPECT_EQ(day.stars, 0);
  EXPECT_GT(day.sun, night.sun);
  EXPECT_LT(day.lamp, night.lamp * 0.5f) << "lamps all but out";
  EXPECT_EQ(w->settings().getInt(TimeOfDay::kSetting), TimeOfDay::Day);

  tod->Next();
  EXPECT_EQ(look(*w), night) << "night is the scene as it was made";
}

TEST_P(TimesOfDay, TheStoredChoiceIsWhatTheNextStartShowsAndABadOneIsNight) {
  Look night, day;
  {
    auto w = start();
    World::Scope scope(*w);
    night = look(*w);
    w->findFirst<TimeOfDay>()->set(TimeOfDay::Day);
    day = look(*w);
  }
  {
    auto w = start();
    World::Scope scope(*w);
    EXPECT_EQ(w->findFirst<TimeOfDay>()->kind(), TimeOfDay::Day);
    EXPECT_EQ(look(*w), day);
    w->settings().setInt(TimeOfDay::kSetting, 7);
  }
  auto w = start();
  World::Scope scope(*w);
  EXPECT_EQ(w->findFirst<TimeOfDay>()->kind(), TimeOfDay::Night);
  EXPECT_EQ(look(*w), night);
}

INSTANTIATE_TEST_SUITE_P(GameScenes, TimesOfDay, ::testing::Values("SampleScene", "Kota"));

}  // namespace
}  // namespace fw
