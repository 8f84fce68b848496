/*
 * Turns one camera's mesh draws into the batches a backend issues: the draws
 * the camera sees (its culled list, its view volume, or all of them), split
 * into passes (opaque, blended back to front, additive), with repeats of one
 * mesh in one look (shading, texture, smoothness) merged into one instanced
 * draw whatever their placements, colours and glows. So the draw calls of a
 * frame follow the number of different meshes, not the number of copies.
 *
 *   MeshBatcher b;
 *   b.build(frame, frame.cameras[0]);
 *   for (const MeshBatch& batch : b.batches()) ...   // instances() holds their data
 *
 * The GL backend draws the batches; the null one only counts them.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/FrameData.h"

namespace fw {

// One copy's data, laid out as the GL path's per-instance attributes.
struct MeshInstance {
  Mat4 model{1};
  Vec4 normal[3];  // the normal matrix's columns (w unused)
  Color color;     // the material's colour
  Vec4 emission{0};
};

enum class MeshPass : uint8_t { Opaque, Blended, Additive };

struct MeshBatch {
  const MeshDraw* draw = nullptr;  // the first; its mesh and material stand for all
  uint32_t firstInstance = 0, count = 0;
  MeshPass pass = MeshPass::Opaque;
};

class MeshBatcher {
 public:
  void build(const FrameData& frame, const CameraView& camera);

  const std::vector<MeshBatch>& batches() const { return batches_; }
  const std::vector<MeshInstance>& instances() const { return instances_; }
  // Triangles of every instance drawn.
  uint64_t triangles() const;

 private:
  void emit(const std::vector<const MeshDraw*>& draws, MeshPass pass);

  std::vector<const MeshDraw*> opaque_, blended_, additive_;
  std::vector<MeshBatch> batches_;
  std::vector<MeshInstance> instances_;
};

}  // namespace fw
