/*
 * Everything one frame draws, gathered from the scene by RenderSystem and
 * handed to a backend (GL or null). Pointers stay valid for the frame only.
 * Tests and benchmarks read it through RenderSystem::buildFrame().
 */
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/ScreenDrawList.h"

namespace fw {

// How a camera's mesh draws are chosen: the culler's list for it, a test of
// every draw against its view volume, or every draw (culling switched off).
enum class CameraCull { List, Frustum, None };

struct CameraView {
  Mat4 view{1}, projection{1};
  Vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  ScreenRect pixels;  // where on the target
  CameraClear clear = CameraClear::Sky;
  Color background;
  uint32_t cullingMask = ~0u;
  float nearPlane = 0.3f, farPlane = 1000;
  CameraCull cull = CameraCull::Frustum;
  uint32_t visibleFirst = 0, visibleCount = 0;  // into FrameData::visible (List)
};

struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  const Material* material = nullptr;
  Mat4 model{1};
  Vec3 center{0};  // bounding sphere in world space
  float radius = 0;
  int layer = 0;
};

struct LineDraw {
  uint32_t first = 0, count = 0;  // into FrameData::linePoints
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor, endColor;
  bool loop = false, additive = false;
  int layer = 0;
};

struct TextDraw {
  const std::vector<GlyphQuad>* glyphs = nullptr;  // in the object's space
  std::shared_ptr<const Texture> atlas;
  Mat4 model{1};
  Vec3 position{0};
  Vec3 scale{1};
  Color color;
  bool faceCamera = false;
  int layer = 0;
};

struct PointLightData {
  Vec3 position{0};
  Color color;  // times intensity
  float range = 10;
};

inline constexpr int kMaxPointLights = 8;

struct LightData {
  bool directional = false;
  Vec3 direction{0, -1, 0};  // where the light travels
  Color directionalColor;    // times intensity
  std::array<PointLightData, kMaxPointLights> points{};
  int pointCount = 0;
};

// A submitted particle batch, copied: ranges into FrameData's particle arrays.
struct ParticleRange {
  uint32_t first = 0, count = 0;
  int layer = 0;
  ParticleBlend blend = ParticleBlend::Additive;
  std::shared_ptr<const Texture> texture;
  bool lit = false;
};

struct ParticleInstance {
  Vec4 positionSize;  // xyz, side
  Color color;
  float rotation;  // radians
};

struct FrameData {
  int width = 0, height = 0;
  double time = 0;
  std::vector<CameraView> cameras;
  std::vector<MeshDraw> meshes;
  std::vector<uint32_t> visible;  // indices into meshes, per camera (CameraView)
  std::vector<Vec3> linePoints;
  std::vector<LineDraw> lines;
  std::vector<TextDraw> texts;
  LightData lights;
  EnvironmentSettings environment;
  std::vector<ParticleInstance> particles;
  std::vector<ParticleRange> particleBatches;
  const ScreenDrawList* screen = nullptr;

  void clear();
};

}  // namespace fw
