/*
 * Turns one camera's mesh draws into the batches a backend issues: the draws
 * the camera sees (its culled list, its view volume, or all of them), split
 * into passes (opaque, blended back to front, additive), with repeats of one
 * mesh in one look (shading, texture) merged into one instanced draw
 * whatever their placements, sizes, colours, glows and smoothness. Shapes of
 * one kind and detail at any size (Mesh::unitShape) count as one mesh. So
 * the draw calls of a frame follow the number of different meshes, not the
 * number of copies.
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
  Vec4 emission{0};  // and the material's smoothness in w
};

enum class MeshPass : uint8_t { Opaque, Blended, Additive };

struct MeshBatch {
  const MeshDraw* draw = nullptr;  // the first; its material's shading and texture stand for all
  std::shared_ptr<const Mesh> mesh;  // what every copy draws (the draws' shared shape)
  uint32_t firstInstance = 0, count = 0;
  MeshPass pass = MeshPass::Opaque;
};

class MeshBatcher {
 public:
  void build(const FrameData& frame, const CameraView& camera);

  // The mesh a renderer's copy is drawn with: the shape it shares with
  // other sizes, or its own (always for liquids, whose surface follows the
  // object's own mesh).
  static const std::shared_ptr<const Mesh>& drawnMesh(const std::shared_ptr<const Mesh>& mesh,
                                                      const Material& material);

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
