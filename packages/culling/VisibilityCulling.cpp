/*
 * Feeds a CullingGrid from renderer events and fills the visible set from it. Each renderer holds
 * a tracked_ slot whose index is also its grid payload, so a query result leads straight back to
 * it. Movement only queues that index; collect runs refresh before the query, so queued moves
 * reach the grid first. Lights stay outside the grid and are tested one by one. onEnable claims
 * the render system's culler place, and onDisable gives it up and drops everything tracked, though
 * the camera list stays.
 */
#include "packages/culling/VisibilityCulling.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSystem.h"
#include "packages/culling/CullDistance.h"

namespace fw {

FW_REGISTER_TYPE(VisibilityCulling);

namespace {
// Renderers whose mesh may have been swapped are looked at again a few at a
// time, so a frame stays cheap however many there are.
constexpr size_t kSweepPerFrame = 64;
}  // namespace

VisibilityCulling* VisibilityCulling::Instance() {
  World* w = World::currentOrNull();
  return w ? w->findFirst<VisibilityCulling>() : nullptr;
}

VisibilityCulling& VisibilityCulling::InstanceOrNew(World& world) {
  if (auto* c = world.findFirst<VisibilityCulling>()) return *c;
  return world.createObject("VisibilityCulling").addComponent<VisibilityCulling>();
}

void VisibilityCulling::AddCamera(Camera& camera) {
  for (const Ref<Camera>& c : cameras_)
    if (c.get() == &camera) return;
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  cameras_.emplace_back(&camera);
}

void VisibilityCulling::RemoveCamera(Camera& camera) {
  std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.get() == &camera; });
}

std::vector<Camera*> VisibilityCulling::cameras() const {
  std::vector<Camera*> out;
  for (const Ref<Camera>& c : cameras_)
    if (Camera* cam = c.get()) out.push_back(cam);
  return out;
}

bool VisibilityCulling::coversCamera(const Camera& camera) const {
  if (!registered_) return false;
  for (const Ref<Camera>& c : cameras_)
    if (c.get() == &camera) return true;
  return false;
}

void VisibilityCulling::onEnable() {
  RenderSystem& render = world().system<RenderSystem>();
  // A second instance leaves registered_ false, so it covers no camera and its onDisable leaves
  // the active culler alone.
  if (render.culler() && render.culler() != this) {
    world().log().warning("VisibilityCulling on \"" + object().name() + "\" is not used: the scene already has one");
    return;
  }
  // The grid is replaced before this becomes the culler, because a later replacement would drop
  // the spheres already added.
  grid_ = CullingGrid(cellSize);
  registered_ = true;
  render.setCuller(this);
}

void VisibilityCulling::onDisable() {
  if (!registered_) return;
  if (auto* render = world().findSystem<RenderSystem>(); render && render->culler() == this) render->setCuller(nullptr);
  forgetAll();
  registered_ = false;
}

void VisibilityCulling::forgetAll() {
  // Watchers are cleared while watched_ still lists them; otherwise the transforms would keep
  // pointing at this component.
  for (const auto& [t, n] : watched_) const_cast<Transform*>(t)->setWatcher(nullptr);
  watched_.clear();
  byTransform_.clear();
  byRenderer_.clear();
  tracked_.clear();
  freeTracked_.clear();
  moved_.clear();
  meshless_.clear();
  lights_.clear();
  grid_.clear();
  sweep_ = 0;
}

float VisibilityCulling::distanceFor(const Component& c) const {
  // A CullDistance of 0 still wins here and means no limit, even when maxDistance is 250.
  if (const auto* d = c.object().getComponentInParent<CullDistance>()) return d->maxDistance;
  return maxDistance;
}

void VisibilityCulling::watch(Transform& t) {
  // Several renderers can share a transform, so uses are counted: the first sets the watcher and
  // the last one to leave clears it.
  if (++watched_[&t] == 1) t.setWatcher(this);
}

void VisibilityCulling::unwatch(Transform& t) {
  const auto it = watched_.find(&t);
  if (it == watched_.end()) return;
  if (--it->second <= 0) {
    if (t.watcher() == this) t.setWatcher(nullptr);
    watched_.erase(it);
  }
}

void VisibilityCulling::rendererAdded(MeshRenderer& r) {
  if (byRenderer_.count(&r)) return;
  uint32_t index;
  if (!freeTracked_.empty()) {
    index = freeTracked_.back();
    freeTracked_.pop_back();
  } else {
    index = uint32_t(tracked_.size());
    tracked_.emplace_back();
  }
  tracked_[index] = Tracked{&r};
  byRenderer_[&r] = index;
  byTransform_.emplace(&r.transform(), index);
  watch(r.transform());
  Vec3 centre;
  float radius = 0;
  // Without bounds there is no sphere to add, so the renderer waits in meshless_ for refresh to
  // find its mesh.
  if (r.worldBounds(centre, radius)) {
    tracked_[index].id = grid_.add(centre, radius, distanceFor(r), index);
    tracked_[index].inGrid = true;
    tracked_[index].mesh = r.mesh.get();
  } else {
    meshless_.push_back(index);
  }
}

void VisibilityCulling::rendererRemoved(MeshRenderer& r) {
  const auto it = byRenderer_.find(&r);
  if (it == byRenderer_.end()) return;
  const uint32_t index = it->second;
  byRenderer_.erase(it);
  Tracked& t = tracked_[index];
  if (t.inGrid) grid_.remove(t.id);
  const auto range = byTransform_.equal_range(&r.transform());
  // Other renderers may be listed under the same transform, so only the pair with this index is
  // erased.
  for (auto i = range.first; i != range.second; ++i) {
    if (i->second == index) {
      byTransform_.erase(i);
      break;
    }
  }
  unwatch(r.transform());
  // moved_ or meshless_ may still name this slot. An empty slot is skipped there, and a reused one
  // is merely looked at again.
  t = Tracked{};
  freeTracked_.push_back(index);
}

void VisibilityCulling::lightAdded(PointLight& l) {
  for (const Light& k : lights_)
    if (k.light == &l) return;
  // The distance is looked up once, here; a CullDistance changed later has no effect on a light
  // already added.
  lights_.push_back({&l, distanceFor(l)});
}

void VisibilityCulling::lightRemoved(PointLight& l) {
  std::erase_if(lights_, [&](const Light& k) { return k.light == &l; });
}

void VisibilityCulling::placementChanged(Transform& t) {
  const auto range = byTransform_.equal_range(&t);
  for (auto i = range.first; i != range.second; ++i) {
    Tracked& k = tracked_[i->second];
    // The flag keeps a renderer in the queue once, however often its transform changes before the
    // next refresh.
    if (k.moved) continue;
    k.moved = true;
    moved_.push_back(i->second);
  }
}

void VisibilityCulling::update(uint32_t index) {
  if (index >= tracked_.size()) return;
  Tracked& k = tracked_[index];
  k.moved = false;
  if (!k.renderer) return;
  Vec3 centre;
  float radius = 0;
  if (!k.renderer->worldBounds(centre, radius)) {
    // A renderer that has lost its bounds must leave the grid, or queries would go on returning
    // its old sphere.
    if (k.inGrid) {
      grid_.remove(k.id);
      k.inGrid = false;
      meshless_.push_back(index);
    }
    return;
  }
  k.mesh = k.renderer->mesh.get();
  if (k.inGrid) {
    grid_.move(k.id, centre, radius);
  } else {
    k.id = grid_.add(centre, radius, distanceFor(*k.renderer), index);
    k.inGrid = true;
  }
}

void VisibilityCulling::refresh() {
  // Moved renderers, then those that had no mesh yet, then a few whose mesh
  // may have been swapped for another.
  for (size_t i = 0; i < moved_.size(); ++i) update(moved_[i]);
  moved_.clear();
  if (!meshless_.empty()) {
    std::vector<uint32_t> waiting;
    // The list is swapped out first because the loop puts renderers still without a mesh back on
    // meshless_.
    waiting.swap(meshless_);
    for (uint32_t index : waiting) {
      if (index >= tracked_.size() || !tracked_[index].renderer || tracked_[index].inGrid) continue;
      if (tracked_[index].renderer->mesh) {
        update(index);
      } else {
        meshless_.push_back(index);
      }
    }
  }
  // A mesh swap sends no event here, so the pointers are compared in turns. With 640 slots, each
  // one is checked once in ten calls, and until then a swapped mesh keeps its old sphere.
  for (size_t n = 0; n < kSweepPerFrame && !tracked_.empty(); ++n) {
    sweep_ = (sweep_ + 1) % tracked_.size();
    const Tracked& k = tracked_[sweep_];
    if (k.renderer && k.inGrid && k.renderer->mesh.get() != k.mesh) update(uint32_t(sweep_));
  }
}

void VisibilityCulling::collect(const Camera&, const CameraView& view, VisibleSet& out) {
  refresh();
  const Frustum frustum(view.projection * view.view);
  seen_.clear();
  grid_.query(frustum, view.position, seen_);
  // The indexes are current because rendererRemoved takes the sphere out of the grid before it
  // frees the slot.
  for (uint32_t index : seen_) out.renderers.push_back(tracked_[index].renderer);
  for (const Light& k : lights_) {
    const PointLight& l = *k.light;
    if (!l.enabled() || l.intensity <= 0 || l.range <= 0) continue;
    // The position is read afresh on each call, so lights need no watcher.
    const Vec3 at = l.transform().position();
    // Measured to the nearest edge of the light's range: with a limit of 40 and a range of 10, a
    // light 48 m away stays, as 48 - 10 = 38.
    if (k.maxDistance > 0 && glm::length(at - view.position) - l.range > k.maxDistance) continue;
    if (frustum.sees(at, l.range)) out.lights.push_back(k.light);
  }
}

}  // namespace fw
