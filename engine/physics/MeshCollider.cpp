/*
 * Stores a triangle mesh and describes it as a hull or as separate triangles.
 */
#include "engine/physics/MeshCollider.h"

namespace fw {

FW_REGISTER_TYPE(MeshCollider);

void MeshCollider::setConvex(bool convex) {
  convex_ = convex;
  shapeChanged();
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  shapeChanged();
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  s.centre = centre();
  // The shape only views these vectors; setMesh() or destroying the collider ends its validity.
  s.vertices = vertices_;
  s.indices = triangles_;
  return s;
}

}  // namespace fw
