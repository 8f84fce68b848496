#include "engine/particles/ParticleSystem.h"

#include <algorithm>

#include "engine/core/World.h"

namespace fw {

namespace {
// Function-local static, so that another source file can register its factory during static
// initialisation, whichever file is initialised first.
ParticleSystem::CollisionWorldFactory& defaultColliders() {
  static ParticleSystem::CollisionWorldFactory factory;
  return factory;
}
ParticleSystem::DrawHook& drawHook() {
  static ParticleSystem::DrawHook hook;
  return hook;
}
}  // namespace

ParticleSystem::ParticleSystem(World& world) : world_(world) {
  emitters_.reserve(64);
  active_.reserve(64);
  subEmissions_.reserve(1024);
  hits_.reserve(64);
}

void ParticleSystem::setBudgetShare(float share) { budgetShare_ = std::clamp(share, 0.05f, 1.0f); }

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setDefaultCollisionWorld(CollisionWorldFactory factory) {
  defaultColliders() = std::move(factory);
}

void ParticleSystem::setDrawHook(DrawHook hook) { drawHook() = std::move(hook); }

void ParticleSystem::setCollisionWorld(std::unique_ptr<ParticleCollisionWorld> colliders) {
  colliders_ = std::move(colliders);
  // Set even for a null argument, so passing null leaves the world without colliders instead of
  // bringing the default back.
  triedDefaultColliders_ = true;
}

ParticleCollisionWorld* ParticleSystem::collisionWorld() {
  if (!colliders_ && !triedDefaultColliders_) {
    // Marked before the factory is asked, so a missing factory or a null result is not tried again
    // on the next call.
    triedDefaultColliders_ = true;
    if (defaultColliders()) colliders_ = defaultColliders()(world_);
  }
  return colliders_.get();
}

void ParticleSystem::add(ParticleEmitter& emitter) { emitters_.emplace_back(&emitter); }

std::vector<const ParticleEmitter*> ParticleSystem::emitters() const {
  std::vector<const ParticleEmitter*> out;
  for (const auto& e : emitters_) {
    if (const ParticleEmitter* p = e.get()) out.push_back(p);
  }
  return out;
}

void ParticleSystem::compact() {
  std::erase_if(emitters_, [](const Ref<ParticleEmitter>& e) { return !e; });
}

void ParticleSystem::queueSubEmission(const SubEmitter& sub, Vec3 origin, Vec3 parentVelocity, int count, int depth,
                                      const Color& parentColor) {
  ParticleEmitter* target = sub.emitter.get();
  if (!target || count <= 0) return;
  const Color tint = sub.inheritColor ? Color(parentColor.r, parentColor.g, parentColor.b, 1) : Color::white();
  subEmissions_.push_back({target, origin, parentVelocity * sub.inheritVelocity, count, depth, tint});
}

void ParticleSystem::queueHit(SceneObject& collider, SceneObject& emitterObject) {
  hits_.push_back({Ref<SceneObject>(collider), Ref<SceneObject>(emitterObject)});
}

void ParticleSystem::simulate(World& world, double dt) {
  stats_ = {};
  compact();
  const float step = float(dt);

  // Those that run this frame; emitters made by hit handlers wait for the next.
  active_.clear();
  for (const auto& ref : emitters_) {
    ParticleEmitter* e = ref.get();
    if (e && e->isActiveAndEnabled() && !e->object().destroyRequested()) active_.push_back(e);
  }

  // Move and age what lives, then give birth, then the sub-emitters: every
  // particle is born after the frame's motion, so the order of emitters does
  // not matter.
  for (ParticleEmitter* e : active_) e->update(*this, step);
  for (ParticleEmitter* e : active_) e->advanceTimeline(*this, dt);
  runSubEmissions();

  finished_.clear();
  for (ParticleEmitter* e : active_) {
    stats_.particles += e->buffer_.size();
    const bool oneShotDone = e->playing_ && !e->emitting_ && !e->looping;
    if ((oneShotDone || !e->playing_) && e->stopActionArmed_ && e->finished()) {
      e->playing_ = false;
      // Disarmed here, so a finished emitter is handled once until something arms it again.
      e->stopActionArmed_ = false;
      if (e->stopAction != EmitterStopAction::None) finished_.emplace_back(e);
    }
  }

  // Handlers may destroy emitters, so active_, which holds raw pointers, is not read past this
  // point, and finished_ holds Refs that are checked again.
  raiseHits(world);

  for (const auto& ref : finished_) {
    ParticleEmitter* e = ref.get();
    if (!e) continue;
    if (e->stopAction == EmitterStopAction::Deactivate) {
      e->object().setActive(false);
    } else if (e->stopAction == EmitterStopAction::Destroy) {
      world.destroy(e->object());
    }
  }
}

void ParticleSystem::runSubEmissions() {
  // Births of sub-emitted particles can queue more; the list grows while we walk it.
  for (size_t k = 0; k < subEmissions_.size(); ++k) {
    const SubEmission s = subEmissions_[k];
    if (!s.target->isActiveAndEnabled()) continue;
    s.target->emitFrom(*this, s.origin, s.velocity, s.count, s.depth, s.tint);
  }
  subEmissions_.clear();
}

void ParticleSystem::raiseHits(World& world) {
  // Counts queued hits, including those skipped below because an object is gone or inactive.
  stats_.hits = hits_.size();
  if (hits_.empty()) return;
  std::vector<Hit> hits;
  hits.swap(hits_);
  std::vector<Ref<Component>> targets;
  for (const Hit& h : hits) {
    SceneObject* collider = h.collider.get();
    SceneObject* emitterObject = h.emitterObject.get();
    if (!collider || !emitterObject || !collider->activeInHierarchy()) continue;
    // Handlers may add or remove components; walk a snapshot.
    targets.clear();
    for (const auto& c : collider->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
      Component* c = ref.get();
      // Checked just before each call, since an earlier handler may have removed or disabled this
      // component.
      if (!c || !c->isActiveAndEnabled()) continue;
      world.guarded(*c, "onParticleHit", [&] { c->onParticleHit(*emitterObject); });
    }
  }
  hits.clear();
  hits_.swap(hits);  // keep the capacity for the next frame
}

void ParticleSystem::draw(World& world) {
  if (drawHook()) drawHook()(world, *this);
}

}  // namespace fw
