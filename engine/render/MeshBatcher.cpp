#include "engine/render/MeshBatcher.h"

#include <algorithm>
#include <tuple>

#include "engine/render/Frustum.h"

namespace fw {

namespace {

bool seesLayer(const CameraView& cam, int layer) {
  // The range test comes first because shifting by 32 or more is undefined.
  return layer >= 0 && layer < 32 && ((cam.cullingMask >> unsigned(layer)) & 1u);
}

const Mesh* drawn(const MeshDraw& d) { return MeshBatcher::drawnMesh(d.mesh, *d.material).get(); }

// What must be equal for two draws to share one instanced call.
auto lookKey(const MeshDraw& d) {
  const Material& m = *d.material;
  return std::tuple(int(m.shader), drawn(d), m.texture.get());
}

bool sameLook(const MeshDraw& a, const MeshDraw& b) {
  // A liquid's surface comes from its own material's properties: never merged.
  if (a.material->shader == ShaderKind::Liquid || b.material->shader == ShaderKind::Liquid) {
    return &a == &b;
  }
  return lookKey(a) == lookKey(b);
}

}  // namespace

const std::shared_ptr<const Mesh>& MeshBatcher::drawnMesh(const std::shared_ptr<const Mesh>& mesh,
                                                          const Material& material) {
  if (mesh && mesh->unitShape() && material.shader != ShaderKind::Liquid) return mesh->unitShape();
  return mesh;
}

void MeshBatcher::build(const FrameData& f, const CameraView& cam) {
  opaque_.clear();
  blended_.clear();
  additive_.clear();
  batches_.clear();
  instances_.clear();

  const Frustum frustum(cam.projection * cam.view);
  const auto consider = [&](const MeshDraw& d) {
    if (!seesLayer(cam, d.layer)) return;
    if (cam.cull == CameraCull::Frustum && !frustum.sees(d.center, d.radius)) return;
    // Tested before alpha, so an additive material with a translucent colour still goes to the
    // additive list.
    if (d.material->shader == ShaderKind::Additive) {
      additive_.push_back(&d);
    } else if (d.material->color.a < 0.999f) {
      blended_.push_back(&d);
    } else {
      opaque_.push_back(&d);
    }
  };
  if (cam.cull == CameraCull::List) {
    const uint32_t end = std::min<uint32_t>(cam.visibleFirst + cam.visibleCount, uint32_t(f.visible.size()));
    for (uint32_t i = cam.visibleFirst; i < end; ++i) {
      if (f.visible[i] < f.meshes.size()) consider(f.meshes[f.visible[i]]);
    }
  } else {
    for (const MeshDraw& d : f.meshes) consider(d);
  }

  // Draws are compared by look, then by their place in the frame so the
  // order is the same every frame.
  const auto byLook = [](const MeshDraw* a, const MeshDraw* b) {
    // emit() merges only neighbours, so equal looks must end up side by side.
    const auto ka = lookKey(*a), kb = lookKey(*b);
    return ka != kb ? ka < kb : a < b;
  };
  std::sort(opaque_.begin(), opaque_.end(), byLook);
  std::sort(additive_.begin(), additive_.end(), byLook);
  const auto farFirst = [&](const MeshDraw* a, const MeshDraw* b) {
    const float da = glm::dot(a->center - cam.position, a->center - cam.position);
    const float db = glm::dot(b->center - cam.position, b->center - cam.position);
    return da != db ? da > db : a < b;
  };
  std::sort(blended_.begin(), blended_.end(), farFirst);

  emit(opaque_, MeshPass::Opaque);
  emit(blended_, MeshPass::Blended);
  emit(additive_, MeshPass::Additive);
}

void MeshBatcher::emit(const std::vector<const MeshDraw*>& draws, MeshPass pass) {
  for (const MeshDraw* d : draws) {
    const Material& m = *d->material;
    const std::shared_ptr<const Mesh>& mesh = drawnMesh(d->mesh, m);
    if (batches_.empty() || batches_.back().pass != pass || !sameLook(*batches_.back().draw, *d)) {
      batches_.push_back({d, mesh, uint32_t(instances_.size()), 0, pass});
    }
    ++batches_.back().count;
    MeshInstance& in = instances_.emplace_back();
    in.model = d->model;
    if (mesh != d->mesh) {
      const Vec3 scale = d->mesh->unitScale();
      for (int c = 0; c < 3; ++c) in.model[c] *= scale[c];
    }
    const Mat3 normal = glm::transpose(glm::inverse(Mat3(in.model)));
    for (int c = 0; c < 3; ++c) in.normal[c] = Vec4(normal[c], 0);
    in.color = m.color;
    in.emission = Vec4(m.emission.r, m.emission.g, m.emission.b, std::clamp(m.smoothness, 0.0f, 1.0f));
  }
}

uint64_t MeshBatcher::triangles() const {
  uint64_t n = 0;
  for (const MeshBatch& b : batches_) n += uint64_t(b.mesh->triangleCount()) * b.count;
  return n;
}

}  // namespace fw
