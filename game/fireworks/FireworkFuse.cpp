#include "game/fireworks/FireworkFuse.h"

#include <cmath>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/LiveFuses.h"
#include "packages/messaging/Messaging.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

namespace {

void pushAll(const std::vector<Collider*>& hits, Vec3 centre, float radius, float power) {
  for (Collider* hit : hits) {
    if (auto* body = hit->object().getComponent<RigidBody>())
      body->addExplosionForce(power, centre, radius, 3.0f, ForceMode::Force);
  }
}

SceneObject& copyAt(World& world, const TemplateRef& effect, Vec3 centre) {
  SceneObject& copy = world.instantiate(effect, centre, identityRotation());
  copy.transform().setLocalScale(Vec3(1));
  return copy;
}

}  // namespace

void explodeFirework(World& world, Vec3 centre, float radius, float power, const TemplateRef& effect) {
  const std::vector<Collider*> hits = world.system<PhysicsWorld>().overlapSphere(centre, radius);
  copyAt(world, effect, centre);
  pushAll(hits, centre, radius, power);
}

bool FireworkFuse::flameLights(const SceneObject& emitterObject) const {
  return emitterObject.compareTag("tebakanbakar") && !lit_;
}

void FireworkFuse::sendIgnition(const SceneObject& emitterObject) {
  // A flame can touch a firework in the frame it is made, before its first frame.
  if (!*view_) *view_ = firework_.getComponent<NetworkingView>();
  if (flameLights(emitterObject)) (*view_)->rpc("PhotosMenyala");
}

void FireworkFuse::sendIgnition() {
  if (!*view_) *view_ = firework_.getComponent<NetworkingView>();
  (*view_)->rpc("PhotosMenyala");
}

namespace {
void traceFirework(const Component& firework, const std::string& event) {
  EventTrace& trace = firework.world().trace();
  if (!trace.enabled()) return;
  const Vec3 p = firework.transform().position();
  const auto mm = [](float v) { return std::round(double(v) * 10000.0) / 10000.0; };
  trace.emit(
      event,
      {{"id", firework.object().id()}, {"name", firework.object().name()}, {"position", {mm(p.x), mm(p.y), mm(p.z)}}});
}
}  // namespace

void FireworkFuse::traceBurst() const { traceFirework(firework_, "firework_burst"); }

void FireworkFuse::light(std::string_view logLine) {
  firework_.startRoutine(firstStage_);
  if (!logLine.empty()) firework_.world().log().info(std::string(logLine));
  sparks_->setActive(true);
  lit_ = true;
  traceFirework(firework_, "firework_lit");
  Messaging::of(firework_.world()).logEvent("firework_lit", {{"firework", firework_.object().name()}});
}

void FireworkFuse::enlist() { LiveFuses::enlist(*this); }

void FireworkFuse::delist() { LiveFuses::delist(*this); }

Vec3 FireworkFuse::point() const {
  const SceneObject* sparks = sparks_.get();
  return (sparks ? sparks->transform() : firework_.transform()).position();
}

Routine FireworkFuse::after(double seconds, std::function<void()> next) {
  co_await waitSeconds(seconds);
  next();
}

void FireworkFuse::push(float strength) {
  Ref<RigidBody> body(firework_.getComponent<RigidBody>());
  body->addForce(firework_.transform().forward() * strength, ForceMode::Force);
}

void FireworkFuse::launch(float strength, const Ref<SceneObject>* trail, Ref<ParticleEmitter>& part,
                          const std::string& nextStage) {
  sparks_->setActive(false);
  if (trail) (*trail)->setActive(true);
  push(strength);
  part = firework_.getComponent<ParticleEmitter>();
  firework_.startRoutine(nextStage);
}

std::vector<Collider*> FireworkFuse::collidersAround(float radius) const {
  return firework_.world().system<PhysicsWorld>().overlapSphere(firework_.transform().position(), radius);
}

SceneObject& FireworkFuse::effectCopy(const TemplateRef& effect) const {
  return copyAt(firework_.world(), effect, firework_.transform().position());
}

void FireworkFuse::pushBodies(const std::vector<Collider*>& hits, float radius, float power) const {
  pushAll(hits, firework_.transform().position(), radius, power);
}

bool FireworkFuse::namedOneOf(const SceneObject& object, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (object.name() == name) return true;
  }
  return false;
}

void FireworkFuse::burnt() {
  burst_ = true;
  firework_.startRoutine("waktudestroy");
}

Routine FireworkFuse::askRemoval(double delay) {
  co_await waitSeconds(delay);
  (*view_)->rpc("petasanhilang");
}

void FireworkFuse::remove(const Ref<SceneObject>& petasan, const std::function<void()>& burstNow) {
  NetworkingView& view = **view_;
  if (view.isMine()) {
    if (burst_) NetworkingService::of(firework_.world()).destroy(*petasan);
    return;
  }
  const PlayerPtr& sender = NetworkingService::of(firework_.world()).callSender();
  const bool fromOwner = sender && sender->actorNumber() == view.ownerActorNumber();
  if (!fromOwner || !lit_ || burst_ || !burstNow) return;
  firework_.stopAllRoutines();  // the stage still waiting must not burst it twice
  burstNow();
}

void FireworkFuse::removeSpent() {
  SceneObject& copy = firework_.object();
  auto* view = firework_.getComponent<NetworkingView>();
  if (!view || view->id() == 0 || !view->isMine()) return firework_.world().destroy(copy);
  // Out of sight and silent at once; the root stays to wait out the grace,
  // held where it burst (its own blast must not carry it off), since the
  // other peers' copies follow it there for their own bursts.
  for (Transform* child : copy.transform().children()) child->object().setActive(false);
  if (auto* body = copy.getComponent<RigidBody>()) body->setKinematic(true);
  firework_.startRoutine(removeFromRoom(), "removeFromRoom");
}

// The other peers' copies follow the owner's placement 0.1 s behind (their
// sync's interpolation), sampled 15 times a second, a frame or two later:
// the grace is longer than that.
Routine FireworkFuse::removeFromRoom() {
  co_await waitSeconds(kSpentGrace);
  NetworkingService::of(firework_.world()).destroy(firework_.object());
}

}  // namespace fw
