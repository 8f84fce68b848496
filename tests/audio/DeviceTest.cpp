// The sound-device backend on OpenAL Soft, run against its wave-file writer
// (the test's ALSOFT_CONF), so no sound card is needed.

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/World.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw {
namespace {

// Drives the backend directly, without a world. Positions are checked from below only, since the
// device may play on between two calls.
TEST(SoundDevice, VoicesStartReportAndStopOnTheDevice) {
  std::string error;
  auto device = OpenAlBackend::open("", error);
  ASSERT_TRUE(device) << error;
  const auto clip = test::tone(2.0, 0.5f, 440, 44100, 1).shared();
  VoiceMix mix;
  mix.loop = true;
  // The last argument is the starting position in seconds, which time() must reflect straight
  // away. The second voice differs in rate and channel count, so both formats play side by side.
  const VoiceId a = device->start(clip, mix, 0.5);
  const VoiceId b = device->start(test::tone(1.0, 0.5f, 440, 22050, 2).shared(), mix, 0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_TRUE(device->playing(a));
  EXPECT_GE(device->time(a), 0.5 - 1e-3);
  device->seek(a, 1.5);
  EXPECT_GE(device->time(a), 1.5 - 1e-3);
  mix.direction = Vec3(1, 0, 0);
  mix.pitch = 1.5f;
  device->update(a, mix);
  device->stop(a);
  EXPECT_FALSE(device->playing(a));
  EXPECT_TRUE(device->playing(b));
  device->advance(1.0 / 60);
  const VoiceId c = device->start(clip, mix, 0);
  EXPECT_NE(c, a) << "a reused source gets a new id";
  // The old id must stay dead even when its source is playing the new voice; otherwise a holder of
  // `a` would take over `c`.
  EXPECT_FALSE(device->playing(a));
}

TEST(SoundDevice, AWindowedWorldPlaysThroughTheDevice) {
  // Not being headless is what selects the sound device here.
  World world({.headless = false});
  world.createObject("Ears").addComponent<AudioListener>();
  EXPECT_STREQ(world.system<AudioSystem>().backendName(), "OpenAL");
  auto& s = world.createObject("Speaker").addComponent<AudioSource>();
  // Five seconds is far longer than the three steps below, so only stop() can explain the silence
  // at the end.
  s.clip = test::tone(5.0);
  s.play();
  for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST(SoundDevice, NoDeviceIsOneWarningAndTheGamePlaysOnSilently) {
  World world({.headless = false, .launch = {{"audio-device", "No Such Device"}}});
  // Kept ahead of the first use of AudioSystem, so that a warning written at that moment is
  // caught.
  LogCapture log(world.log());
  world.createObject("Ears").addComponent<AudioListener>();
  EXPECT_STREQ(world.system<AudioSystem>().backendName(), "null");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text,
            "the sound device \"No Such Device\" could not be opened; the game plays without sound");
  auto& s = world.createObject("Speaker").addComponent<AudioSource>();
  s.clip = test::tone(0.1);
  s.play();
  EXPECT_TRUE(s.isPlaying()) << "the clock still runs";
  // Ten steps make about 0.167 s, enough to pass the end of the 0.1 s clip.
  for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
  EXPECT_FALSE(s.isPlaying());
  // Still one line after playing and stepping: the warning belongs to the device and is not
  // repeated per sound or frame.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace fw
