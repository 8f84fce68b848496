// A shop button's countdown: what its label and overlay show, step by step,
// for a fresh count, a finished one, a count changed while it runs and a
// second press while it runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/meteors/DelayToko.h"

namespace fw {
namespace {

constexpr double kFrame = 0.05;

struct Button {
  std::unique_ptr<World> world;
  DelayToko* toko = nullptr;
  CanvasGroup* overlay = nullptr;
  CanvasGroup* call = nullptr;
  Text* label = nullptr;

  explicit Button(int count, float delay = 1) {
    WorldOptions options;
    options.headless = true;
    world = std::make_unique<World>(options);
    World::Scope s(*world);
    SceneObject& o = world->createObject("Tombol");
    overlay = &world->createObject("Hitung").addComponent<CanvasGroup>();
    overlay->hide();
    call = &world->createObject("Tiba").addComponent<CanvasGroup>();
    call->hide();
    label = &world->createObject("Angka").addComponent<Text>();
    toko = &o.addComponent<DelayToko>();
    toko->objectToActivate = overlay;
    toko->objectToActivateCall = call;
    toko->countDownDisplay = label;
    toko->delay = delay;
    toko->CountDownTime = count;
    world->step(kFrame);
  }
  void press() {
    World::Scope s(*world);
    toko->MulaiDelay();
  }
  // Steps until the game time has moved on by `seconds`.
  void wait(double seconds) {
    World::Scope s(*world);
    for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) world->step(kFrame);
  }
  // What a player sees: the number while the overlay is shown, "" when hidden.
  std::string shows() const { return overlay->isShown() ? label->text() : ""; }
};

TEST(Countdown, ShowsEachStepForOneDelayThenHidesAndIsUsedUp) {
  struct Case {
    int count;
    std::vector<std::string> seen;  // at 0.5, 1.5, 2.5 ... seconds after the press
  };
  for (const Case& c :
       std::vector<Case>{{3, {"3", "2", "1", "", ""}}, {1, {"1", "", ""}}, {0, {"", ""}}, {-2, {"", ""}}}) {
    SCOPED_TRACE(c.count);
    Button b(c.count);
    b.press();
    b.wait(0.5);
    for (const std::string& expected : c.seen) {
      EXPECT_EQ(b.shows(), expected);
      b.wait(1);
    }
    EXPECT_EQ(b.toko->CountDownTime, std::min(c.count, 0));
    EXPECT_FALSE(b.overlay->isShown());
  }
}

TEST(Countdown, APressAfterTheCountHasRunOutOnlyHidesTheOverlay) {
  Button b(2);
  b.press();
  b.wait(2.5);
  ASSERT_EQ(b.toko->CountDownTime, 0);
  b.overlay->show();  // left shown by something else
  b.press();
  EXPECT_EQ(b.shows(), "") << "hidden at once, in the press";
  b.wait(1);
  EXPECT_EQ(b.shows(), "");
  EXPECT_EQ(b.toko->CountDownTime, 0);
}

TEST(Countdown, ACountSetWhileRunningTakesOverAfterTheCurrentStep) {
  // The reward sets 3 while a button counts down from 30.
  Button b(30);
  b.press();
  b.wait(0.5);
  b.toko->CountDownTime = 3;
  EXPECT_EQ(b.shows(), "30") << "the label stays until the step ends";
  b.wait(1);
  EXPECT_EQ(b.shows(), "2");
  b.wait(1);
  EXPECT_EQ(b.shows(), "1");
  b.wait(1);
  EXPECT_EQ(b.shows(), "");

  // A finished button gets a full countdown of three on its next press.
  b.toko->CountDownTime = 3;
  b.press();
  b.wait(0.5);
  EXPECT_EQ(b.shows(), "3");
}

TEST(Countdown, ASecondPressWhileCountingCountsTheSameNumberDownTwiceAsFast) {
  Button b(6);
  b.press();
  b.wait(0.5);
  b.press();
  EXPECT_EQ(b.shows(), "6");
  b.wait(1.1);  // both routines step once
  EXPECT_EQ(b.toko->CountDownTime, 4);
  b.wait(2);
  EXPECT_EQ(b.toko->CountDownTime, 0);
  b.wait(1);
  EXPECT_EQ(b.shows(), "");
}

TEST(Countdown, TheSecondCanvasGroupStaysShownOnceShown) {
  Button b(0);
  World::Scope s(*b.world);
  b.toko->ShowCanvasCall();
  b.toko->ShowCanvasCall();
  b.wait(1);
  EXPECT_TRUE(b.call->isShown());
}

}  // namespace
}  // namespace fw
