/*
 * A scene object: a named node of the scene tree with a tag, a layer, an
 * active switch, a transform and a list of components. The world owns scene
 * objects; code keeps Ref<SceneObject> handles to them.
 *
 *   SceneObject& o = world.createObject("Lamp");
 *   auto& light = o.addComponent<PointLight>();
 *   o.setActive(false);      // onDisable on its components, routines stop
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace fw {

class Component;
class TypeInfo;
class World;

class SceneObject : public Trackable {
 public:
  // Objects of templates being built have no world.
  SceneObject(World* world, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const;
  bool inWorld() const { return world_ != nullptr; }
  uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const;

  // The template this object was instantiated from ("" for others).
  const std::string& templateName() const { return templateName_; }
  bool destroyRequested() const { return destroyRequested_; }

  // Components, in the order they were added.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  Component& addComponent(const TypeInfo& type);
  template <class T>
  T& addComponent();

  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // Searches this object and its descendants, depth first; inactive ones
  // only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // Searches this object and its ancestors.
  template <class T>
  T* getComponentInParent() const;

 private:
  friend class World;
  friend class Transform;
  friend class ContentLibrary;
  friend class ContentFileReader;
  void parentChanged();
  Component& attach(std::shared_ptr<Component> c);
  template <class T, class Fn>
  void visit(bool includeInactive, Fn&& fn) const;

  World* world_;
  uint64_t id_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string templateName_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool survivesSceneLoads_ = false;
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace fw

#include "engine/core/SceneObject.inl"
