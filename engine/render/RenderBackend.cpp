/*
 * Builds each camera's mesh batches and adds their counts to the caller's stats without drawing; a
 * camera with no pixels adds nothing.
 */
#include "engine/render/RenderBackend.h"

namespace fw {

void NullRenderBackend::render(const FrameData& frame, RenderStats& stats) {
  for (const CameraView& cam : frame.cameras) {
    if (cam.pixels.empty()) continue;
    batcher_.build(frame, cam);
    stats.meshDrawCalls += int(batcher_.batches().size());
    stats.drawCalls += int(batcher_.batches().size());
    stats.meshes += int(batcher_.instances().size());
    stats.triangles += int64_t(batcher_.triangles());
  }
}

}  // namespace fw
