/*
 * Sorts spheres into column cells and answers a view query by rejecting whole cells before it
 * tests single spheres. Adding or moving a sphere widens its cell's bounds at once, while taking
 * one out only marks the cell stale. The next query refits stale cells first, so between queries
 * bounds may be too wide but never too tight. An id indexes items_, which leads to the sphere's
 * cell and slot.
 */
#include "packages/culling/CullingGrid.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Squared distance from a point to a box (0 inside), and to its farthest corner.
float distanceSquared(Vec3 p, Vec3 min, Vec3 max) {
  const Vec3 d = glm::max(glm::max(min - p, p - max), Vec3(0));
  return glm::dot(d, d);
}
float farthestSquared(Vec3 p, Vec3 min, Vec3 max) {
  const Vec3 d = glm::max(glm::abs(min - p), glm::abs(max - p));
  return glm::dot(d, d);
}

bool withinReach(float distanceSq, float reach) { return reach < 0 || distanceSq <= reach * reach; }

}  // namespace

CullingGrid::CullingGrid(float cellSize) : cellSize_(cellSize > 0.01f ? cellSize : 16) {}

int32_t CullingGrid::cellFor(Vec3 centre, bool limited) {
  const auto ix = int64_t(std::floor(centre.x / cellSize_));
  const auto iz = int64_t(std::floor(centre.z / cellSize_));
  // Packs both column numbers into one key. The mask stops a negative iz from spreading its sign
  // bits over ix: at size 16, x = 20 and z = -3 give ix = 1 and iz = -1, stored as 1 above
  // 0xffffffff.
  const int64_t key = (ix << 32) ^ (iz & 0xffffffff);
  const auto [it, made] = cellIndex_[limited ? 1 : 0].try_emplace(key, int32_t(cells_.size()));
  if (made) cells_.emplace_back();
  return it->second;
}

void CullingGrid::grow(Cell& c, const Entry& e) {
  const Vec3 r(e.radius);
  // The radius is added because the limit holds for the sphere's nearest point: a limit of 60 and
  // a radius of 2 reach a centre 62 away.
  const float reach = e.maxDistance > 0 ? e.maxDistance + e.radius : -1;
  // The first sphere replaces the bounds outright, since an emptied cell still carries those of
  // its former spheres.
  if (c.entries.size() == 1) {
    c.min = e.centre - r;
    c.max = e.centre + r;
    c.reach = c.nearestReach = reach;
    return;
  }
  c.min = glm::min(c.min, e.centre - r);
  c.max = glm::max(c.max, e.centre + r);
  if (c.reach >= 0) c.reach = reach >= 0 ? std::max(c.reach, reach) : -1;
  if (reach >= 0) c.nearestReach = c.nearestReach >= 0 ? std::min(c.nearestReach, reach) : reach;
}

void CullingGrid::refit(Cell& c) {
  c.stale = false;
  // The entries are moved out and put back one by one because grow starts afresh only when it
  // finds exactly one.
  std::vector<Entry> entries = std::move(c.entries);
  c.entries.clear();
  for (const Entry& e : entries) {
    c.entries.push_back(e);
    grow(c, e);
  }
}

void CullingGrid::put(Id id, int32_t cell, const Entry& e) {
  Cell& c = cells_[size_t(cell)];
  items_[id] = {cell, uint32_t(c.entries.size())};
  c.entries.push_back(e);
  c.entries.back().id = id;
  grow(c, c.entries.back());
}

CullingGrid::Entry CullingGrid::take(Id id) {
  Item& it = items_[id];
  Cell& c = cells_[size_t(it.cell)];
  const Entry e = c.entries[it.slot];
  // The last entry fills the gap, so its item must learn the new slot: taking slot 1 of 4 moves
  // slot 3 to 1. Other slots stay as they are.
  c.entries[it.slot] = c.entries.back();
  items_[c.entries[it.slot].id].slot = it.slot;
  c.entries.pop_back();
  if (!c.stale) {
    c.stale = true;
    staleCells_.push_back(it.cell);
  }
  it.cell = -1;
  return e;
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
  const Entry e{centre, std::max(radius, 0.0f), maxDistance, payload, id};
  put(id, cellFor(centre, maxDistance > 0), e);
  return id;
}

void CullingGrid::move(Id id, Vec3 centre, float radius) {
  if (id >= items_.size() || items_[id].cell < 0) return;
  Item& it = items_[id];
  Entry& current = cells_[size_t(it.cell)].entries[it.slot];
  // cellFor may enlarge cells_, yet current stays valid, because a moved Cell hands over its
  // entries buffer.
  const int32_t cell = cellFor(centre, current.maxDistance > 0);
  radius = std::max(radius, 0.0f);
  // A shrinking radius takes the longer way through take, which marks the cell for a refit.
  if (cell == it.cell && radius >= current.radius) {
    // Staying in its cell: the cell's box only has to take it in.
    current.centre = centre;
    current.radius = radius;
    grow(cells_[size_t(cell)], current);
    return;
  }
  Entry e = take(id);
  e.centre = centre;
  e.radius = radius;
  put(id, cell, e);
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
  cellIndex_[0].clear();
  cellIndex_[1].clear();
}

void CullingGrid::query(const Frustum& frustum, Vec3 eye, std::vector<uint32_t>& out) {
  for (int32_t i : staleCells_) {
    if (cells_[size_t(i)].stale) refit(cells_[size_t(i)]);
  }
  staleCells_.clear();
  for (const Cell& c : cells_) {
    if (c.entries.empty() || !withinReach(distanceSquared(eye, c.min, c.max), c.reach)) continue;
    const Frustum::Overlap overlap = frustum.box(c.min, c.max);
    if (overlap == Frustum::Overlap::Outside) continue;
    // A cell wholly in view, or wholly within its spheres' distances, spares
    // them that test.
    const bool testView = overlap == Frustum::Overlap::Partly;
    const float nearest = c.nearestReach;
    // When even the farthest corner lies within the smallest limit, no sphere needs its own test:
    // a corner 50 away against a reach of 62 compares 2500 with 3844.
    const bool testDistance = nearest >= 0 && farthestSquared(eye, c.min, c.max) > nearest * nearest;
    for (const Entry& e : c.entries) {
      if (testDistance && e.maxDistance > 0) {
        const float reach = e.maxDistance + e.radius;
        const Vec3 d = e.centre - eye;
        if (glm::dot(d, d) > reach * reach) continue;
      }
      if (!testView || frustum.sees(e.centre, e.radius)) out.push_back(e.payload);
    }
  }
}

}  // namespace fw
