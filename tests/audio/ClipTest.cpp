#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw {
namespace {

using test::wavBytes;

TEST(ClipDecoding, WavLayoutsDecodeToTheSameLevels) {
  struct Case {
    const char* what;
    int bits;
    int channels;
    // WAV format tag: 1 is integer PCM, 3 is IEEE float.
    uint16_t tag;
    std::vector<int32_t> raw;   // as stored
    std::vector<float> expect;  // decoded, interleaved
  };
  int32_t floatHalf, floatMinusOne;
  const float half = 0.5f, minusOne = -1.0f;
  // wavBytes() takes integers, so the float's bit pattern is copied; a cast would turn 0.5 into 0.
  std::memcpy(&floatHalf, &half, 4);
  std::memcpy(&floatMinusOne, &minusOne, 4);
  // Full scale is 2^(bits - 1). Eight-bit samples are unsigned around 128, so 192 gives (192 -
  // 128) / 128 = 0.5; 16-bit 16384 / 32768 and 24-bit 0x400000 / 0x800000 give the same. The
  // masked 24-bit value has just its top bit set and must be sign-extended to come out as -1.
  // Positive peaks stop one step short of 1, as in 127 / 128.
  const Case cases[] = {
      {"8-bit mono", 8, 1, 1, {128, 255, 0, 192}, {0, 127 / 128.f, -1, 0.5f}},
      {"8-bit stereo", 8, 2, 1, {128, 64, 255, 128}, {0, -0.5f, 127 / 128.f, 0}},
      {"16-bit mono", 16, 1, 1, {0, 16384, -32768, 32767}, {0, 0.5f, -1, 32767 / 32768.f}},
      {"16-bit stereo", 16, 2, 1, {16384, -16384, 0, 8192}, {0.5f, -0.5f, 0, 0.25f}},
      {"24-bit mono", 24, 1, 1, {0x400000, -0x800000 & 0xFFFFFF}, {0.5f, -1}},
      {"float stereo", 32, 2, 3, {floatHalf, floatMinusOne}, {0.5f, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto clip = AudioClip::fromWav(wavBytes(c.bits, c.channels, 22050, c.raw, c.tag), "t.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->frames(), int64_t(c.expect.size()) / c.channels);
    // Stops the test on a size mismatch, because the loop below indexes both arrays by the
    // expected size.
    ASSERT_EQ(clip->samples().size(), c.expect.size());
    for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_NEAR(clip->samples()[i], c.expect[i], 1e-4) << i;
  }
}

TEST(ClipDecoding, LengthFollowsRateAndFramesAndWriterRoundTrips) {
  // 0.25 s at 44100 Hz is exactly 11025 frames, which lets the length be compared exactly. Two
  // channels make a mix-up of frames and samples show as a doubled count.
  const auto original = test::tone(0.25, 0.5f, 440, 44100, 2);
  const auto file = test::tempFile(".wav");
  std::string error;
  ASSERT_TRUE(WavWriter::save(file, 44100, 2, original->samples(), error)) << error;
  const auto clip = AudioClip::load(file, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frames(), 11025);
  EXPECT_DOUBLE_EQ(clip->length(), 0.25);
  EXPECT_NEAR(clip->peak(), 0.5f, 1e-3);
  EXPECT_EQ(clip->name(), file.filename().string());
  std::filesystem::remove(file);
}

TEST(ClipDecoding, BadFilesFailWithTheReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  auto noData = wavBytes(16, 1, 8000, {});
  // The RIFF header takes 12 bytes and the fmt chunk 8 + 16, so byte 36 is where the data chunk
  // would begin.
  noData.resize(36);  // header without its data chunk
  auto truncated = wavBytes(16, 1, 8000, {100, 200, 300, 400});
  // The header still announces 8 data bytes but 5 remain. The decoder has to go by what is there
  // and drop the odd byte, giving 2 frames.
  truncated.resize(truncated.size() - 3);  // a writer that stopped: 2.5 samples left
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"text", std::vector<uint8_t>(40, 'x'), "not a WAV file"},
      {"no data chunk", noData, "no data chunk"},
      {"three channels", wavBytes(16, 3, 8000, {0, 0, 0}), "3 channels"},
      {"compressed", wavBytes(16, 1, 8000, {0, 0}, 2), "unsupported sample format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioClip::fromWav(c.bytes, "bad.wav", error));
    // Matches a part of the message, so the wording around the reason is free to change.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  const auto partial = AudioClip::fromWav(truncated, "cut.wav", error);
  ASSERT_TRUE(partial) << "a cut-off file keeps what it holds: " << error;
  EXPECT_EQ(partial->frames(), 2);

  EXPECT_FALSE(AudioClip::fromOgg(std::vector<uint8_t>(100, 7), "bad.ogg", error));
  EXPECT_FALSE(error.empty());
  // There need be no such file: the complaint has to be about the extension, not about a failed
  // open.
  EXPECT_FALSE(AudioClip::load("clip.mp3", error));
  EXPECT_NE(error.find("use .wav or .ogg"), std::string::npos) << error;
}

TEST(ClipDecoding, OggClipsFromContentDecode) {
  struct Case {
    const char* file;
    int channels;
    double minLength;
  };
  for (const Case c : {Case{"sounds/fuse_hiss.ogg", 1, 1.5}, Case{"sounds/meteor_burst.ogg", 2, 3.0}}) {
    SCOPED_TRACE(c.file);
    World world;
    const auto clip = world.content().asset<AudioClip>(c.file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_GT(clip->length(), c.minLength);
    EXPECT_GT(clip->peak(), 0.2f);
    EXPECT_LE(clip->peak(), 1.0f);
  }
}

TEST(ClipDecoding, AFileIsDecodedOnceAndSharedAcrossWorlds) {
  World a, b;
  const auto first = a.content().asset<AudioClip>("sounds/ui_click.wav");
  const auto again = a.content().asset<AudioClip>("sounds/ui_click.wav");
  const auto other = b.content().asset<AudioClip>("sounds/ui_click.wav");
  ASSERT_TRUE(first);
  // Compares addresses, not contents. The handles stay in scope, so equal addresses mean one
  // shared object and not reused memory.
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(first.get(), other.get());
  EXPECT_THROW(a.content().asset<AudioClip>("sounds/no_such_sound.wav"), ContentError);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Every sound the game ships decodes, is audible and does not clip.
TEST(GameSounds, EveryShippedSoundDecodesAndIsAudible) {
  World world;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(world.content().root() / "sounds")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::string error;
    const auto clip = AudioClip::load(entry.path(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->length(), 0.04);
    // Short effects, but for the ambience loops laid under a whole scene.
    const bool ambience = entry.path().filename().string().find("ambience") != std::string::npos;
    EXPECT_LT(clip->length(), ambience ? 30.0 : 6.0);
    EXPECT_GT(clip->peak(), 0.3f);
    EXPECT_LT(clip->peak(), 0.999f);
    ++count;
  }
  EXPECT_GE(count, 30);
}

}  // namespace
}  // namespace fw
