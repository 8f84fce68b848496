#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw {
namespace {

constexpr double kDt = 1.0 / 60;

// A headless world (null backend) with a listener at the origin.
class Sources : public ::testing::Test {
 protected:
  Sources() { world.createObject("Ears").addComponent<AudioListener>(); }
  AudioSource& source(const std::string& name = "Speaker") {
    return world.createObject(name).addComponent<AudioSource>();
  }
  // Takes a duration and rounds it to whole steps: run(0.25) is 15 steps. Tolerances of 0.02 in
  // the tests are a little more than one step.
  void run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world.step(kDt);
  }

  World world;
  // Declared after `world`, so it is built once the world exists and ends before the world does.
  World::Scope scope{world};
};

TEST_F(Sources, AClipPlaysForItsLengthAndALoopGoesOn) {
  EXPECT_STREQ(world.system<AudioSystem>().backendName(), "null");
  auto& once = source("Once");
  once.clip = test::tone(0.5);
  auto& looped = source("Loop");
  looped.clip = test::tone(0.5);
  looped.loop = true;
  once.play();
  looped.play();
  EXPECT_TRUE(once.isPlaying()) << "playing from the call on";
  run(0.4);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.time(), 0.4, 0.02);
  run(0.2);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  // 0.6 s of running in a 0.5 s loop leaves the position at 0.1.
  EXPECT_NEAR(looped.time(), 0.1, 0.02) << "the loop wrapped";
  looped.stop();
  EXPECT_FALSE(looped.isPlaying());
  EXPECT_EQ(world.system<AudioSystem>().soundingSources(), 1u)
      << "the ended clip was dropped, the stopped one goes at the end of the frame";
  world.step(kDt);
  EXPECT_EQ(world.system<AudioSystem>().soundingSources(), 0u);
}

TEST_F(Sources, PitchChangesHowLongAClipLasts) {
  for (const float pitch : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    auto& s = source();
    s.clip = test::tone(1.0);
    s.pitch = pitch;
    s.play();
    // Pitch 0.5 stretches the 1 s clip to 2 s and pitch 2 shrinks it to 0.5 s. The source is
    // checked 0.05 s before and after that end, which pins the length from both sides.
    const double expected = 1.0 / pitch;
    run(expected - 0.05);
    EXPECT_TRUE(s.isPlaying());
    run(0.1);
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(Sources, TheWorldsSoundsFollowTheGameClockAndMusicDoesNot) {
  world.setTimeScale(0.25);
  auto& effect = source("Burst");
  effect.clip = test::tone(1.0);
  auto& music = source("Music");
  music.clip = test::tone(1.0);
  music.channel = AudioChannel::Music;
  effect.play();
  music.play();
  run(1.1);
  EXPECT_FALSE(music.isPlaying()) << "a second of music lasts a second";
  ASSERT_TRUE(effect.isPlaying());
  EXPECT_NEAR(effect.time(), 1.1 * 0.25, 0.02) << "a quarter of the way at a quarter speed";
  world.setTimeScale(1);
  run(0.8);
  EXPECT_FALSE(effect.isPlaying()) << "back to full speed for the rest";
}

TEST_F(Sources, PlaybackPositionCanBeSetWhilePlayingOrBeforePlay) {
  auto& s = source();
  s.clip = test::tone(2.0);
  // A position set before play() is kept and becomes the starting point, so 0.25 s later the clip
  // stands at 1.75.
  s.setTime(1.5);
  EXPECT_DOUBLE_EQ(s.time(), 1.5);
  s.play();
  run(0.25);
  EXPECT_NEAR(s.time(), 1.75, 0.02);
  s.setTime(0.5);
  EXPECT_NEAR(s.time(), 0.5, 1e-3);
  // From 0.5 this reaches 1.9, just short of the 2 s end, which shows that the jump back took
  // effect.
  run(1.4);
  EXPECT_TRUE(s.isPlaying());
  s.setTime(99);  // clamped to the clip's end
  run(0.05);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Sources, AOneShotOverlapsThePlayingClip) {
  auto& s = source();
  s.clip = test::tone(1.0);
  s.play();
  run(0.2);
  s.playOneShot(test::tone(0.3), 0.5f);
  s.playOneShot(test::tone(0.3), 0.5f);
  EXPECT_EQ(s.time(), s.time());
  EXPECT_NEAR(s.time(), 0.2, 0.02) << "the one-shot leaves the clip where it was";
  run(0.4);
  // Both one-shots ended at about 0.5 s, and neither their start nor their end moved the clip.
  EXPECT_NEAR(s.time(), 0.6, 0.02);
  s.play();  // restarts the clip only
  EXPECT_NEAR(s.time(), 0.0, 1e-6);
  s.playOneShot(test::tone(2.0));
  // Empties the slot while the clip is at its start. After 1.2 s the 1 s clip could not be
  // sounding in any case, so isPlaying() speaks for the 2 s one-shot alone.
  s.clip = {};
  run(1.2);
  EXPECT_TRUE(s.isPlaying()) << "the long one-shot outlives the clip";
  s.stop();
  EXPECT_FALSE(s.isPlaying()) << "stop ends one-shots too";
}

TEST_F(Sources, SwitchingOffStopsAndPlayOnAwakeStartsAgain) {
  auto& s = source();
  s.clip = test::tone(5.0);
  s.playOnAwake = true;
  // The source was already active when playOnAwake was set, so it is switched off and on to
  // provide the activation that starts it.
  s.object().setActive(false);
  s.object().setActive(true);
  EXPECT_TRUE(s.isPlaying()) << "play on awake";
  run(0.5);
  s.object().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.playOnAwake = false;
  s.object().setActive(true);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  // Switching off the component alone has to stop the sound just as deactivating its object does.
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());

  LogCapture log(world.log());
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(log.contains("switched off"));
  // Enabled again first, so that the missing clip is the one reason left for play() to refuse.
  s.setEnabled(true);
  s.clip = {};
  s.play();
  EXPECT_TRUE(log.contains("has no clip"));
}

TEST_F(Sources, EverySoundThatStartsIsTraced) {
  std::vector<EventTrace::Fields> sounds;
  world.trace().addListener([&](const EventTrace::Fields& line) {
    // The listener sees other events as well; only lines marked as sounds are kept.
    if (line["ev"] == "sound") sounds.push_back(line);
  });
  auto& s = source();
  s.transform().setPosition({1, 2, 3});
  s.clip = test::tone(0.2, 0.5f, 440, 48000, 1, "sounds/bang.wav");
  s.volume = 0.8f;
  s.pitch = 1.25f;
  s.play();
  s.playOneShot(s.clip, 0.5f);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["clip"], "sounds/bang.wav");
  EXPECT_EQ(sounds[0]["position"], EventTrace::Fields::parse("[1.0, 2.0, 3.0]"));
  EXPECT_FLOAT_EQ(sounds[0]["volume"].get<float>(), 0.8f);
  EXPECT_FLOAT_EQ(sounds[0]["pitch"].get<float>(), 1.25f);
  // A one-shot's own volume multiplies the source's: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(sounds[1]["volume"].get<float>(), 0.4f);
}

TEST_F(Sources, PlayClipAtPointRemovesItsObjectWhenDone) {
  const size_t before = world.objectCount();
  // The returned reference is good only while the object lives, so it is examined before the 0.3 s
  // clip runs out.
  AudioSource& s = world.system<AudioSystem>().playClipAtPoint(test::tone(0.3), {0, 0, 10}, 2.0f);
  EXPECT_EQ(s.object().name(), "One shot audio");
  EXPECT_EQ(s.spatialBlend, 1.0f);
  EXPECT_TRUE(s.isPlaying());
  run(0.2);
  EXPECT_EQ(world.objectCount(), before + 1);
  run(0.2);
  // 0.4 s have passed by now, so the object is gone without anyone having destroyed it by hand.
  EXPECT_EQ(world.objectCount(), before);
}

TEST_F(Sources, FieldsLoadFromContent) {
  world.content().templateFromText("Speaker", R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "sounds/ui_click.wav", "volume": 0.5, "pitch": 1.5, "loop": true,
       "playOnAwake": true, "spatialBlend": 1, "minDistance": 20, "maxDistance": 250, "rolloffMode": "Custom",
       "customRolloffCurve": {"keys": [[20, 1], [250, 0]]}, "spread": 60, "dopplerLevel": 0}]}]})");
  SceneObject& o = world.instantiate("Speaker");
  auto* s = o.getComponent<AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->clip);
  EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Custom);
  EXPECT_EQ(s->customRolloffCurve.length(), 2);
  EXPECT_FLOAT_EQ(s->spread, 60);
  // No step has run since instantiate(), so loading alone must start the sound.
  EXPECT_TRUE(s->isPlaying()) << "play on awake";
  // An unknown mode name is refused when the template text is read, before anything is
  // instantiated.
  EXPECT_THROW(world.content().templateFromText("Bad", R"({"objects": [{"name": "B", "components": [
      {"type": "AudioSource", "rolloffMode": "Cubic"}]}]})"),
               ContentError);
}

}  // namespace
}  // namespace fw
