/*
 * Checks the components that turn changes in an emitter's particle count into sounds. A test
 * builds an effect, gives it clips, runs one frame so that the component finds its emitter, then
 * emits particles and lets time pass. The component compares counts from frame to frame, picks a
 * clip for a batch of births or deaths and plays it once per particle after the travel time to the
 * player. The heard list records what played and when, and the checks read it.
 */
#include "tests/fireworks_sound/FireworkSoundTest.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/fireworks/FireworksParticleSoundSystem.h"
#include "game/fireworks/SuaraPetasanPertama.h"
#include "game/fireworks/SuaraPetasanTerakhir.h"
#include "game/fireworks/SuaraPetterRende.h"
#include "packages/soundplayer/SoundPlayer.h"

namespace fw::test {
namespace {

using Sound = FireworkParticleSound;

TEST_F(FireworkWorld, ASoundIsHeardAfterItsTravelTimeToThePlayer) {
  // The delay is the distance divided by 343: 171.5 units take 0.5 s.
  struct Case {
    float distance;
    double delay;
  } cases[] = {{343, 1.0}, {171.5f, 0.5}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    heard.clear();
    auto& sound = effect<FireworksParticleSoundSystem>(Vec3(0, 0, c.distance));
    sound.BornSounds = {born};
    sound.DieSounds = {die};
    frame();  // first frame: finds the emitter
    sound.particleSystem()->emit(1);
    // The births are noticed in this frame, so the travel time counts from here and not from
    // emit().
    const double seen = frame();
    const uint64_t seenFrame = world->time().frameCount();
    run(c.delay + 0.1);
    ASSERT_GE(heard.size(), 1u);
    if (c.delay == 0) {
      EXPECT_EQ(heard[0].frame, seenFrame + 1) << "at the player it plays on the next frame";
    } else {
      // Sounds start on frame boundaries, so one may come up to a frame late, but the next check
      // allows no early one.
      EXPECT_NEAR(heard[0].time - seen, c.delay, kDt + 1e-9);
      EXPECT_GE(heard[0].time - seen, c.delay - 1e-9) << "never before the sound could arrive";
    }
    EXPECT_EQ(heard[0].clip, "born");
    world->destroy(sound.object());
    run(0.5);  // the particles die with the effect; nothing more is heard
  }
}

TEST_F(FireworkWorld, TenDeathsGiveTenSoundsOfOneClipSpacedApartAfterTheSameDelay) {
  auto& sound = effect<SuaraPetasanTerakhir>(Vec3(34.3f, 0, 0), 0.3f);
  // Three clips with different names, so the test can tell whether the choice was made once for
  // the batch or anew for each sound.
  sound.DieSounds = {tone(0.05, 0.5f, 300, 48000, 1, "a"), tone(0.05, 0.5f, 400, 48000, 1, "b"),
                     tone(0.05, 0.5f, 500, 48000, 1, "c")};
  frame();
  sound.particleSystem()->emit(10);
  double died = 0;
  // Steps until the emitter is empty, giving up after 100 frames, to find the death frame without
  // assuming the exact lifetime.
  for (int i = 0; i < 100 && !died; ++i) {
    const double t = frame();
    if (sound.particleSystem()->count() == 0) died = t;  // seen by the component next frame
  }
  ASSERT_GT(died, 0);
  const double batch = frame();
  EXPECT_TRUE(heard.empty()) << "births are silent for this component";
  run(1.0);
  ASSERT_EQ(heard.size(), 10u);
  for (const HeardSound& h : heard) EXPECT_EQ(h.clip, heard[0].clip) << "one clip per batch";
  // 34.3 units: 0.1 s on the way; the sounds were prepared 0.05 s apart.
  EXPECT_NEAR(heard.front().time - batch, 0.1, kDt + 1e-9);
  // Ten sounds have nine gaps of 0.05 s between them.
  EXPECT_NEAR(heard.back().time - heard.front().time, 0.45, kDt + 1e-9);
  // The pairwise check catches bunching that the total length would hide.
  for (size_t i = 1; i < heard.size(); ++i) EXPECT_NEAR(heard[i].time - heard[i - 1].time, 0.05, kDt + 1e-9);
}

TEST_F(FireworkWorld, EachPlayedSoundCarriesTheFireworkSettings) {
  auto& sound = effect<FireworksParticleSoundSystem>(Vec3(10, 0, 0));
  sound.BornSounds = {tone(1.0, 0.5f, 440, 48000, 1, "born")};  // long enough to overlap
  sound.DieSounds = {die};
  frame();
  EXPECT_FALSE(world->system<SoundPlayer>().ignoreDuplicateSounds()) << "one clip must overlap itself";
  sound.particleSystem()->emit(3);
  run(0.3);
  ASSERT_EQ(heard.size(), 3u);
  std::vector<AudioSource*> players = world->findAll<AudioSource>();
  // The world may hold other audio sources, so those playing something else are left out.
  std::erase_if(players, [](AudioSource* s) { return s->clip.name() != "born"; });
  ASSERT_EQ(players.size(), 3u) << "three sounds at once, not one merged";
  for (const AudioSource* s : players) {
    EXPECT_EQ(s->volume, 1);
    EXPECT_GE(s->pitch, 0.8f);
    EXPECT_LE(s->pitch, 1.2f);
    EXPECT_EQ(s->minDistance, 20);
    EXPECT_EQ(s->maxDistance, 250);
    EXPECT_EQ(s->spatialBlend, 1);
    EXPECT_EQ(s->spread, 60);
    EXPECT_EQ(s->dopplerLevel, 0);
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Custom);
    ASSERT_EQ(s->customRolloffCurve.length(), 3);
    const auto& k = s->customRolloffCurve.keys();
    EXPECT_FLOAT_EQ(k[0].time, 20);
    // Three keys shape the fall: full volume up to 20, 0.35 at 77.5, which is a quarter of the way
    // from 20 to 250, and silence at 250.
    EXPECT_FLOAT_EQ(k[0].value, 1);
    EXPECT_FLOAT_EQ(k[1].time, 77.5f);
    EXPECT_FLOAT_EQ(k[1].value, 0.35f);
    EXPECT_FLOAT_EQ(k[2].time, 250);
    EXPECT_FLOAT_EQ(k[2].value, 0);
    EXPECT_LT(k[1].inTangent, 0) << "the middle key follows the fall of its neighbours";
    EXPECT_FLOAT_EQ(k[1].inTangent, k[1].outTangent);
  }
  EXPECT_NE(players[0]->pitch, players[1]->pitch) << "pitch is drawn per sound";
}

TEST_F(FireworkWorld, TheRolloffCurveFallsFromFullToSilentOverTheSoundsRange) {
  const AnimationCurve c = Sound::rolloffCurve(Sound::kMin3DDistance, Sound::kMax3DDistance);
  // Outside the keys the end values hold, so a listener nearer than 20 hears full volume and one
  // beyond 250 nothing.
  EXPECT_FLOAT_EQ(c.evaluate(0), 1);
  EXPECT_FLOAT_EQ(c.evaluate(77.5f), 0.35f);
  EXPECT_FLOAT_EQ(c.evaluate(400), 0);
  // Falls all the way (the player clamps the last hair below zero).
  float last = 1;
  for (float d = 20; d <= 250; d += 5) {
    // A smooth curve can overshoot a little near its keys, hence the small tolerance in both
    // directions.
    EXPECT_LE(c.evaluate(d), last + 1e-3f) << d;
    EXPECT_GE(c.evaluate(d), -1e-3f) << d;
    last = c.evaluate(d);
  }
}

// Which changes each component answers, and with which clips.
struct Reaction {
  std::vector<std::string> onBirth, onDeath;
};

class FireworkVariants : public FireworkWorld {
 protected:
  // Empties the list as it reads it, so each call covers just the time since the last one.
  std::vector<std::string> takeHeard() {
    std::vector<std::string> names;
    for (const HeardSound& h : heard) names.push_back(h.clip);
    heard.clear();
    return names;
  }
  template <class T>
  Reaction reactionOf() {
    // At the player's position there is no travel time, so births and deaths are heard close to
    // when they happen and can be told apart by time alone.
    T& sound = effect<T>(Vec3(0));
    // Components differ in which clip lists they have. The requires test sets just those that
    // exist, so one template serves all four.
    if constexpr (requires { sound.BornSounds; }) sound.BornSounds = {born};
    if constexpr (requires { sound.DieSounds; }) sound.DieSounds = {die};
    frame();
    sound.particleSystem()->emit(2);
    Reaction r;
    run(0.2);  // born and heard; not yet dead (0.3 s)
    r.onBirth = takeHeard();
    // By the end the particles are dead and their sounds taken, so this effect stays quiet while
    // the next component is measured in the same world.
    run(0.4);  // dead and heard
    r.onDeath = takeHeard();
    return r;
  }
};

TEST_F(FireworkVariants, EachComponentAnswersItsOwnChanges) {
  using V = std::vector<std::string>;
  const V two_born{"born", "born"}, two_die{"die", "die"}, none{};
  const Reaction all = reactionOf<FireworksParticleSoundSystem>();
  EXPECT_EQ(all.onBirth, two_born);
  EXPECT_EQ(all.onDeath, two_die);
  const Reaction first = reactionOf<SuaraPetasanPertama>();
  EXPECT_EQ(first.onBirth, two_born);
  EXPECT_EQ(first.onDeath, none) << "an effect whose particles only die makes no sound";
  const Reaction last = reactionOf<SuaraPetasanTerakhir>();
  EXPECT_EQ(last.onBirth, none);
  EXPECT_EQ(last.onDeath, two_die);
  const Reaction rende = reactionOf<SuaraPetterRende>();
  EXPECT_EQ(rende.onBirth, none);
  EXPECT_EQ(rende.onDeath, two_die);
}

// Refills its emitter in the frame its particles died, after the particles
// moved on: the sound component sees the same count on both sides.
class Refill : public Component {
 public:
  int amount = 0;
  // Runs after the particles were updated, so the emptied emitter is full again before the next
  // frame's count.
  void onLateFrame() override {
    ParticleEmitter* e = object().getComponent<ParticleEmitter>();
    if (amount > 0 && e->count() == 0) {
      e->emit(amount);
      // Also serves as the switch: at zero the refill does not happen again, and the second set of
      // particles can die for good.
      amount = 0;
    }
  }
};

TEST_F(FireworkWorld, BirthsAndDeathsThatCancelOutInOneFrameAreSilent) {
  auto& sound = effect<FireworksParticleSoundSystem>(Vec3(0), 0.1f);
  sound.BornSounds = {born};
  sound.DieSounds = {die};
  Refill& refill = sound.object().addComponent<Refill>();
  frame();
  sound.particleSystem()->emit(3);
  // Set after emit(), because an emitter that is still empty would be refilled at once.
  refill.amount = 3;
  // Covers two lifetimes of 0.1 s: the first three die and are replaced at about 0.1 s, their
  // replacements die at about 0.2 s, and only this second change shows in the count.
  run(0.5);
  ASSERT_EQ(refill.amount, 0) << "refilled";
  std::vector<std::string> clips;
  for (const HeardSound& h : heard) clips.push_back(h.clip);
  EXPECT_EQ(clips, (std::vector<std::string>{"born", "born", "born", "die", "die", "die"}))
      << "three born, three swapped unheard, three died";
}

TEST_F(FireworkWorld, TheVanishingFirecrackerHidesItsBodyOnItsFirstDeathsAndKeepsItHidden) {
  auto& sound = effect<SuaraPetterRende>(Vec3(0), 0.1f);
  auto& body = sound.object().addComponent<MeshRenderer>();
  sound.MeshRender = &body;
  sound.DieSounds = {die};
  frame();
  sound.particleSystem()->emit(4);
  // Half of the particles' 0.1 s life; the next wait brings the total to 0.15 s, past their
  // deaths.
  run(0.05);
  EXPECT_TRUE(body.enabled()) << "births leave the body alone";
  run(0.1);
  EXPECT_FALSE(body.enabled());
  body.setEnabled(true);  // something shows it again; the next deaths hide it again
  sound.particleSystem()->emit(4);
  run(0.05);
  EXPECT_TRUE(body.enabled());
  run(0.1);
  EXPECT_FALSE(body.enabled());

  // Without a body to hide it still sounds, and keeps counting.
  run(0.3);
  auto& bare = effect<SuaraPetterRende>(Vec3(0), 0.1f);
  bare.DieSounds = {die};
  frame();
  // The first effect's last four sounds, 0.05 s apart, have played by now; clearing them leaves
  // the two of the bare effect to count.
  heard.clear();
  bare.particleSystem()->emit(2);
  run(0.4);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(FireworkWorld, WithoutAnEmitterItSaysSoOnceAndStaysSilent) {
  LogCapture log(world->log());
  // Built by hand so that the object has the sound component but no emitter.
  SceneObject& o = world->createObject("NoParticles");
  auto& sound = o.addComponent<FireworksParticleSoundSystem>();
  sound.BornSounds = {born};
  run(0.2);
  // The component goes through many frames in 0.2 s, and a report on each of them would flood the
  // log.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "Missing ParticleSystem!");
  EXPECT_TRUE(heard.empty());
}

TEST_F(FireworkWorld, AnEffectDestroyedBeforeItsSoundArrivedTakesItsSoundsAlong) {
  // From 343 units the first sound needs 1 s, and with a life of 5 s no deaths interfere.
  auto& sound = effect<FireworksParticleSoundSystem>(Vec3(343, 0, 0), 5);
  sound.BornSounds = {born};
  frame();
  sound.particleSystem()->emit(5);
  run(0.3);
  world->destroy(sound.object());
  // Together with the 0.3 s before, this reaches 1.8 s, well after the last of the five sounds
  // would have arrived.
  run(1.5);
  EXPECT_TRUE(heard.empty());
  // The players reserved for the waiting sounds must be given back too, or destroyed effects would
  // use up the pool.
  EXPECT_EQ(world->system<SoundPlayer>().busyPlayers(), 0);
}

TEST_F(FireworkWorld, AnEmptyClipListStaysQuietWithAWarningAndKeepsCounting) {
  LogCapture log(world->log());
  auto& sound = effect<FireworksParticleSoundSystem>(Vec3(0), 0.1f);
  // BornSounds stays empty, so both batches of births run into the missing clips.
  sound.DieSounds = {die};
  frame();
  sound.particleSystem()->emit(2);
  run(0.3);
  sound.particleSystem()->emit(2);
  run(0.3);
  // The births still have to be counted although they make no sound, as otherwise the drop back to
  // zero would not be noticed as deaths.
  EXPECT_EQ(heard.size(), 4u) << "deaths still heard: two batches of two";
  ASSERT_EQ(log.lines().size(), 1u) << "one warning, not one a frame";
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
}

}  // namespace
}  // namespace fw::test
