/*
 * Forwards a component's requests to the object it is attached to and to that object's world.
 * Routines run only in a world, so the calls that start or stop them do nothing useful outside
 * one: starting returns an empty handle and stopping is ignored.
 */
#include "engine/core/Component.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace fw {

Component::~Component() = default;

// These four accessors dereference object_ unchecked, so call them only on an attached component.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name(); }
bool Component::compareTag(std::string_view tag) const { return object_->compareTag(tag); }

void Component::setEnabled(bool on) {
  // In a world the change goes through the world; otherwise only the flag is stored.
  if (object_ && object_->inWorld()) {
    object_->world().setComponentEnabled(*this, on);
  } else {
    enabled_ = on;
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine, std::string name) {
  if (!object_ || !object_->inWorld()) return {};
  World& w = object_->world();
  if (!object_->activeInHierarchy() || !alive()) {
    w.log().warning("routine \"" + name + "\" could not start: the object \"" + object_->name() + "\" is inactive");
    return {};
  }
  return w.routines().start(*this, std::move(routine), std::move(name));
}

RoutineHandle Component::startRoutine(const std::string& name) {
  const RoutineInfo* info = type().routine(name);
  if (!info) {
    if (object_ && object_->inWorld()) {
      object_->world().log().error("no routine named \"" + name + "\" on " + type().name());
    }
    return {};
  }
  // The routine object is created first; the other overload then decides whether it may start, and
  // may still return an empty handle.
  return startRoutine(info->start(*this), name);
}

void Component::stopRoutine(const std::string& name) {
  if (object_ && object_->inWorld()) object_->world().routines().stop(*this, name);
}

void Component::stopRoutine(RoutineHandle handle) {
  if (object_ && object_->inWorld()) object_->world().routines().stop(handle);
}

void Component::stopAllRoutines() {
  if (object_ && object_->inWorld()) object_->world().routines().stopAll(*this);
}

}  // namespace fw
