#include "game/fireworks/LiveFuses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/MathFunctions.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

namespace {

struct Entry {
  Ref<Component> firework;  // reads null once it is gone: the fuse with it
  FireworkFuse* fuse = nullptr;
};

struct Registry {
  std::vector<Entry> entries;
};

Registry& registryOf(World& world) { return world.state<Registry>(); }

}  // namespace

void LiveFuses::enlist(FireworkFuse& fuse) {
  auto& entries = registryOf(fuse.firework().world()).entries;
  for (const Entry& e : entries)
    if (e.fuse == &fuse && e.firework) return;
  entries.push_back({&fuse.firework(), &fuse});
}

void LiveFuses::delist(FireworkFuse& fuse) {
  std::erase_if(registryOf(fuse.firework().world()).entries,
                [&](const Entry& e) { return e.fuse == &fuse || !e.firework; });
}

std::vector<FireworkFuse*> LiveFuses::inView(World& world, const Transform& eye, float reach, float halfAngle) {
  auto& entries = registryOf(world).entries;
  std::erase_if(entries, [](const Entry& e) { return !e.firework; });
  const Vec3 from = eye.position();
  const Vec3 forward = eye.forward();
  const float minCos = std::cos(glm::radians(halfAngle));
  std::vector<std::pair<float, FireworkFuse*>> seen;
  for (const Entry& e : entries) {
    if (e.fuse->lit() || !e.firework->isActiveAndEnabled()) continue;
    const Vec3 to = e.fuse->point() - from;
    const float distance = glm::length(to);
    if (distance > reach || distance < 1e-4f) continue;
    const float cosine = glm::dot(to / distance, forward);
    if (cosine < minCos) continue;
    seen.emplace_back(cosine, e.fuse);
  }
  std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<FireworkFuse*> fuses;
  fuses.reserve(seen.size());
  for (const auto& s : seen) fuses.push_back(s.second);
  return fuses;
}

size_t LiveFuses::count(World& world) {
  auto& entries = registryOf(world).entries;
  std::erase_if(entries, [](const Entry& e) { return !e.firework; });
  return entries.size();
}

}  // namespace fw
