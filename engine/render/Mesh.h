/*
 * Triangle meshes and the procedural shapes content uses instead of model
 * files. A mesh is immutable once built and shared (std::shared_ptr<const
 * Mesh>) by every renderer that draws it; the GL backend uploads it once.
 *
 *   auto ball = Mesh::sphere(0.5f);
 *   renderer.mesh = Mesh::fromRecipe(MeshRecipe::parse(json));
 *
 * Triangles wind so that cross(b - a, c - a) points out of the surface.
 * In content a mesh field takes a recipe:
 *   "mesh": "sphere"                                    (unit size)
 *   "mesh": {"shape": "box", "size": [2, 1, 1]}
 *   "mesh": {"shape": "cylinder", "radius": 0.2, "height": 1, "segments": 16}
 *   "mesh": {"shape": "terrain", "size": [200, 200], "resolution": 96,
 *            "height": 8, "frequency": 0.02, "octaves": 4, "seed": 3}
 * Shapes: box (size), sphere (radius, segments, rings), cylinder, cone and
 * capsule (radius, height, segments), plane (size [x, z], subdivisions),
 * terrain (size, resolution, height, frequency, octaves, lacunarity, gain,
 * seed, offset [x, z]). Identical recipes share one mesh.
 *
 * A box, sphere, cylinder, cone or plane of any size is one shape of its
 * kind and detail, scaled: such a mesh names that shared shape
 * (unitShape(), unitScale()), and the renderer draws every size of it as
 * copies of the one shape.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

namespace fw {

struct MeshVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
};

// Noise settings of a height-field terrain (fractal Perlin noise).
struct TerrainRecipe {
  Vec2 size{100, 100};      // metres along x and z, centred on the origin
  int resolution = 64;      // quads per side
  float height = 5;         // metres from the lowest to the highest possible point
  float frequency = 0.03f;  // noise cycles per metre
  int octaves = 4;
  float lacunarity = 2;
  float gain = 0.5f;
  int seed = 0;
  Vec2 offset{0};  // shifts the noise field, metres
};

class Mesh {
 public:
  Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string name = {});

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  size_t triangleCount() const { return indices_.size() / 3; }
  const std::string& name() const { return name_; }
  // Axis-aligned bounds in the mesh's own space.
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }
  Vec3 boundsCenter() const { return (min_ + max_) * 0.5f; }
  float boundsRadius() const { return glm::length(max_ - min_) * 0.5f; }
  // The same triangles as unitShape() scaled by unitScale() along x, y and
  // z; null where the mesh has no such shape (capsules, terrains, models).
  const std::shared_ptr<const Mesh>& unitShape() const { return unitShape_; }
  Vec3 unitScale() const { return unitScale_; }

  static std::shared_ptr<const Mesh> box(Vec3 size = Vec3(1));
  static std::shared_ptr<const Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static std::shared_ptr<const Mesh> cylinder(float radius = 0.5f, float height = 2, int segments = 24);
  static std::shared_ptr<const Mesh> cone(float radius = 0.5f, float height = 1, int segments = 24);
  // Height is the whole length, caps included (at least 2 × radius).
  static std::shared_ptr<const Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 24);
  // In the x-z plane, facing up.
  static std::shared_ptr<const Mesh> plane(Vec2 size = Vec2(10), int subdivisions = 1);
  static std::shared_ptr<const Mesh> terrain(const TerrainRecipe& recipe);
  // Height of a terrain recipe's surface at (x, z), without building it.
  static float terrainHeight(const TerrainRecipe& recipe, float x, float z);

  // Builds (or reuses) the mesh a content recipe describes; throws
  // std::invalid_argument with the reason for a bad recipe.
  static std::shared_ptr<const Mesh> fromRecipe(const Json& recipe);

 private:
  static std::shared_ptr<const Mesh> scaledShape(std::shared_ptr<Mesh> mesh, std::shared_ptr<const Mesh> unit,
                                                 Vec3 scale);

  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::string name_;
  Vec3 min_{0}, max_{0};
  std::shared_ptr<const Mesh> unitShape_;
  Vec3 unitScale_{1};
};

// A mesh field in content is a recipe (see above).
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, std::shared_ptr<const Mesh>& out, FieldReader&);
};

}  // namespace fw
