/*
 * Components: the behaviours attached to scene objects. A component class
 * derives from Component, overrides the hooks it needs and registers itself
 * with the reflection table (see Reflection.h) so content files can create it
 * and set its fields.
 *
 * Hooks, in the order the world calls them:
 *   onCreate      once, when the object is created or instantiated
 *   onEnable      when the component becomes enabled on an active object
 *   onFirstFrame  once, before its first onFrame
 *   onFrame       every frame while enabled on an active object
 *   onLateFrame   every frame after all onFrame steps and routines
 *   onDisable     when it is disabled or its object switched off
 *   onDestroy     when its destruction is carried out (end of frame)
 * and the event hooks onCollision, onTriggerEnter, onParticleHit, onGui...
 * An exception escaping a hook (a missing reference) ends that hook only; it
 * is logged as an error.
 */
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fw {

class SceneObject;
class Transform;
class TypeInfo;
class World;
// Defined by the physics layer.
struct Collision;
class Collider;

// Components and resources: things the reflection table can create and fill.
class Reflected : public Trackable {
 public:
  const TypeInfo& type() const { return *type_; }

 private:
  friend class TypeInfo;
  friend class SceneObject;
  friend class World;
  const TypeInfo* type_ = nullptr;
};

class Component : public Reflected {
 public:
  Component() = default;
  ~Component() override;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  bool compareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyRequested_ || !alive(); }

  template <class T>
  T* getComponent() const;

  // Routines (see Routine.h).
  RoutineHandle startRoutine(Routine routine, std::string name = {});
  // Starts a routine registered under `name`; logs an error and returns an
  // empty handle when there is none.
  RoutineHandle startRoutine(const std::string& name);
  void stopRoutine(const std::string& name);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Lifecycle hooks.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Event hooks.
  virtual void onCollision(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onParticleHit(SceneObject& /*emitterObject*/) {}
  virtual void onGui() {}

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // onCreate ran
  bool enableSent_ = false;  // onEnable ran and onDisable has not
  bool firstFrameDone_ = false;
  bool destroyRequested_ = false;
};

}  // namespace fw

#include "engine/core/SceneObject.h"

template <class T>
T* fw::Component::getComponent() const {
  return object_->getComponent<T>();
}
