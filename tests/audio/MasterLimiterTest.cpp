// The master bus's limiter: quiet sound passes untouched (only delayed), loud
// sound never reaches its ceiling, the gain comes back after the peak, and a
// crowd of real bursts captured at once has no sample at full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/core/World.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw {
namespace {

constexpr int kRate = 48000;
constexpr int kLag = MasterLimiter::kLookAhead;

// `frames` stereo frames of a sine at `amplitude`, the right side inverted.
std::vector<float> sine(int frames, float amplitude, int offset = 0) {
  std::vector<float> s(2 * size_t(frames));
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * float(std::sin(2 * std::numbers::pi * 440 * double(i + offset) / kRate));
    s[2 * size_t(i)] = v;
    s[2 * size_t(i) + 1] = -v;
  }
  return s;
}

float peak(const std::vector<float>& s, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(MasterLimiter, QuietSoundComesOutUnchangedOnlyLater) {
  MasterLimiter limiter(kRate);
  const std::vector<float> in = sine(3000, 0.8f);
  std::vector<float> out = in;
  // In uneven blocks, as a mixer hands them over.
  for (int at = 0, n = 1; at < 3000; at += n, n = std::min(n * 3, 3000 - at)) limiter.process(out.data() + 2 * at, n);
  for (int i = kLag; i < 3000; ++i) {
    ASSERT_EQ(out[2 * size_t(i)], in[2 * size_t(i - kLag)]) << i;
    ASSERT_EQ(out[2 * size_t(i) + 1], in[2 * size_t(i - kLag) + 1]) << i;
  }
  EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(MasterLimiter, LoudSoundStaysBelowTheCeilingAndTheGainRecovers) {
  struct Case {
    const char* what;
    std::vector<float> signal;
  };
  std::vector<float> click(2 * 4000, 0.0f);
  click[2 * 1000] = 6.0f;  // one sample far over, in silence
  click[2 * 1001 + 1] = -3.0f;
  std::vector<float> burst = sine(4000, 0.3f);
  for (size_t i = 2 * 1000; i < 2 * 1600; ++i) burst[i] *= 12.0f;  // a sudden loud stretch
  const Case cases[] = {{"a lone click", click}, {"a loud stretch in quiet sound", burst},
                        {"eight times full scale throughout", sine(4000, 8.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MasterLimiter limiter(kRate, 0.01f);
    std::vector<float> out = c.signal;
    limiter.process(out.data(), 4000);
    EXPECT_LE(peak(out), MasterLimiter::kCeiling);
    EXPECT_GT(peak(out), 0.8f * MasterLimiter::kCeiling) << "limited far more than needed";
  }
  // Quiet again after the loud stretch: back to full gain within the release.
  MasterLimiter limiter(kRate, 0.01f);
  std::vector<float> out = burst;
  limiter.process(out.data(), 4000);
  std::vector<float> after = sine(4000, 0.3f, 4000);
  limiter.process(after.data(), 4000);
  EXPECT_NEAR(limiter.gain(), 1.0f, 1e-3f);
  EXPECT_NEAR(peak(after, 2 * 2000), 0.3f, 1e-3f);
}

// Eight of the game's own shell bursts started in one frame, beside the
// listener, into a capture file.
TEST(MasterLimiter, EightBurstsAtOnceNeverReachFullScale) {
  const char* content = std::getenv("FW_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  std::string error;
  const auto burst = AudioClip::load(std::filesystem::path(content) / "sounds/rocket_burst.ogg", error);
  ASSERT_TRUE(burst) << error;
  const auto file = test::tempFile(".wav");
  {
    World world(WorldOptions{.launch = {{"audio-capture", file.string()}}});
    world.createObject("Ears").addComponent<AudioListener>();
    for (int i = 0; i < 8; ++i) {
      auto& s = world.createObject("Shell").addComponent<AudioSource>();
      s.transform().setPosition(Vec3(0, 0, 0.5f));
      s.clip = Asset<AudioClip>(burst, "burst");
      s.play();
    }
    while (world.time().time() < 3.0) world.step(1.0 / 60);
  }
  const auto c = AudioClip::load(file, error);
  std::filesystem::remove(file);
  ASSERT_TRUE(c) << error;
  const float p = test::peakIn(*c, 0, c->length());
  EXPECT_LT(p, 0.999f) << "a sample at full scale";
  EXPECT_GT(p, 0.8f) << "the crowd of bursts is loud";
}

}  // namespace
}  // namespace fw
