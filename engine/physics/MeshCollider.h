/*
 * A collider made of a triangle mesh in the object's own space. A convex
 * mesh collider is the hull of its vertices and can move with a body; a
 * non-convex one is a static triangle mesh (walls, buildings), and on a body
 * it is treated as its hull, with a warning.
 *
 *   auto& m = o.addComponent<MeshCollider>();
 *   m.setMesh(vertices, triangles);   // three indices per triangle
 *   m.setConvex(true);
 *
 * Content sets "vertices" ([[x, y, z], ...]), "triangles" ([i, j, k, ...])
 * and "convex". A mesh with no vertices collides with nothing.
 */
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

class MeshCollider : public Collider {
 public:
  bool convex() const { return convex_; }
  void setConvex(bool convex);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // Triangles refer to vertices by index; bad indices drop their triangle.
  void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

  ColliderShape shape() const override;

  static void describe(TypeBuilder<MeshCollider>& t) {
    t.inherit<Collider>()
        .field("convex", &MeshCollider::convex_)
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_);
  }

 private:
  bool convex_ = false;
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace fw
