/*
 * Keeps a scene object's active state and component list, both for objects in a world and for
 * template objects without one. activeSelf_ is the object's own switch, while activeInHierarchy_
 * also needs an active parent. With a world, changes of active state go through
 * World::setActiveHierarchy() and new components are reported to it; without one, only local state
 * changes.
 */
#include "engine/core/SceneObject.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace fw {

SceneObject::SceneObject(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

World& SceneObject::world() const {
  if (!world_) throw std::logic_error("scene object \"" + name_ + "\" belongs to a template, not a world");
  return *world_;
}

void SceneObject::setLayer(int layer) {
  // An out-of-range layer is ignored and the old one stays.
  if (layer >= 0 && layer < LayerTable::kCount) layer_ = layer;
}

SceneObject* SceneObject::parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parentActive = parent() ? parent()->activeInHierarchy_ : true;
  if (world_) {
    world_->setActiveHierarchy(*this, parentActive);
  } else {
    activeInHierarchy_ = parentActive && activeSelf_;
  }
}

void SceneObject::parentChanged() {
  const bool parentActive = parent() ? parent()->activeInHierarchy_ : true;
  if (world_) {
    world_->setActiveHierarchy(*this, parentActive);
  } else {
    activeInHierarchy_ = parentActive && activeSelf_;
  }
}

Component& SceneObject::attach(std::shared_ptr<Component> c) {
  c->object_ = this;
  components_.push_back(std::move(c));
  return *components_.back();
}

Component& SceneObject::addComponent(const TypeInfo& type) {
  // Checked first because the static cast below does not verify the type.
  if (type.kind() != TypeKind::Component) throw std::logic_error(type.name() + " is not a component type");
  auto c = std::static_pointer_cast<Component>(type.create());
  Component& added = attach(std::move(c));
  // Comes after attach(), so the component already has its object when the world is told.
  if (world_) world_->componentAdded(added);
  return added;
}

}  // namespace fw
