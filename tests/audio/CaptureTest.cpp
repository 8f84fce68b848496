#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/core/World.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw {
namespace {

constexpr double kDt = 1.0 / 60;
constexpr double kFrame = 1.0 / 48000;
// The master bus's limiter holds the output back by its look-ahead.
constexpr double kLimiterDelay = MasterLimiter::kLookAhead * kFrame;

// Plays its source after a wait, the way the fireworks hold a sound back by its travel time.
class DelayedPlay : public Component {
 public:
  // In seconds. Set it before calling Play(), since the routine reads it on its way into the wait.
  double delay = 0;
  Routine Play() {
    co_await waitSeconds(delay);
    getComponent<AudioSource>()->play();
  }
};
FW_REGISTER_TYPE(DelayedPlay);

// A headless world whose sound goes to a capture file; the file is read back
// once the world is gone.
class Capture : public ::testing::Test {
 protected:
  Capture() : file(test::tempFile(".wav")) {
    world = std::make_unique<World>(WorldOptions{.launch = {{"audio-capture", file.string()}}});
    ears = &world->createObject("Ears").addComponent<AudioListener>();
  }
  ~Capture() override { std::filesystem::remove(file); }

  AudioSource& source(Vec3 at, Asset<AudioClip> clip) {
    auto& s = world->createObject("Speaker").addComponent<AudioSource>();
    s.transform().setPosition(at);
    s.clip = std::move(clip);
    return s;
  }
  // Takes an absolute world time, not a duration; a time already passed does nothing. The 1e-9
  // slack absorbs rounding in the summed 1/60 s steps, which could otherwise cost one frame too
  // many.
  void runUntil(double t) {
    while (world->time().time() + 1e-9 < t) world->step(kDt);
  }
  // The world goes first so that the capture is complete before it is read. A failed load is
  // recorded here and returned as null, which is why callers follow with ASSERT_TRUE.
  std::shared_ptr<const AudioClip> finish() {
    world.reset();
    std::string error;
    auto clip = AudioClip::load(file, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }

  std::filesystem::path file;
  std::unique_ptr<World> world;
  AudioListener* ears = nullptr;
};

TEST_F(Capture, AKnownSceneHasSoundWhereItStartedAndSilenceElsewhere) {
  EXPECT_STREQ(world->system<AudioSystem>().backendName(), "capture");
  auto& nearby = source({0, 0, 2}, test::tone(0.2, 0.5f));
  auto& far = source({60, 0, 0}, test::tone(0.2, 0.5f));
  far.spatialBlend = 1;
  far.rolloffMode = AudioRolloffMode::Linear;
  far.minDistance = 1;
  // Linear rolloff gives (101 - 60) / (101 - 1) = 0.41, so the 0.5 tone should peak near 0.205.
  far.maxDistance = 101;  // 60 m away: 0.41 of its level
  runUntil(0.5);
  nearby.play();
  runUntil(1.5);
  far.play();
  runUntil(2.5);
  const auto c = finish();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->channels(), 2);
  EXPECT_EQ(c->sampleRate(), 48000);
  EXPECT_NEAR(c->length(), 2.5, 2 * kFrame) << "the file is as long as the run";

  EXPECT_LT(test::peakIn(*c, 0, 0.5), 1e-4);
  EXPECT_NEAR(test::onset(*c, 0.01f), 0.5, 1e-3);
  EXPECT_NEAR(test::peakIn(*c, 0.5, 0.7), 0.5f, 0.01f);
  EXPECT_LT(test::peakIn(*c, 0.71, 1.5), 1e-4);
  // The search starts at 1.0 s to skip the first tone, which ended at 0.7 s.
  EXPECT_NEAR(test::onset(*c, 0.01f, 1.0), 1.5, 1e-3);
  EXPECT_NEAR(test::peakIn(*c, 1.5, 1.7), 0.5f * 0.41f, 0.01f) << "the distant sound is quieter";
  float left = 0;
  for (int64_t f = int64_t(1.5 * 48000); f < int64_t(1.7 * 48000); ++f)
    left = std::max(left, std::fabs(c->sample(f, 0)));
  EXPECT_LT(left, 1e-3) << "a sound on the right is not heard on the left";
  EXPECT_LT(test::peakIn(*c, 1.71, 2.5), 1e-4);
}

TEST_F(Capture, ASoundDelayedByASecondStartsASecondLater) {
  auto& s = source({0, 0, 343}, test::tone(0.1, 0.5f));
  auto& d = s.object().addComponent<DelayedPlay>();
  d.delay = 1.0;
  runUntil(0.25);
  d.startRoutine(d.Play());
  runUntil(2);
  const auto c = finish();
  ASSERT_TRUE(c);
  // 0.25 s of running plus the 1 s wait gives 1.25 s; the 343 m add no delay of their own. The
  // tolerance allows one world step.
  EXPECT_NEAR(test::onset(*c, 0.01f), 1.25, kDt + 1e-3);
}

TEST_F(Capture, PitchLevelsAndOverlapsMix) {
  auto& a = source({0, 0, 1}, test::tone(1.0, 0.25f, 300));
  a.pitch = 2;  // one second of clip in half a second
  a.play();
  a.playOneShot(test::tone(0.2, 0.25f, 300));  // the same wave in phase: levels add
  runUntil(1);
  const auto c = finish();
  ASSERT_TRUE(c);
  // Reaching 0.5 needs both waves at the same frequency. If the one-shot ignored the source's
  // pitch, 300 Hz against 600 Hz would peak near 0.44, outside the tolerance.
  EXPECT_NEAR(test::peakIn(*c, 0.05, 0.15), 0.25f + 0.25f * 1.0f, 0.03f);
  EXPECT_NEAR(test::peakIn(*c, 0.25, 0.45), 0.25f, 0.01f);
  EXPECT_LT(test::peakIn(*c, 0.51, 1.0), 1e-4) << "pitch 2 ends at half the length";
}

TEST_F(Capture, SwitchingTheListenerOffSilencesTheView) {
  auto& hum = source({0, 0, 1}, test::tone(0.5, 0.5f));
  hum.loop = true;
  hum.play();
  runUntil(0.5);
  ears->setEnabled(false);
  runUntil(1.0);
  ears->setEnabled(true);
  runUntil(1.5);
  EXPECT_TRUE(hum.isPlaying()) << "the sound ran on while nobody heard it";
  const auto c = finish();
  ASSERT_TRUE(c);
  EXPECT_NEAR(test::peakIn(*c, 0.1, 0.5), 0.5f, 0.01f);
  EXPECT_LT(test::peakIn(*c, 0.5 + 2 * kDt + kLimiterDelay, 1.0), 1e-4);
  EXPECT_NEAR(test::peakIn(*c, 1.0 + 2 * kDt, 1.5), 0.5f, 0.01f);
}

TEST(CaptureFile, AnUnwritableFileIsAnErrorAndTheGameGoesOn) {
  World world({.launch = {{"audio-capture", "/no/such/folder/run.wav"}}});
  LogCapture log(world.log());
  EXPECT_STREQ(world.system<AudioSystem>().backendName(), "null");
  EXPECT_TRUE(log.contains("audio capture: cannot write /no/such/folder/run.wav"));
}

TEST_F(Capture, EachChannelHasItsOwnVolumeAndPlayingSoundsFollowIt) {
  auto& music = source({0, 0, 2}, test::tone(1.5, 0.5f));
  music.channel = AudioChannel::Music;
  auto& effect = source({0, 0, 2}, test::tone(0.3, 0.5f));
  AudioSystem& audio = world->system<AudioSystem>();
  audio.setChannelVolume(AudioChannel::Music, 0.5f);
  music.play();
  runUntil(0.5);
  audio.setChannelVolume(AudioChannel::Music, 0);
  runUntil(1.0);
  effect.play();
  audio.setChannelVolume(AudioChannel::Effects, 2);  // at most 1
  runUntil(1.5);
  const auto c = finish();
  ASSERT_TRUE(c);
  EXPECT_NEAR(test::peakIn(*c, 0.1, 0.4), 0.25f, 0.01f);
  EXPECT_LT(test::peakIn(*c, 0.6, 0.95), 1e-3) << "the music went quiet while playing";
  EXPECT_NEAR(test::peakIn(*c, 1.05, 1.25), 0.5f, 0.01f) << "effects are not touched by the music's volume";
}

}  // namespace
}  // namespace fw
