/*
 * The scene's pool registry: templates are registered once with a size and
 * their copies handed out in rotation, switched on, without an explicit
 * return. With a pool of N the (N+1)-th request gives the first copy again,
 * whether or not its last user has finished with it; a user simply
 * switches its copy off when done (or leaves it). So firing, impacts and
 * sounds create no objects during play.
 *
 *   PoolSystem::Instance()->InitPool(trailTemplate, 16);      // on creation
 *   auto* line = PoolSystem::Instance()->GetInstance<LineRenderer>(trailTemplate);
 *
 * A pool of size 0 makes one copy on its first request and hands out that
 * one from then on. A pooled copy destroyed by someone else is replaced by
 * a fresh copy when its turn comes. A template without a pool logs "No pool
 * was init with this prefab" and gives nothing.
 */
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace fw {

class PoolSystem : public Component {
 public:
  static void describe(TypeBuilder<PoolSystem>&) {}

  // The scene's registry, searched again once the cached one is gone; null
  // when the scene has none.
  static PoolSystem* Instance();

  // The first registration of a template wins, whatever size later callers ask.
  void InitPool(const TemplateRef& tpl, int size);

  // The next copy of the template's pool, switched on, as its component T
  // (or the object itself for T = SceneObject); null without a pool or when
  // the copy has no T (it is still switched on and stays in rotation).
  template <class T>
  T* GetInstance(const TemplateRef& tpl) {
    SceneObject* o = next(tpl);
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return o;
    } else {
      return o->getComponent<T>();
    }
  }

  bool hasPool(const TemplateRef& tpl) const;
  // How many copies the template's pool holds (0 without a pool).
  size_t poolSize(const TemplateRef& tpl) const;

 private:
  struct Pool {
    std::vector<Ref<SceneObject>> items;
    size_t front = 0;  // the next to hand out; the queue runs from here round
  };

  SceneObject* next(const TemplateRef& tpl);
  SceneObject& makeCopy(const TemplateRef& tpl);
  static void SetActive(SceneObject& obj, bool active);

  std::unordered_map<const ObjectTemplate*, Pool> m_Pools;
};

}  // namespace fw
