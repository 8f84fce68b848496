/*
 * Tests colour and alpha fades on one image, counting frames of a sixtieth of a second. A fade
 * moves the tint from its present value to a target, and the drawn colour combines that tint with
 * the image's own colour and the opacity of its groups. The tests cover paused time, fades that
 * replace one another, a tint set by hand and objects that are switched off.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace fw::test {

namespace {
// Compares one channel at a time, so a failure shows which one is off.
void expectColor(Color a, Color b, float tol = 1e-4f) {
  EXPECT_NEAR(a.r, b.r, tol);
  EXPECT_NEAR(a.g, b.g, tol);
  EXPECT_NEAR(a.b, b.b, tol);
  EXPECT_NEAR(a.a, b.a, tol);
}
}  // namespace

class FadeTest : public UiFixture {
 protected:
  Image* img = nullptr;
  void SetUp() override { img = &image(canvas("HUD"), "Button", {0, 0}, {100, 100}); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

TEST_F(FadeTest, FadeIgnoringTheTimeScaleEndsOnTimeWhilePaused) {
  world.setTimeScale(0);
  const Color pressed{1, 0.5f, 0, 0.5f};
  img->crossFadeColor(pressed, 0.25f, true, true);
  frames(6);  // 0.1 s
  // 0.1 s of 0.25 s is 0.4 of the way: green goes from 1 to 0.8 and blue from 1 to 0.6.
  expectColor(img->tint(), lerp(Color::white(), pressed, 0.1f / 0.25f), 1e-3f);
  frames(10);  // past 0.25 s
  expectColor(img->tint(), pressed);
  EXPECT_FALSE(img->isFading());
  // The drawn colour is the designer's colour times the tint.
  img->setColor({0.5f, 1, 1, 1});
  expectColor(img->drawnColor(), {0.5f, 0.5f, 0, 0.5f});
}

TEST_F(FadeTest, FadeInGameTimeWaitsForTheClock) {
  world.setTimeScale(0);
  img->crossFadeColor(Color::black(), 0.25f, false, true);
  // Half a second of frames, twice the fade's length, must not move it while game time stands
  // still.
  frames(30);
  expectColor(img->tint(), Color::white());
  world.setTimeScale(1);
  frames(16);
  expectColor(img->tint(), Color::black());
}

TEST_F(FadeTest, AlphaOptionAndInstantFades) {
  img->crossFadeColor({0, 0, 0, 0}, 0.1f, true, false);  // colour only
  frames(10);
  // The target's alpha of 0 is left out, so the image stays opaque.
  expectColor(img->tint(), {0, 0, 0, 1});
  img->crossFadeAlpha(0.25f, 0, true);  // no duration: at once
  // Checked before a frame has run: a fade of zero length takes effect inside the call, and it
  // leaves the colour channels alone.
  expectColor(img->tint(), {0, 0, 0, 0.25f});
}

TEST_F(FadeTest, ALaterFadeReplacesARunningOneFromWhereItGot) {
  img->crossFadeColor(Color::black(), 1.0f, true, true);
  frames(30);  // half way: grey
  const Color mid = img->tint();
  EXPECT_NEAR(mid.r, 0.5f, 0.02f);
  img->crossFadeColor(Color::white(), 0.5f, true, true);
  frames(15);  // half of the new fade, starting from grey
  // From a grey of about 0.5, half of the way to white is about 0.75; a fade restarted from black
  // would give 0.5.
  EXPECT_NEAR(img->tint().r, mid.r + (1 - mid.r) * 0.5f, 0.02f);
  frames(20);
  expectColor(img->tint(), Color::white());  // the black fade never comes back
  // The black fade would have ended 60 frames after its start, and these frames run well past
  // that.
  frames(40);
  expectColor(img->tint(), Color::white());
}

TEST_F(FadeTest, SettingTheTintStopsAFadeAndGroupOpacityMultiplies) {
  img->crossFadeColor(Color::black(), 0.2f, true, true);
  img->setTint(Color::red());
  // Longer than the 0.2 s fade, which would have ended in black had it gone on.
  frames(20);
  expectColor(img->tint(), Color::red());
  // The group sits on the canvas, the image's parent, so the opacity has to be picked up from
  // above.
  auto& group = img->object().parent()->addComponent<CanvasGroup>();
  group.alpha = 0.5f;
  EXPECT_FLOAT_EQ(img->drawnColor().a, 0.5f);
}

TEST_F(FadeTest, FadesRunOnWhileTheObjectIsSwitchedOff) {
  img->crossFadeColor(Color::black(), 0.1f, true, true);
  img->object().setActive(false);
  frames(10);
  img->object().setActive(true);
  // No frame runs after switching back on, so the fade must have finished while the object was
  // off.
  expectColor(img->tint(), Color::black());
}

}  // namespace fw::test
