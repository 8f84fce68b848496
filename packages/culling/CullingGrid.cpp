#include "packages/culling/CullingGrid.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Squared distance from a point to a box (0 inside).
float distanceSquared(Vec3 p, Vec3 min, Vec3 max) {
  const Vec3 d = glm::max(glm::max(min - p, p - max), Vec3(0));
  return glm::dot(d, d);
}

bool withinReach(float distanceSq, float reach) { return reach < 0 || distanceSq <= reach * reach; }

}  // namespace

CullingGrid::CullingGrid(float cellSize) : cellSize_(cellSize > 0.01f ? cellSize : 16) {}

int32_t CullingGrid::cellFor(Vec3 centre) {
  const auto ix = int64_t(std::floor(centre.x / cellSize_));
  const auto iz = int64_t(std::floor(centre.z / cellSize_));
  const int64_t key = (ix << 32) ^ (iz & 0xffffffff);
  const auto [it, made] = cellIndex_.try_emplace(key, int32_t(cells_.size()));
  if (made) cells_.emplace_back();
  return it->second;
}

void CullingGrid::grow(Cell& c, const Item& it) {
  const Vec3 r(it.radius);
  if (c.items.size() == 1) {
    c.min = it.centre - r;
    c.max = it.centre + r;
    c.reach = it.maxDistance > 0 ? it.maxDistance + it.radius : -1;
    return;
  }
  c.min = glm::min(c.min, it.centre - r);
  c.max = glm::max(c.max, it.centre + r);
  if (c.reach >= 0) c.reach = it.maxDistance > 0 ? std::max(c.reach, it.maxDistance + it.radius) : -1;
}

void CullingGrid::refit(Cell& c) {
  c.stale = false;
  const std::vector<Id> ids = std::move(c.items);
  c.items.clear();
  for (Id id : ids) {
    c.items.push_back(id);
    grow(c, items_[id]);
  }
}

void CullingGrid::put(Id id, int32_t cell) {
  Item& it = items_[id];
  Cell& c = cells_[size_t(cell)];
  it.cell = cell;
  it.slot = uint32_t(c.items.size());
  c.items.push_back(id);
  grow(c, it);
}

void CullingGrid::take(Id id) {
  Item& it = items_[id];
  Cell& c = cells_[size_t(it.cell)];
  const Id last = c.items.back();
  c.items[it.slot] = last;
  items_[last].slot = it.slot;
  c.items.pop_back();
  if (!c.stale) {
    c.stale = true;
    staleCells_.push_back(it.cell);
  }
  it.cell = -1;
}

CullingGrid::Id CullingGrid::add(Vec3 centre, float radius, float maxDistance, uint32_t payload) {
  Id id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = Id(items_.size());
    items_.emplace_back();
  }
  Item& it = items_[id];
  it.centre = centre;
  it.radius = std::max(radius, 0.0f);
  it.maxDistance = maxDistance;
  it.payload = payload;
  put(id, cellFor(centre));
  return id;
}

void CullingGrid::move(Id id, Vec3 centre, float radius) {
  if (id >= items_.size() || items_[id].cell < 0) return;
  Item& it = items_[id];
  const int32_t cell = cellFor(centre);
  radius = std::max(radius, 0.0f);
  if (cell == it.cell && radius >= it.radius) {
    // Staying in its cell: the cell's box only has to take it in.
    it.centre = centre;
    it.radius = radius;
    grow(cells_[size_t(cell)], it);
    return;
  }
  take(id);
  it.centre = centre;
  it.radius = radius;
  put(id, cell);
}

void CullingGrid::remove(Id id) {
  if (id >= items_.size() || items_[id].cell < 0) return;
  take(id);
  free_.push_back(id);
}

void CullingGrid::clear() {
  items_.clear();
  free_.clear();
  cells_.clear();
  staleCells_.clear();
  cellIndex_.clear();
}

void CullingGrid::query(const Frustum& frustum, Vec3 eye, std::vector<uint32_t>& out) {
  for (int32_t s : staleCells_) {
    if (cells_[size_t(s)].stale) refit(cells_[size_t(s)]);
  }
  staleCells_.clear();
  for (const Cell& c : cells_) {
    if (c.items.empty() || !withinReach(distanceSquared(eye, c.min, c.max), c.reach)) continue;
    if (!frustum.seesBox(c.min, c.max)) continue;
    for (Id id : c.items) {
      const Item& it = items_[id];
      if (it.maxDistance > 0) {
        const float reach = it.maxDistance + it.radius;
        const Vec3 d = it.centre - eye;
        if (glm::dot(d, d) > reach * reach) continue;
      }
      if (frustum.sees(it.centre, it.radius)) out.push_back(it.payload);
    }
  }
}

}  // namespace fw
