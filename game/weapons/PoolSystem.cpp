/*
 * Keeps one ring of copies per template, keyed by the template's address. InitPool fills a ring
 * and next() advances its front index, replacing lost copies on the way; GetInstance adds the
 * component lookup. Instance caches the registry it finds in the world.
 */
#include "game/weapons/PoolSystem.h"

#include "engine/core/World.h"

namespace fw {

namespace {
struct PoolSystemCache {
  Ref<PoolSystem> instance;
};
}  // namespace

FW_REGISTER_TYPE(PoolSystem);

PoolSystem* PoolSystem::Instance() {
  auto& cache = World::current().state<PoolSystemCache>();
  if (!cache.instance) cache.instance = World::current().findFirst<PoolSystem>();
  return cache.instance.get();
}

// A size of 0 or less still registers the template, with an empty ring that next() fills with one
// copy.
void PoolSystem::InitPool(const TemplateRef& tpl, int size) {
  if (!tpl || m_Pools.contains(tpl.get())) return;
  Pool pool;
  pool.items.reserve(size_t(size > 0 ? size : 1));
  for (int i = 0; i < size; ++i) {
    SceneObject& copy = makeCopy(tpl);
    SetActive(copy, false);
    pool.items.emplace_back(copy);
  }
  m_Pools.emplace(tpl.get(), std::move(pool));
}

bool PoolSystem::hasPool(const TemplateRef& tpl) const { return tpl && m_Pools.contains(tpl.get()); }

size_t PoolSystem::poolSize(const TemplateRef& tpl) const {
  auto it = tpl ? m_Pools.find(tpl.get()) : m_Pools.end();
  return it == m_Pools.end() ? 0 : it->second.items.size();
}

SceneObject* PoolSystem::next(const TemplateRef& tpl) {
  auto it = tpl ? m_Pools.find(tpl.get()) : m_Pools.end();
  if (it == m_Pools.end()) {
    world().log().error("No pool was init with this prefab");
    return nullptr;
  }
  Pool& pool = it->second;
  // Must come before the modulo below, which would otherwise divide by zero.
  if (pool.items.empty()) {
    pool.items.emplace_back(makeCopy(tpl));
    pool.front = 0;
  }
  Ref<SceneObject>& slot = pool.items[pool.front];
  // Someone destroyed this copy: its place in the rotation gets a new one.
  if (!slot || slot->destroyRequested()) slot = makeCopy(tpl);
  SceneObject& o = *slot;
  // With 3 copies the front runs 0, 1, 2 and back to 0, so the copy handed out longest ago comes
  // next.
  pool.front = (pool.front + 1) % pool.items.size();
  SetActive(o, true);
  return &o;
}

SceneObject& PoolSystem::makeCopy(const TemplateRef& tpl) { return world().instantiate(tpl); }

void PoolSystem::SetActive(SceneObject& obj, bool active) { obj.setActive(active); }

}  // namespace fw
