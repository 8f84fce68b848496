/*
 * Bounding spheres in a uniform grid of columns over the ground (x, z), for
 * finding quickly the ones a view volume touches. Each sphere lives in the
 * cell of its centre (spheres with a distance limit and those without in
 * separate cells, so far cells of small things are passed over at once); a
 * cell keeps the box around its spheres, so a query tests cells first and
 * only the spheres of the cells the view touches.
 *
 *   CullingGrid grid(16);                         // cells of 16 m
 *   auto id = grid.add(centre, radius, 60, payload);   // skipped beyond 60 m
 *   grid.move(id, newCentre, radius);
 *   grid.query(Frustum(viewProj), eye, out);      // appends the payloads seen
 *   grid.remove(id);
 *
 * A sphere is seen when it touches the volume and its nearest point lies
 * within its own distance of the eye (a distance of 0 or less: any).
 */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace fw {

class CullingGrid {
 public:
  using Id = uint32_t;

  explicit CullingGrid(float cellSize = 16);

  Id add(Vec3 centre, float radius, float maxDistance, uint32_t payload);
  void move(Id id, Vec3 centre, float radius);
  void remove(Id id);
  void clear();

  void query(const Frustum& frustum, Vec3 eye, std::vector<uint32_t>& out);

  size_t size() const { return items_.size() - free_.size(); }
  size_t cellCount() const { return cells_.size(); }
  float cellSize() const { return cellSize_; }

 private:
  struct Entry {
    Vec3 centre{0};
    float radius = 0;
    float maxDistance = 0;
    uint32_t payload = 0;
    Id id = 0;
  };
  struct Item {
    int32_t cell = -1;  // -1: free
    uint32_t slot = 0;  // in the cell's entries
  };
  struct Cell {
    std::vector<Entry> entries;
    Vec3 min{0}, max{0};     // around its spheres; only grows until refitted
    float reach = 0;         // the farthest any of its spheres may be seen; < 0: no limit
    float nearestReach = 0;  // the nearest limit of its spheres; < 0: none has one
    bool stale = false;      // a sphere left or shrank: refit before the next query
  };

  int32_t cellFor(Vec3 centre, bool limited);
  void put(Id id, int32_t cell, const Entry& e);
  Entry take(Id id);
  static void grow(Cell& c, const Entry& e);
  static void refit(Cell& c);

  float cellSize_;
  std::vector<Item> items_;
  std::vector<Id> free_;
  std::vector<Cell> cells_;
  std::vector<int32_t> staleCells_;
  std::unordered_map<int64_t, int32_t> cellIndex_[2];  // without, with a distance limit
};

}  // namespace fw
