/*
 * Copies the renderer's vertex positions and indices into a new collider on the same object, once,
 * at creation. Later changes to the drawn mesh are not followed.
 */
#include "game/player/MeshGround.h"

#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

FW_REGISTER_TYPE(MeshGround);

void MeshGround::onCreate() {
  const MeshRenderer* renderer = getComponent<MeshRenderer>();
  // Without a renderer or mesh the object gets no collider, only this log line.
  if (!renderer || !renderer->mesh) {
    world().log().error("MeshGround on " + object().name() + ": no mesh to collide with");
    return;
  }
  std::vector<Vec3> vertices;
  vertices.reserve(renderer->mesh->vertices().size());
  for (const MeshVertex& v : renderer->mesh->vertices()) vertices.push_back(v.position);
  std::vector<int> triangles(renderer->mesh->indices().begin(), renderer->mesh->indices().end());
  auto& collider = object().addComponent<MeshCollider>();
  // A convex hull would bridge the hollows of a terrain.
  collider.setConvex(false);
  collider.setMesh(std::move(vertices), std::move(triangles));
}

}  // namespace fw
