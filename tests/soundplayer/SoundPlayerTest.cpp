/*
 * Tests the pool of audio players behind SoundPlayer by stepping a world at a fixed 60 frames a
 * second. A sound is prepared first, which yields an id, and then started through the handle
 * looked up from that id, so the tests watch ids, handles and pool counts as sounds end, overlap,
 * lose their emitter or run out of players. One test loads a scene under a playing loop, and the
 * last one records the mix to a file and measures when and how loudly each burst is heard.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "packages/soundplayer/SoundPlayer.h"
#include "tests/audio/AudioTestSupport.h"

namespace fw {
namespace {

constexpr double kDt = 1.0 / 60;

class SoundPlayerTest : public ::testing::Test {
 protected:
  // The options are a parameter so that a derived fixture can start the world with launch settings
  // of its own.
  explicit SoundPlayerTest(WorldOptions options = {}) : world(std::make_unique<World>(std::move(options))) {
    world->createObject("Ears").addComponent<AudioListener>();
    emitter = &world->createObject("Burst");
  }
  SoundPlayer& sounds() { return world->system<SoundPlayer>(); }
  void run(double seconds) {
    // Rounds to whole steps: 0.4 s is 24 steps, and plain truncation could lose one when the
    // division lands just under a whole number.
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
  }

  // Held by pointer so that a test can destroy the world before the fixture goes; the capture test
  // does this before it reads its file.
  std::unique_ptr<World> world;
  // Borrowed: the object belongs to the world and must not be used after the world is reset.
  SceneObject* emitter = nullptr;
  Asset<AudioClip> bang = test::tone(0.3, 0.5f, 440, 48000, 1, "bang");
};

TEST_F(SoundPlayerTest, AFinishedSoundGivesItsPlayerBackAndItsHandleGoesInvalid) {
  const int id = sounds().prepareSound(bang, 0.9f, false, &emitter->transform());
  ASSERT_GT(id, 0);
  SoundHandle h = sounds().sound(id);
  ASSERT_TRUE(h.valid());
  EXPECT_FLOAT_EQ(h.volume(), 0.9f);
  EXPECT_FALSE(h.isPlaying()) << "prepared, not yet played";
  h.play();
  EXPECT_TRUE(h.isPlaying());
  // 24 steps outlast the 0.3 s clip, so the sound has ended by itself and no stop call is
  // involved.
  run(0.4);
  EXPECT_FALSE(h.valid());
  h.setVolume(1).setPitch(2).play();  // a late caller changes nothing
  EXPECT_EQ(sounds().busyPlayers(), 0);

  const int next = sounds().prepareSound(bang, 1, false, nullptr);
  EXPECT_NE(next, id) << "ids are not reused";
  EXPECT_EQ(sounds().poolSize(), 1) << "the player is";
  // The late setPitch(2) above went through a dead handle; a pitch of 1 here shows that it did not
  // reach the player this sound now uses.
  EXPECT_EQ(sounds().sound(next).pitch(), 1) << "nothing of the last sound's settings stays";
}

TEST_F(SoundPlayerTest, TheDuplicateSwitchDecidesWhetherOneClipOverlapsItself) {
  ASSERT_TRUE(sounds().ignoreDuplicateSounds()) << "on until a sound component turns it off";
  const int a = sounds().prepareSound(bang, 1, false, nullptr);
  sounds().sound(a).play();
  // While the clip is playing, preparing it again returns the running sound's id and takes no
  // second player.
  EXPECT_EQ(sounds().prepareSound(bang, 1, false, nullptr), a);
  sounds().sound(a).play();  // already going: not started again
  EXPECT_EQ(sounds().busyPlayers(), 1);

  sounds().setIgnoreDuplicateSounds(false);
  const int b = sounds().prepareSound(bang, 1, false, nullptr);
  EXPECT_NE(b, a);
  sounds().sound(b).play();
  EXPECT_TRUE(sounds().sound(a).isPlaying());
  EXPECT_TRUE(sounds().sound(b).isPlaying());
  EXPECT_EQ(sounds().busyPlayers(), 2);
}

TEST_F(SoundPlayerTest, HundredsOfSoundsASecondReuseTheSamePlayers) {
  sounds().setIgnoreDuplicateSounds(false);
  const size_t objectsBefore = world->objectCount();
  for (int frame = 0; frame < 180; ++frame) {  // three seconds, 600 sounds
    // Alternates 3 and 4 sounds, 3.5 a frame on average, which at 60 frames a second makes the 210
    // a second used below.
    for (int k = 0; k < 3 + frame % 2; ++k) {
      SoundHandle h = sounds().sound(sounds().prepareSound(bang, 1, false, &emitter->transform()));
      h.setSpatialBlend(1).setMin3DDistance(20).setMax3DDistance(250).play();
    }
    world->step(kDt);
  }
  // 0.3 s sounds, 210 a second: about 63 at once.
  EXPECT_LE(sounds().poolSize(), 70);
  // Each pooled player is one scene object, so the world may have grown by exactly the pool's size
  // and by nothing for each sound.
  EXPECT_EQ(world->objectCount(), objectsBefore + size_t(sounds().poolSize()));
  run(0.5);
  EXPECT_EQ(sounds().busyPlayers(), 0);
}

TEST_F(SoundPlayerTest, SoundsFollowTheirTransformAndUnplayedOrphansAreDropped) {
  const int id = sounds().prepareSound(bang, 1, false, &emitter->transform());
  // Moved once between prepare and play and once while playing; only the last position may count,
  // so the place cannot have been fixed at either call.
  emitter->transform().setPosition({5, 0, 0});
  world->step(kDt);
  sounds().sound(id).play();
  emitter->transform().setPosition({9, 0, 0});
  world->step(kDt);
  std::vector<AudioSource*> players = world->findAll<AudioSource>();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0]->transform().position(), Vec3(9, 0, 0));

  // The first bang is still playing after two steps. With the switch on, the next prepare would
  // return its id, tied to the wrong transform.
  sounds().setIgnoreDuplicateSounds(false);
  SceneObject& effect = world->createObject("Effect");
  const int waiting = sounds().prepareSound(bang, 1, false, &effect.transform());
  const int looping = sounds().prepareSound(test::tone(0.5), 1, true, &effect.transform());
  sounds().sound(looping).play();
  world->destroy(effect);
  world->step(kDt);
  world->step(kDt);
  EXPECT_FALSE(sounds().sound(waiting).valid()) << "its delayed play went with the effect";
  EXPECT_FALSE(sounds().sound(looping).valid()) << "a loop does not outlive its emitter";

  const int forgotten = sounds().prepareSound(test::tone(0.2), 1, false, nullptr);
  // Never played and tied to no transform, so only the time limit for unplayed sounds can end this
  // one.
  run(SoundPlayer::kUnplayedLifetime + 0.1);
  EXPECT_FALSE(sounds().sound(forgotten).valid());
}

TEST_F(SoundPlayerTest, WhenEveryPlayerIsBusyTheOldestSoundMakesWay) {
  sounds().setIgnoreDuplicateSounds(false);
  LogCapture log(world->log());
  std::vector<int> ids;
  for (int i = 0; i < SoundPlayer::kMaxPlayers + 10; ++i) {
    // Looping sounds do not end on their own, so a handle that turns invalid here was pushed out
    // by a newer sound.
    ids.push_back(sounds().prepareSound(bang, 1, true, nullptr));
    sounds().sound(ids.back()).play();
  }
  EXPECT_EQ(sounds().poolSize(), SoundPlayer::kMaxPlayers);
  // Ten sounds more than the pool holds push out the ten oldest: ids[0] to ids[9] are gone and
  // ids[10] is the oldest still playing.
  EXPECT_FALSE(sounds().sound(ids[0]).valid());
  EXPECT_FALSE(sounds().sound(ids[9]).valid());
  EXPECT_TRUE(sounds().sound(ids[10]).isPlaying());
  EXPECT_TRUE(sounds().sound(ids.back()).isPlaying());
  // Ten sounds were cut short, yet the message is logged once, so a busy scene does not flood the
  // log.
  EXPECT_EQ(log.count("the sound player has 256 sounds going; the oldest are cut short to make room"), 1);
}

TEST(SoundPlayerScenes, PlayersSurviveSceneLoads) {
  const auto root = test::tempFile("-content");
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": [{"name": "Nothing"}]})";
  {
    // Lives in an inner block so that the world is gone before its content folder is deleted.
    World world({.contentRoot = root});
    world.createObject("Ears").addComponent<AudioListener>();
    SoundPlayer& sounds = world.system<SoundPlayer>();
    const int id = sounds.prepareSound(test::tone(1.0), 1, true, nullptr);
    sounds.sound(id).play();
    world.loadScene("Empty");
    world.step(kDt);
    EXPECT_TRUE(sounds.sound(id).isPlaying());
    EXPECT_EQ(sounds.poolSize(), 1);
  }
  std::filesystem::remove_all(root);
}

// Sounds of a burst, the fireworks' way: custom rolloff, held back by the
// distance to the listener, heard in the capture.
class SoundPlayerCapture : public SoundPlayerTest {
 protected:
  SoundPlayerCapture() : SoundPlayerTest(WorldOptions{.launch = {{"audio-capture", file().string()}}}) {}
  ~SoundPlayerCapture() override { std::filesystem::remove(file()); }
  // The constructor, the test and the destructor each ask for the path, so it has to be the same
  // on every call within a test. Being static, it can be called before the base class is built.
  static std::filesystem::path file() { return test::tempFile(".wav"); }

  // The handle is taken by value because the coroutine resumes long after the caller's variable is
  // gone.
  Routine PlayLater(SoundHandle h, double delay) {
    co_await waitSeconds(delay);
    h.play();
  }
};

// Has no behaviour of its own; it gives the test a component on which to start routines.
class Holder : public Component {};
FW_REGISTER_TYPE(Holder);

TEST_F(SoundPlayerCapture, CustomRolloffAndTravelDelayReachTheMix) {
  sounds().setIgnoreDuplicateSounds(false);
  // The keys map distance to level. The second burst stands exactly on the middle key, so its
  // expected 0.35 does not depend on how the tangents are smoothed.
  AnimationCurve curve({{20, 1}, {77.5f, 0.35f}, {250, 0}});
  curve.smoothTangents(1, 0.025f);
  auto& routines = emitter->addComponent<Holder>();
  struct Case {
    float distance;
    float level;
  };
  // One burst at each distance, a second apart; each heard after distance / 343.
  const Case cases[] = {{10, 1}, {77.5f, 0.35f}, {300, 0}};
  for (int i = 0; i < 3; ++i) {
    SceneObject& at = world->createObject("Burst " + std::to_string(i));
    at.transform().setPosition({0, 0, cases[i].distance});
    SoundHandle h = sounds().sound(sounds().prepareSound(bang, 1.1f, false, &at.transform()));
    // Setting the volume to 1 replaces the 1.1 given at prepare. If the 1.1 stayed, the near burst
    // would peak at 0.55 and miss the 0.5 expected within 0.01.
    h.setVolume(1).setMin3DDistance(20).setMax3DDistance(250).setSpatialBlend(1).setSpread(60).setDopplerLevel(0);
    h.setRolloffMode(AudioRolloffMode::Custom).setCustomRolloffCurve(curve);
    // The burst at 77.5 waits 1 + 77.5 / 343, about 1.23 s. The last starts at about 2.87 s and
    // ends near 3.17 s, inside the 3.5 s run.
    routines.startRoutine(PlayLater(h, i + cases[i].distance / 343.0));
  }
  run(3.5);
  // The world goes first so that the capture is complete before it is loaded.
  world.reset();
  std::string error;
  const auto c = AudioClip::load(file(), error);
  ASSERT_TRUE(c) << error;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].distance);
    const double start = i + cases[i].distance / 343.0;
    if (cases[i].level > 0) {
      // A routine wakes on a step, so the sound may start up to one frame late; a further
      // millisecond is allowed on top. The silent burst has no onset to look for.
      EXPECT_NEAR(test::onset(*c, 0.005f, i), start, kDt + 1e-3);
    }
    EXPECT_NEAR(test::peakIn(*c, start, start + 0.3), 0.5f * cases[i].level, 0.01f);
  }
}

}  // namespace
}  // namespace fw
