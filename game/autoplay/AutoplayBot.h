/*
 * A player that plays on its own, for load and soak runs: it wanders the
 * scene, walks to firecracker items and lighters and picks them up, throws
 * firecrackers, walks up to them and holds the flame on them until they
 * burn, backs away, and starts again. It never stops by itself; the run ends
 * by --seconds, --frames, a quit or a signal.
 *
 *   world.system<AutoplayBot>().start(seed);   // --bot, seeded by --seed
 *
 * It drives only this peer's player, and only as a scenario would: fingers
 * on the on-screen buttons, the movement joystick and the look pad
 * (SyntheticFingers), and turning the view (LocalPlayer.h). It reads where
 * things are, never changes them. Its choices come from its own generator,
 * so one seed plays the same way offline. Each change of activity is a
 * "bot" line in the event trace:
 *   {"ev": "bot", "activity": "fetch", "target": "GasLighter(Clone)"}
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/InputSystem.h"
#include "game/autoplay/SyntheticFingers.h"

namespace fw {

class Controller;
class SceneObject;

class AutoplayBot : public WorldSystem {
 public:
  enum class Activity { Waiting, Wandering, Glancing, Fetching, Throwing, Lighting, Retreating };

  explicit AutoplayBot(World& world);

  int order() const override { return InputSystem::kInputOrder - 1000; }

  void start(uint64_t seed);
  bool started() const { return started_; }
  Activity activity() const { return activity_; }
  static const char* activityName(Activity a);

  void input(World& world) override;
  void sceneLoaded(World& world) override;

 private:
  void become(Activity a, SceneObject* target = nullptr, double duration = 0);
  void decide(Controller& me, double now);
  void wander(Controller& me, double now);
  void fetch(Controller& me, double now);
  void throwOne(Controller& me, double now);
  void light(Controller& me, double now);
  void retreat(Controller& me, double now);
  // Whether the player has hardly moved since the last look 1.5 s ago.
  bool stuck(Controller& me, double now);
  // Walks off to one side for a while, to get round what stands between the
  // player and `goal`.
  void detour(Controller& me, const SceneObject& goal);
  // Turns toward a point at a player's pace; the yaw error left, degrees.
  float turnToward(Controller& me, Vec3 point, float pitch, double dt);
  void walk(float forward);
  // The nearest item on the ground within 40 m; those that would not come
  // are left out for a while unless `skipIgnored` is false.
  SceneObject* nearestItem(Controller& me, bool lighter, double now, bool skipIgnored = true) const;
  SceneObject* newestOwnFirecracker(Controller& me) const;

  World& world_;
  SyntheticFingers fingers_;
  Random random_;
  bool started_ = false;

  Activity activity_ = Activity::Waiting;
  double since_ = 0;  // game time the activity began
  double until_ = 0;  // when it gives up or ends
  Ref<SceneObject> target_;
  float heading_ = 0;  // wandering, degrees
  float pace_ = 0.6f;
  float glance_ = 0;  // look-pad pixels of a glance
  bool jumped_ = false;
  bool pressed_ = false;  // the activity's button tap is done
  Vec3 home_{0};
  bool homeKnown_ = false;
  Vec3 lastCheck_{0};
  double lastCheckTime_ = 0;
  uint64_t newestSeen_ = 0;  // firecrackers made before the throw
  uint64_t detourGoal_ = 0;  // object id
  int detours_ = 0;
  float detourSide_ = 1;
  std::map<uint64_t, double> ignoredUntil_;  // items that would not come, by object id
};

}  // namespace fw
