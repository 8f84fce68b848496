#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"

namespace fw {

namespace {
constexpr float kGravity = 9.81f;
// Keeps a cycle longer than zero, so the timeline moves forward even with a duration of 0.
constexpr double kMinDuration = 0.01;
// Frame times are sums of rounded steps: closer than this counts as reached.
constexpr double kTimeSlack = 1e-6;
// A sum that rounding left at 0.99999 still counts as one whole particle.
constexpr double kCountSlack = 1e-4;
constexpr int kMaxCapacity = 1 << 20;
// Sub-emitters feeding sub-emitters stop here, so a content loop cannot run away.
constexpr int kMaxSubEmitterDepth = 4;
// Keeps a bounced particle off the surface it hit.
constexpr float kSurfaceOffset = 1e-3f;
}  // namespace

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  t.field("duration", &ParticleEmitter::duration)
      .field("looping", &ParticleEmitter::looping)
      .field("playOnCreation", &ParticleEmitter::playOnCreation)
      .field("startDelay", &ParticleEmitter::startDelay)
      .field("rateOverTime", &ParticleEmitter::rateOverTime)
      .field("rateOverDistance", &ParticleEmitter::rateOverDistance)
      .field("bursts", &ParticleEmitter::bursts)
      .field("shape", &ParticleEmitter::shape)
      .field("startLifetime", &ParticleEmitter::startLifetime)
      .field("startSpeed", &ParticleEmitter::startSpeed)
      .field("startSize", &ParticleEmitter::startSize)
      .field("startRotation", &ParticleEmitter::startRotation)
      .field("rotationSpeed", &ParticleEmitter::rotationSpeed)
      .field("startColor", &ParticleEmitter::startColor)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .field("randomSeed", &ParticleEmitter::randomSeed)
      .field("gravityModifier", &ParticleEmitter::gravityModifier)
      .field("damping", &ParticleEmitter::damping)
      .enumField("simulationSpace", &ParticleEmitter::simulationSpace,
                 {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}})
      .field("colorOverLifetime", &ParticleEmitter::colorOverLifetime)
      .field("sizeOverLifetime", &ParticleEmitter::sizeOverLifetime)
      .field("subEmitters", &ParticleEmitter::subEmitters)
      .enumField("stopAction", &ParticleEmitter::stopAction,
                 {{"None", EmitterStopAction::None},
                  {"Deactivate", EmitterStopAction::Deactivate},
                  {"Destroy", EmitterStopAction::Destroy}})
      .field("collision", &ParticleEmitter::collision)
      .enumField("blend", &ParticleEmitter::blend,
                 {{"Additive", ParticleBlending::Additive}, {"Alpha", ParticleBlending::Alpha}})
      .field("lit", &ParticleEmitter::lit);
}

FW_REGISTER_TYPE(ParticleEmitter);

// ---------------------------------------------------------------- lifecycle

void ParticleEmitter::onCreate() {
  if (randomSeed != 0) {
    // Going through 32 unsigned bits stops a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    seed_ = uint64_t(uint32_t(randomSeed));
  } else {
    Random& r = world().random();
    seed_ = (uint64_t(uint32_t(r.range(0, INT_MAX))) << 32) | uint32_t(r.range(0, INT_MAX));
  }
  rng_.setSeed(seed_);
  world().system<ParticleSystem>().add(*this);
}

void ParticleEmitter::onEnable() {
  // Forgets the old position, so a move made while disabled does not count as distance travelled.
  hasLastPosition_ = false;
  if (playOnCreation) play();
}

void ParticleEmitter::onDisable() {
  // A switched-off effect shows nothing; switched on again it starts afresh.
  stopActionArmed_ = false;
  stop(StopBehavior::StopEmittingAndClear);
}

// ---------------------------------------------------------------- control

void ParticleEmitter::play() {
  if (playing_) return;
  // A fixed seed restarts the sequence on each play, so every run looks the same; otherwise the
  // sequence simply continues. This must come before the delay is picked, as that may draw from
  // it.
  if (randomSeed != 0) rng_.setSeed(uint64_t(uint32_t(randomSeed)));
  playing_ = true;
  emitting_ = true;
  stopActionArmed_ = true;
  time_ = 0;
  resetCycle();
  delayLeft_ = std::max(0.0, double(startDelay.pick(rng_)));
}

void ParticleEmitter::stop(StopBehavior behavior) {
  playing_ = false;
  emitting_ = false;
  time_ = 0;
  delayLeft_ = 0;
  if (behavior == StopBehavior::StopEmittingAndClear) clear();
}

void ParticleEmitter::clear() {
  buffer_.clear();
  // Empties the sub-emitters' buffers directly instead of calling their clear(), so emitters that
  // refer to each other cannot recurse.
  for (const SubEmitter& s : subEmitters) {
    if (ParticleEmitter* e = s.emitter.get(); e && e != this) e->buffer_.clear();
  }
}

void ParticleEmitter::emit(int n) {
  if (n <= 0 || !object().inWorld()) return;
  auto& system = world().system<ParticleSystem>();
  configure(system);
  localToWorld_ = transform().localToWorld();
  worldToLocal_ = glm::inverse(localToWorld_);
  rotation_ = transform().rotation();
  for (int i = 0; i < n; ++i) {
    if (!spawn(system, nullptr, Vec3(0), 0, 0)) break;
  }
}

void ParticleEmitter::setTime(float seconds) {
  time_ = std::clamp(double(seconds), 0.0, std::max(double(duration), kMinDuration));
  resetCycle();
  delayLeft_ = 0;
  // Marks bursts before the new time as fired without emitting them. With time 0, interval 0.2 and
  // 3 cycles, jumping to 0.3 skips two and leaves the one at 0.4. A burst exactly at the new time
  // stays due, matching the test in fireBursts().
  for (size_t b = 0; b < bursts.size(); ++b) {
    const ParticleBurst& burst = bursts[b];
    int fired = 0;
    const int cycles = burst.cycles == 0 ? INT_MAX : burst.cycles;
    while (fired < cycles && double(burst.time) + double(fired) * burst.interval < time_ - kTimeSlack) ++fired;
    burstFired_[b] = fired;
  }
  // A one-shot emitter that had reached its end emits again after a jump.
  if (playing_) emitting_ = true;
}

// Looks the layer names up once and keeps the result, so later edits to collidesWith have no
// effect on a mask already resolved.
uint32_t ParticleEmitter::collisionMask() {
  if (!maskResolved_) {
    maskResolved_ = true;
    // No names means every layer. If names are given but none is known, the mask stays 0 and
    // matches no layer.
    mask_ = collision.collidesWith.empty() ? ~0u : 0u;
    for (const std::string& name : collision.collidesWith) {
      const int layer = world().layers().layer(name);
      if (layer < 0) {
        world().log().warning("particle emitter on \"" + object().name() + "\": no layer named \"" + name + "\"");
        continue;
      }
      mask_ |= 1u << layer;
    }
  }
  return mask_;
}

void ParticleEmitter::setCollisionMask(uint32_t mask) {
  mask_ = mask;
  // Marks the mask as resolved so that the layer names do not overwrite it.
  maskResolved_ = true;
}

int ParticleEmitter::countWithSubEmitters() const {
  int n = count();
  for (const SubEmitter& s : subEmitters) {
    if (const ParticleEmitter* e = s.emitter.get(); e && e != this) n += e->count();
  }
  return n;
}

// In world space the result points straight into the buffer and `out` is untouched. In local space
// `out` is filled and only ever grows, so use the returned span's length, not the vector's size.
std::span<const Vec3> ParticleEmitter::worldPositions(std::vector<Vec3>& out) const {
  const size_t n = buffer_.size();
  if (simulationSpace == SimulationSpace::World) return {buffer_.positions.data(), n};
  const Mat4& m = transform().localToWorld();
  if (out.size() < n) out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = Vec3(m * Vec4(buffer_.positions[i], 1));
  return {out.data(), n};
}

// ---------------------------------------------------------------- simulation

void ParticleEmitter::configure(const ParticleSystem& system) {
  size_t trails = 0;
  for (const SubEmitter& s : subEmitters) trails += s.event == SubEmitterEvent::Birth ? 1 : 0;
  // The world's particle budget takes its share of every emitter, never all of one.
  const int wanted = std::clamp(maxParticles, 0, kMaxCapacity);
  const int capacity = wanted == 0 ? 0 : std::max(1, int(std::lround(float(wanted) * system.budgetShare())));
  buffer_.configure(size_t(capacity), trails);
  if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), 0);
}

void ParticleEmitter::resetCycle() {
  rateDue_ = 0;
  burstFired_.assign(bursts.size(), 0);
}

// Points use w = 1 and so take the translation; vectors use w = 0 and do not. Both rely on the
// cached matrix.
Vec3 ParticleEmitter::toWorldPoint(Vec3 p) const {
  return simulationSpace == SimulationSpace::World ? p : Vec3(localToWorld_ * Vec4(p, 1));
}

Vec3 ParticleEmitter::toWorldVector(Vec3 v) const {
  return simulationSpace == SimulationSpace::World ? v : Vec3(localToWorld_ * Vec4(v, 0));
}

// Waits for the direct sub-emitters' particles as well as its own.
bool ParticleEmitter::finished() const { return !emitting_ && countWithSubEmitters() == 0; }

void ParticleEmitter::update(ParticleSystem& system, float dt) {
  configure(system);
  localToWorld_ = transform().localToWorld();
  worldToLocal_ = glm::inverse(localToWorld_);
  rotation_ = transform().rotation();

  const bool local = simulationSpace == SimulationSpace::Local;
  Vec3 gravity(0, -kGravity * gravityModifier * dt, 0);
  if (local) gravity = Vec3(worldToLocal_ * Vec4(gravity, 0));
  const float keep = damping > 0 ? std::exp(-damping * dt) : 1.0f;
  const bool colour = !colorOverLifetime.empty();
  const bool sized = sizeOverLifetime.length() > 0;

  bool hasDeathSubs = false, hasCollisionSubs = false;
  for (const SubEmitter& s : subEmitters) {
    hasDeathSubs |= s.event == SubEmitterEvent::Death;
    hasCollisionSubs |= s.event == SubEmitterEvent::Collision;
  }

  ParticleCollisionWorld* colliders = collision.enabled ? system.collisionWorld() : nullptr;
  const size_t startCount = buffer_.size();
  const size_t window = colliders ? std::min(size_t(std::max(collision.maxTestsPerFrame, 0)), startCount) : 0;
  const uint32_t mask = colliders ? collisionMask() : 0;
  if (collisionCursor_ >= startCount) collisionCursor_ = 0;

  auto& pos = buffer_.positions;
  auto& vel = buffer_.velocities;
  auto& age = buffer_.ages;
  auto& life = buffer_.lifetimes;

  const auto die = [&](size_t i) {
    if (hasDeathSubs) {
      for (const SubEmitter& s : subEmitters) {
        if (s.event != SubEmitterEvent::Death) continue;
        system.queueSubEmission(s, toWorldPoint(pos[i]), toWorldVector(vel[i]), int(std::lround(s.count.pick(rng_))),
                                0, buffer_.colors[i]);
      }
    }
    buffer_.remove(i);
  };

  size_t visited = 0;  // index in the frame's order, for the collision window
  for (size_t i = 0; i < buffer_.size(); ++visited) {
    age[i] += dt;
    if (age[i] >= life[i]) {
      die(i);
      continue;
    }
    vel[i] = (vel[i] + gravity) * keep;
    pos[i] += vel[i] * dt;
    buffer_.rotations[i] += buffer_.rotationSpeeds[i] * dt;

    if (window > 0 && (visited + startCount - collisionCursor_) % startCount < window && system.countsCollisionTest()) {
      const Vec3 from = toWorldPoint(buffer_.testedFrom[i]), to = toWorldPoint(pos[i]);
      buffer_.testedFrom[i] = pos[i];
      if (auto hit = colliders->castSegment(from, to, collision.radius, mask)) {
        Vec3 v = toWorldVector(vel[i]);
        const Vec3 n = glm::length(hit->normal) > 0 ? glm::normalize(hit->normal) : Vec3(0, 1, 0);
        const Vec3 into = n * glm::dot(v, n);
        v = (v - into) * (1.0f - collision.dampen) - into * collision.bounce;
        const Vec3 at = hit->point + n * kSurfaceOffset;
        pos[i] = buffer_.testedFrom[i] = local ? Vec3(worldToLocal_ * Vec4(at, 1)) : at;
        vel[i] = local ? Vec3(worldToLocal_ * Vec4(v, 0)) : v;
        if (hit->object) {
          if (collision.sendHitEvents && buffer_.lastHitObject[i] != hit->object->id()) {
            buffer_.lastHitObject[i] = hit->object->id();
            system.queueHit(*hit->object, object());
          }
        }
        if (hasCollisionSubs) {
          for (const SubEmitter& s : subEmitters) {
            if (s.event == SubEmitterEvent::Collision) {
              system.queueSubEmission(s, at, v, int(std::lround(s.count.pick(rng_))), 0, buffer_.colors[i]);
            }
          }
        }
        age[i] += collision.lifetimeLoss * life[i];
        if (age[i] >= life[i]) {
          die(i);
          continue;
        }
      }
    }

    const float t = age[i] / life[i];
    if (colour) buffer_.colors[i] = buffer_.startColors[i] * colorOverLifetime.evaluate(t);
    if (sized) buffer_.sizes[i] = buffer_.startSizes[i] * sizeOverLifetime.evaluate(t);

    // Trailing sub-emitters: each living particle owes its share of the
    // sub-emitter's own rate.
    size_t trail = 0;
    for (const SubEmitter& s : subEmitters) {
      if (s.event != SubEmitterEvent::Birth) continue;
      const ParticleEmitter* target = s.emitter.get();
      float& due = buffer_.trailDue[trail++][i];
      if (!target || target->rateOverTime <= 0) continue;
      due += target->rateOverTime * dt;
      if (due >= 1) {
        const int n = int(due);
        due -= float(n);
        system.queueSubEmission(s, toWorldPoint(pos[i]), toWorldVector(vel[i]), n, 1, buffer_.colors[i]);
      }
    }
    ++i;
  }
  if (window > 0) collisionCursor_ = (collisionCursor_ + window) % std::max<size_t>(startCount, 1);
}

// Records the position before any early return, so distance covered while stopped or delayed is
// not paid out later.
void ParticleEmitter::advanceTimeline(ParticleSystem& system, double dt) {
  const Vec3 here = transform().position();
  const Vec3 from = hasLastPosition_ ? lastPosition_ : here;
  lastPosition_ = here;
  hasLastPosition_ = true;
  if (!playing_ || !emitting_) return;

  double remaining = dt;
  if (delayLeft_ > 0) {
    // What the delay leaves of the frame goes to emission: a delay of 0.05 in a frame of 0.08
    // leaves 0.03.
    const double take = std::min(delayLeft_, remaining);
    delayLeft_ -= take;
    remaining -= take;
    if (delayLeft_ > kTimeSlack) return;
    delayLeft_ = 0;
  }

  if (rateOverDistance > 0) {
    distanceDue_ += double(rateOverDistance) * glm::length(here - from);
    // The fraction is carried over: at 10 per unit, a move of 0.25 owes 2.5, so two spawn now and
    // 0.5 waits.
    const int n = int(distanceDue_ + kCountSlack);
    distanceDue_ -= n;
    for (int j = 0; j < n; ++j) {
      // Spread along the path moved this frame, so a fast rocket leaves a line, not clumps.
      const Vec3 at = glm::mix(from, here, float(j + 1) / float(n));
      if (!spawn(system, &at, Vec3(0), 0, 0)) break;
    }
  }

  const double cycle = std::max(double(duration), kMinDuration);
  // One long frame may span several short cycles. The limit bounds that work, and time beyond 64
  // cycles is dropped.
  for (int wraps = 0; wraps < 64; ++wraps) {
    const double t0 = time_;
    const double step = std::min(remaining, cycle - t0);
    const double t1 = t0 + step;
    remaining -= step;
    const bool cycleEnds = t1 >= cycle - kTimeSlack;

    rateDue_ += std::max(double(rateOverTime), 0.0) * step;
    const int n = int(rateDue_ + kCountSlack);
    rateDue_ -= n;
    for (int j = 0; j < n; ++j) {
      // Born at even moments through the step, aged to the end of the frame.
      const double born = t0 + step * (j + 0.5) / n;
      // With a cycle of 1, a frame of 0.1 starting at 0.95 and a rate of 20, one particle is born
      // at 0.975. Its age is 0.025 to the wrap plus the 0.05 still to run, 0.075 in all.
      if (!spawn(system, nullptr, Vec3(0), float((t1 - born) + remaining), 0)) break;
    }
    // Only the end of a one-shot cycle includes its last moment, since no later step could fire a
    // burst placed there.
    fireBursts(system, t1, cycleEnds && !looping);
    time_ = t1;

    if (!cycleEnds) break;
    if (!looping) {
      time_ = cycle;
      // Ends new timed emission only; the living particles carry on until they expire.
      emitting_ = false;
      break;
    }
    time_ = 0;
    resetCycle();
    if (remaining <= kTimeSlack) break;
  }
}

// Fires the repeats due before `to`, leaving one exactly at `to` for the next step unless
// includeEnd is set. Each counts as fired before it spawns, so a full buffer loses those particles
// rather than delaying them.
void ParticleEmitter::fireBursts(ParticleSystem& system, double to, bool includeEnd) {
  for (size_t b = 0; b < bursts.size(); ++b) {
    const ParticleBurst& burst = bursts[b];
    const int cycles = burst.cycles == 0 ? INT_MAX : burst.cycles;
    while (burstFired_[b] < cycles) {
      const double at = double(burst.time) + double(burstFired_[b]) * burst.interval;
      if (includeEnd ? at > to + kTimeSlack : at >= to - kTimeSlack) break;
      ++burstFired_[b];
      const int n = int(std::lround(burst.count.pick(rng_)));
      for (int j = 0; j < n; ++j) {
        if (!spawn(system, nullptr, Vec3(0), 0, 0)) break;
      }
    }
  }
}

bool ParticleEmitter::spawn(ParticleSystem& system, const Vec3* origin, Vec3 inheritedVelocity, float age, int depth,
                            const Color& tint) {
  if (buffer_.full()) return false;
  Vec3 p, dir;
  shape.sample(rng_, p, dir);
  const float speed = startSpeed.pick(rng_);
  const float lifetime = std::max(startLifetime.pick(rng_), 1e-4f);
  const float size = startSize.pick(rng_);
  const float rotation = startRotation.pick(rng_);
  const float spin = rotationSpeed.pick(rng_);
  const Color colour = startColor.pick(rng_) * tint;

  const bool local = simulationSpace == SimulationSpace::Local;
  Vec3 position, velocity;
  if (local) {
    position = origin ? Vec3(worldToLocal_ * Vec4(*origin, 1)) + p : p;
    velocity = dir * speed + Vec3(worldToLocal_ * Vec4(inheritedVelocity, 0));
  } else {
    position = origin ? *origin + rotation_ * p : Vec3(localToWorld_ * Vec4(p, 1));
    velocity = rotation_ * (dir * speed) + inheritedVelocity;
  }
  age = std::min(age, lifetime * 0.999f);

  const size_t i = buffer_.add();
  buffer_.positions[i] = buffer_.testedFrom[i] = position + velocity * age;
  buffer_.velocities[i] = velocity;
  buffer_.ages[i] = age;
  buffer_.lifetimes[i] = lifetime;
  buffer_.startSizes[i] = buffer_.sizes[i] = size;
  buffer_.rotations[i] = rotation + spin * age;
  buffer_.rotationSpeeds[i] = spin;
  buffer_.startColors[i] = buffer_.colors[i] = colour;
  const float t = age / lifetime;
  if (!colorOverLifetime.empty()) buffer_.colors[i] = colour * colorOverLifetime.evaluate(t);
  if (sizeOverLifetime.length() > 0) buffer_.sizes[i] = size * sizeOverLifetime.evaluate(t);

  for (const SubEmitter& s : subEmitters) {
    if (s.event != SubEmitterEvent::Birth) continue;
    const int n = int(std::lround(s.count.pick(rng_)));
    if (n > 0)
      system.queueSubEmission(s, toWorldPoint(buffer_.positions[i]), toWorldVector(velocity), n, depth + 1,
                              buffer_.colors[i]);
  }
  return true;
}

void ParticleEmitter::emitFrom(ParticleSystem& system, Vec3 origin, Vec3 inheritedVelocity, int n, int depth,
                               const Color& tint) {
  if (depth > kMaxSubEmitterDepth) return;
  configure(system);
  localToWorld_ = transform().localToWorld();
  worldToLocal_ = glm::inverse(localToWorld_);
  rotation_ = transform().rotation();
  for (int j = 0; j < n; ++j) {
    if (!spawn(system, &origin, inheritedVelocity, 0, depth, tint)) break;
  }
}

}  // namespace fw
