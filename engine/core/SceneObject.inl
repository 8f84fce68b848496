// Template members of SceneObject; included by SceneObject.h.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

template <class T>
T& SceneObject::addComponent() {
  return static_cast<T&>(addComponent(typeOf<T>()));
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
  }
  return out;
}

template <class T, class Fn>
void SceneObject::visit(bool includeInactive, Fn&& fn) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
      if (!fn(t)) return;
    }
  }
  for (const Transform* child : transform_.children()) child->object().visit<T>(includeInactive, fn);
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  visit<T>(includeInactive, [&](T* t) {
    if (!found) found = t;
    return false;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  visit<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent()) {
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace fw
