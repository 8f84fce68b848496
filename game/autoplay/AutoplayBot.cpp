/*
 * A small state machine that plays through simulated fingers. Each frame input() hands the local
 * player to the handler of the current activity; when that is over, decide() picks the next one,
 * and become() resets the timers and flags that the handlers share. Walking and buttons go through
 * fingers_, while aiming sets the controller's look angles directly, at a limited turn rate.
 * Nothing is played until start() has been called, and a missing player puts the bot back to
 * waiting.
 */
#include "game/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "game/autoplay/LocalPlayer.h"
#include "game/fireworks/GrenadeGas.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "game/player/Controller.h"
#include "service/engine/NetworkingView.h"

namespace fw {

namespace {

constexpr float kTurnRate = 270;  // degrees per second, about a thumb's pace
constexpr float kPitchRate = 180;
constexpr float kReach = 1.1f;       // metres, level, to press for an item
constexpr float kAimed = 4.0f;       // degrees off the item at most when pressing for it
constexpr float kFlameReach = 0.6f;  // metres, level, from a firecracker on the ground
constexpr float kLeash = 18;         // metres from where the player appeared
constexpr double kIgnoreFor = 20;    // seconds an item that would not come is left alone

float levelDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Wraps an angle into -180 up to but not including 180, so turns take the short way. From 350 to
// 10 degrees the difference is -340, which becomes 20. fmod keeps the sign of its input, hence the
// correction for negatives.
float signedAngle(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0) degrees += 360;
  return degrees - 180;
}

// Moves at most maxStep and lands exactly on the goal once within reach. maxStep must not be
// negative, or the clamp bounds would cross.
float approach(float from, float to, float maxStep) { return from + std::clamp(to - from, -maxStep, maxStep); }

// An object without a NetworkingView counts as not ours.
bool mine(const SceneObject& o) {
  const NetworkingView* v = o.getComponent<NetworkingView>();
  return v && v->isMine();
}

}  // namespace

AutoplayBot::AutoplayBot(World& world) : world_(world), fingers_(world) {}

const char* AutoplayBot::activityName(Activity a) {
  switch (a) {
    case Activity::Waiting: return "wait";
    case Activity::Wandering: return "wander";
    case Activity::Glancing: return "glance";
    case Activity::Fetching: return "fetch";
    case Activity::Throwing: return "throw";
    case Activity::Lighting: return "light";
    case Activity::Retreating: return "retreat";
  }
  return "?";
}

void AutoplayBot::start(uint64_t seed) {
  // Its own stream, so the game's draws and the bot's choices do not shift each other.
  random_.setSeed(seed * 0x9E3779B97F4A7C15ull + 0xB07);
  started_ = true;
}

// Home and ignored items belong to the old scene. Home is taken again from the first frame that
// has a player.
void AutoplayBot::sceneLoaded(World&) {
  fingers_.liftAll();
  activity_ = Activity::Waiting;
  homeKnown_ = false;
  ignoredUntil_.clear();
}

// The one way to change activity. It restarts the clock, clears the press and jump flags and moves
// the stuck check to the present, so time spent in the last activity does not count as being
// stuck. A null target drops the old one.
void AutoplayBot::become(Activity a, SceneObject* target, double duration) {
  const double now = world_.time().time();
  activity_ = a;
  since_ = now;
  until_ = now + duration;
  target_ = Ref<SceneObject>(target);
  pressed_ = false;
  jumped_ = false;
  lastCheckTime_ = now;
  if (Controller* me = localController(world_)) lastCheck_ = me->transform().position();
  if (world_.trace().enabled()) {
    EventTrace::Fields f{{"activity", activityName(a)}};
    if (target) f["target"] = target->name();
    world_.trace().emit("bot", std::move(f));
  }
}

void AutoplayBot::input(World& world) {
  // Comes before the early returns, so the fingers get their frame even when the bot is idle.
  fingers_.beginFrame();
  if (!started_) return;
  Controller* me = localController(world);
  if (!me) {
    // Lifts the fingers once, on the change to waiting, rather than on each frame without a
    // player.
    if (activity_ != Activity::Waiting) {
      fingers_.liftAll();
      become(Activity::Waiting);
    }
    return;
  }
  const double now = world.time().time();
  if (!homeKnown_) {
    home_ = me->transform().position();
    homeKnown_ = true;
    lastCheck_ = home_;
    lastCheckTime_ = now;
  }
  switch (activity_) {
    case Activity::Waiting: decide(*me, now); break;
    case Activity::Wandering:
    case Activity::Glancing: wander(*me, now); break;
    case Activity::Fetching: fetch(*me, now); break;
    case Activity::Throwing: throwOne(*me, now); break;
    case Activity::Lighting: light(*me, now); break;
    case Activity::Retreating: retreat(*me, now); break;
  }
}

// Stops all input, then chooses. With a hand empty it mostly fetches the missing item, the
// firecracker first; with both full it mostly throws. Whatever does not return early ends in a
// glance or a walk.
void AutoplayBot::decide(Controller& me, double now) {
  walk(0);
  fingers_.endLook();
  const bool holdsFirecracker = PickUpController::slotFull();
  const bool holdsLighter = PickUpControllerGas::slotFull();
  if (!holdsFirecracker || !holdsLighter) {
    // holdsFirecracker doubles as the choice of kind: once one is held, the search is for a
    // lighter.
    SceneObject* item = nearestItem(me, holdsFirecracker, now);
    if (item && random_.value() < 0.8f) return become(Activity::Fetching, item, 15);
    // Items left on the ground are stashed after a while; the recall brings one back.
    if (!item && !holdsFirecracker && !nearestItem(me, false, now, false) && random_.value() < 0.5f) {
      std::string error;
      fingers_.clickWidget("Recall", error);
    }
  } else {
    const float r = random_.value();
    if (r < 0.55f) return become(Activity::Throwing, nullptr, 1.5);
    // The same draw as above, so this branch has a 3% chance.
    if (r < 0.58f) {
      // Put the firecracker down now and then, to pick one up again later.
      std::string error;
      fingers_.tapButton("Equip", error);
    }
  }
  const Vec3 here = me.transform().position();
  // Beyond the leash, the new heading points home, give or take 30 degrees, instead of anywhere.
  if (levelDistance(here, home_) > kLeash) {
    heading_ = lookAnglesToward(here, home_).x + random_.range(-30.0f, 30.0f);
  } else {
    heading_ = random_.range(0.0f, 360.0f);
  }
  pace_ = random_.range(0.4f, 1.0f);
  if (random_.value() < 0.25f) {
    become(Activity::Glancing, nullptr, 0.4);
    fingers_.startLook();
    glance_ = random_.range(-12.0f, 12.0f);
  } else {
    become(Activity::Wandering, nullptr, random_.range(1.5f, 4.0f));
  }
}

void AutoplayBot::wander(Controller& me, double now) {
  const double dt = world_.time().deltaTime();
  if (activity_ == Activity::Glancing) {
    // A sideways drag on the look pad; the walk then goes on the way it now faces.
    walk(0);
    if (now < until_) {
      // Each frame drags its share of the 0.4 seconds, so the whole drag adds up to about glance_
      // at any frame rate.
      if (now > since_) fingers_.moveLook(Vec2(glance_ * float(dt / 0.4), 0));
      return;
    }
    fingers_.endLook();
    heading_ = me.horizontalAngle();
    return become(Activity::Wandering, nullptr, random_.range(1.0f, 3.0f));
  }
  if (now >= until_) return decide(me, now);
  const Vec3 here = me.transform().position();
  const float yaw = glm::radians(heading_);
  // Aims at a point 10 metres ahead along the heading, where 0 degrees is +z and 90 is +x.
  const float left = turnToward(me, here + Vec3(std::sin(yaw), 0, std::cos(yaw)) * 10.0f, 0, dt);
  // Slows down while still more than 60 degrees off, so the walk does not swing out wide.
  walk(left < 60 ? pace_ : 0.1f);
  // The chance is drawn per frame: at 60 frames a second about 0.24 jumps a second, and one at
  // most per activity.
  if (!jumped_ && now - since_ > 0.8 && random_.value() < 0.004f) {
    std::string error;
    fingers_.tapButton("Jump", error);
    jumped_ = true;
  }
  // Walking into a wall: turn away.
  if (stuck(me, now)) heading_ += 180 + random_.range(-60.0f, 60.0f);
}

// Compares positions at most once in 1.5 seconds and moves the mark each time, so true comes for
// one frame and not for as long as the player stands still.
bool AutoplayBot::stuck(Controller& me, double now) {
  if (now - lastCheckTime_ < 1.5) return false;
  const Vec3 here = me.transform().position();
  const bool still = levelDistance(here, lastCheck_) < 0.3f;
  lastCheck_ = here;
  lastCheckTime_ = now;
  return still;
}

void AutoplayBot::detour(Controller& me, const SceneObject& goal) {
  // Along the obstacle, always the same way round for one goal, and further each time.
  if (goal.id() != detourGoal_) {
    detourGoal_ = goal.id();
    detours_ = 0;
    detourSide_ = random_.value() < 0.5f ? -1.0f : 1.0f;
  }
  // The count lasts while the goal stays the same. The first detour takes 1.5 to 2.5 seconds, the
  // second 3 to 5, and 8 is the cap.
  ++detours_;
  heading_ = me.horizontalAngle() + detourSide_ * random_.range(80.0f, 110.0f);
  pace_ = random_.range(0.6f, 1.0f);
  become(Activity::Wandering, nullptr, std::min(8.0f, random_.range(1.5f, 2.5f) * float(detours_)));
}

void AutoplayBot::fetch(Controller& me, double now) {
  const double dt = world_.time().deltaTime();
  SceneObject* item = target_.get();
  const bool lighter = item && item->getComponent<PickUpControllerGas>();
  const bool holding = lighter ? PickUpControllerGas::slotFull() : PickUpController::slotFull();
  // Ends when the item is gone, is in a hand, took too long, or 0.4 seconds have passed since the
  // press.
  if (!item || item->transform().parent() || now >= until_ || (pressed_ && now - since_ > 0.4)) {
    // Only a failed attempt is remembered: an item given up at time 100 is passed over until 120.
    if (item && !holding) ignoredUntil_[item->id()] = now + kIgnoreFor;
    return decide(me, now);
  }
  if (pressed_) return;
  const Vec3 at = item->transform().position();
  const float d = levelDistance(me.transform().position(), at);
  if (d > kReach) {
    // Something stands in the way: go round it, then try again.
    if (stuck(me, now)) return detour(me, *item);
    const float left = turnToward(me, at, 20, dt);
    // Eases off on approach: full pace from about 2.3 metres, 0.75 at 1.5 metres.
    walk(left < 45 ? std::min(1.0f, 0.3f + d * 0.3f) : 0.1f);
    return;
  }
  walk(0);
  // A press takes the item nearest the middle of the view: look at it first.
  const Vec3 eye = me.CameraPosition ? me.CameraPosition->transform().position() : me.transform().position();
  const float pitch = lookAnglesToward(eye, at).y;
  // The turn is evaluated first, so verticalAngle() already includes this frame's step. Both
  // angles must be close before the press.
  if (turnToward(me, at, pitch, dt) > kAimed || std::abs(me.verticalAngle() - pitch) > kAimed) return;
  std::string error;
  fingers_.tapButton(lighter ? "Gas" : "Equip", error);
  pressed_ = true;
  // since_ now means the time of the press, which the check at the top measures from.
  since_ = now;
}

void AutoplayBot::throwOne(Controller& me, double now) {
  const double dt = world_.time().deltaTime();
  walk(0);
  if (!pressed_) {
    if (now - since_ < 0.01) heading_ = me.horizontalAngle() + random_.range(-60.0f, 60.0f);
    const float yaw = glm::radians(heading_);
    const Vec3 here = me.transform().position();
    const float left = turnToward(me, here + Vec3(std::sin(yaw), 0, std::cos(yaw)) * 10.0f, -5, dt);
    // Waits until the turn is nearly done, but throws anyway when time is up.
    if (left > 2 && now < until_) return;
    newestSeen_ = 0;
    // Notes the highest id before the throw, so that a firecracker with a higher one can be told
    // apart as the new one.
    for (const GrenadeGas* g : world_.findAll<GrenadeGas>()) newestSeen_ = std::max(newestSeen_, g->object().id());
    std::string error;
    fingers_.tapButton("Fire", error);
    pressed_ = true;
    since_ = now;
    return;
  }
  // Gives the throw half a second to produce its object before looking for it.
  if (now - since_ < 0.5) return;
  // The flame in the other hand may light it as it leaves.
  if (SceneObject* thrown = newestOwnFirecracker(me)) {
    const GrenadeGas* fuse = thrown->getComponent<GrenadeGas>();
    return become(fuse && fuse->alreadymenyala ? Activity::Retreating : Activity::Lighting, thrown,
                  fuse && fuse->alreadymenyala ? 1.5 : 10);
  }
  decide(me, now);
}

// Presses no button: it brings the player close and holds there until alreadymenyala is set or
// time runs out. Both lead to a retreat.
void AutoplayBot::light(Controller& me, double now) {
  const double dt = world_.time().deltaTime();
  SceneObject* cracker = target_.get();
  if (!cracker) return decide(me, now);
  const GrenadeGas* fuse = cracker->getComponent<GrenadeGas>();
  if ((fuse && fuse->alreadymenyala) || now >= until_) {
    walk(0);
    return become(Activity::Retreating, cracker, 1.5);
  }
  const Vec3 at = cracker->transform().position();
  // Watch it land before walking up to it.
  if (now - since_ < 1.5) {
    walk(0);
    // Standing still on purpose must not count as being stuck, so the check is held at the
    // present.
    lastCheckTime_ = now;
    turnToward(me, at, lookAnglesToward(me.transform().position(), at).y, dt);
    return;
  }
  const Vec3 eye = me.CameraPosition ? me.CameraPosition->transform().position() : me.transform().position();
  const float left = turnToward(me, at, lookAnglesToward(eye, at).y, dt);
  const float d = levelDistance(me.transform().position(), at);
  if (d > kFlameReach && left < 30) {
    // Being stuck counts only beyond 1.2 metres, since closer in the pace is slow enough to look
    // like standing still.
    if (d > 2 * kFlameReach && stuck(me, now)) return detour(me, *cracker);
    // At 1.6 metres the pace is 0.55; it never drops below 0.15 before the reach is met.
    walk(std::clamp(0.15f + (d - kFlameReach) * 0.4f, 0.15f, 0.8f));
  } else {
    walk(0);
  }
}

void AutoplayBot::retreat(Controller& me, double now) {
  const double dt = world_.time().deltaTime();
  if (now >= until_) return decide(me, now);
  // Keeps facing the firecracker while walking backwards. If it is gone, the player just backs off
  // as it stands.
  if (SceneObject* cracker = target_.get()) turnToward(me, cracker->transform().position(), 0, dt);
  walk(-0.8f);
}

// Takes one step of the turn and returns the yaw still missing, in degrees, without the pitch. At
// 60 frames a second a step is at most 4.5 degrees of yaw, so an error of 90 returns 85.5.
float AutoplayBot::turnToward(Controller& me, Vec3 point, float pitch, double dt) {
  const Vec3 eye = me.CameraPosition ? me.CameraPosition->transform().position() : me.transform().position();
  const float yaw = lookAnglesToward(eye, point).x;
  const float error = signedAngle(yaw - me.horizontalAngle());
  const float step = std::clamp(error, -kTurnRate * float(dt), kTurnRate * float(dt));
  me.setLookAngles(me.horizontalAngle() + step, approach(me.verticalAngle(), pitch, kPitchRate * float(dt)));
  return std::abs(error - step);
}

void AutoplayBot::walk(float forward) {
  // Zero lifts the finger off the joystick instead of holding it in the middle.
  if (forward == 0) {
    fingers_.endJoystick();
    return;
  }
  std::string error;
  fingers_.setJoystick(Vec2(0, forward), error);
}

// Returns null when nothing free lies within 40 metres. With skipIgnored false it also finds items
// left alone for now, which lets decide() tell "none there" from "none wanted".
SceneObject* AutoplayBot::nearestItem(Controller& me, bool lighter, double now, bool skipIgnored) const {
  const Vec3 here = me.transform().position();
  SceneObject* best = nullptr;
  float bestDistance = 40;
  const auto consider = [&](SceneObject& o, bool equipped) {
    if (equipped || o.transform().parent()) return;  // in someone's hand
    if (const auto it = ignoredUntil_.find(o.id()); skipIgnored && it != ignoredUntil_.end() && it->second > now)
      return;
    const float d = levelDistance(here, o.transform().position());
    if (d < bestDistance) {
      best = &o;
      bestDistance = d;
    }
  };
  if (lighter) {
    for (PickUpControllerGas* p : world_.findAll<PickUpControllerGas>()) consider(p->object(), p->equipped);
  } else {
    for (PickUpController* p : world_.findAll<PickUpController>()) consider(p->object(), p->equipped);
  }
  return best;
}

// Of our own firecrackers newer than newestSeen_, takes the highest id; null when the throw
// produced none.
SceneObject* AutoplayBot::newestOwnFirecracker(Controller&) const {
  SceneObject* newest = nullptr;
  for (GrenadeGas* g : world_.findAll<GrenadeGas>()) {
    SceneObject& o = g->object();
    if (o.id() <= newestSeen_ || !mine(o)) continue;
    if (!newest || o.id() > newest->id()) newest = &o;
  }
  return newest;
}

}  // namespace fw
