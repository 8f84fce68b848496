#include "engine/render/Mesh.h"

#include "engine/core/Json.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace fw {

namespace {

// Collects vertices and triangles; each triangle is turned to face along the
// normal it is meant to have, so shapes need not track winding by hand.
class MeshBuilder {
 public:
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    vertices_.push_back({p, n, uv});
    return uint32_t(vertices_.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = vertices_[a].position, pb = vertices_[b].position, pc = vertices_[c].position;
    const Vec3 facing = vertices_[a].normal + vertices_[b].normal + vertices_[c].normal;
    if (glm::dot(glm::cross(pb - pa, pc - pa), facing) < 0) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a-b-c-d around the rim
    triangle(a, b, c);
    triangle(a, c, d);
  }
  std::shared_ptr<Mesh> build(std::string name) {
    return std::make_shared<Mesh>(std::move(vertices_), std::move(indices_), std::move(name));
  }

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
};

// Rings of points around the y axis joined into a surface; rings[i] gives
// the ring's y, radius and the normal's (radial, y) parts.
struct Ring {
  float y, radius, normalRadial, normalY;
};

// Needs at least two rings, since the v coordinate divides by their count less one. Each ring gets
// segments + 1 vertices: the last stands where the first does but carries u = 1 instead of 0, so
// the texture does not run backwards across the closing strip.
void lathe(MeshBuilder& b, const std::vector<Ring>& rings, int segments) {
  std::vector<uint32_t> first(rings.size());
  for (size_t r = 0; r < rings.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * float(s) / float(segments);
      const Vec3 dir(std::sin(a), 0, std::cos(a));
      const Vec3 p = dir * rings[r].radius + Vec3(0, rings[r].y, 0);
      Vec3 n = dir * rings[r].normalRadial + Vec3(0, rings[r].normalY, 0);
      n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
      const uint32_t v = b.vertex(p, n, {float(s) / float(segments), float(r) / float(rings.size() - 1)});
      if (s == 0) first[r] = v;
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = first[r] + uint32_t(s), c = first[r + 1] + uint32_t(s);
      // A ring of zero radius is a single point, so a triangle with an edge on it would have no
      // area and is left out. With 24 segments a band touching a pole has 24 triangles, the others
      // 48.
      if (rings[r].radius > 0) b.triangle(a, a + 1, c + 1);
      if (rings[r + 1].radius > 0) b.triangle(a, c + 1, c);
    }
  }
}

// Adds rim vertices of its own instead of reusing the wall's, because the flat normal differs and
// the edge must shade sharp. The sign of normalY also settles the winding through
// MeshBuilder::triangle.
void cap(MeshBuilder& b, float y, float radius, float normalY, int segments) {
  const uint32_t centre = b.vertex({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
  const uint32_t first = uint32_t(b.vertex({0, y, radius}, {0, normalY, 0}, {0.5f, 1}));
  for (int s = 1; s <= segments; ++s) {
    const float a = 2 * kPi * float(s) / float(segments);
    b.vertex({std::sin(a) * radius, y, std::cos(a) * radius}, {0, normalY, 0},
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    b.triangle(centre, first + uint32_t(s - 1), first + uint32_t(s));
  }
}

int atLeast(int v, int lowest) { return std::max(v, lowest); }

std::shared_ptr<Mesh> boxShape(Vec3 size) {
  MeshBuilder b;
  const Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0);
      n[axis] = sign;
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      uint32_t c[4];
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        Vec3 p(0);
        p[axis] = sign * h[axis];
        p[u] = us[k] * h[u];
        p[v] = vs[k] * h[v];
        c[k] = b.vertex(p, n, {us[k] * 0.5f + 0.5f, vs[k] * 0.5f + 0.5f});
      }
      b.quad(c[0], c[1], c[2], c[3]);
    }
  }
  return b.build("box");
}

std::shared_ptr<Mesh> sphereShape(float radius, int segments, int rings) {
  rings = atLeast(rings, 2);
  std::vector<Ring> rs;
  for (int r = 0; r <= rings; ++r) {
    const float lat = -kPi / 2 + kPi * float(r) / float(rings);
    rs.push_back({std::sin(lat) * radius, std::cos(lat) * radius, std::cos(lat), std::sin(lat)});
  }
  rs.front().radius = rs.back().radius = 0;
  MeshBuilder b;
  lathe(b, rs, atLeast(segments, 3));
  return b.build("sphere");
}

std::shared_ptr<Mesh> cylinderShape(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  MeshBuilder b;
  lathe(b, {{-height / 2, radius, 1, 0}, {height / 2, radius, 1, 0}}, segments);
  cap(b, height / 2, radius, 1, segments);
  cap(b, -height / 2, radius, -1, segments);
  return b.build("cylinder");
}

std::shared_ptr<Mesh> coneShape(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  MeshBuilder b;
  // Side normals lean up by the slope; the tip ring has zero radius.
  const float len = std::sqrt(height * height + radius * radius);
  lathe(b, {{-height / 2, radius, height / len, radius / len}, {height / 2, 0, height / len, radius / len}}, segments);
  cap(b, -height / 2, radius, -1, segments);
  return b.build("cone");
}

std::shared_ptr<Mesh> planeShape(Vec2 size, int subdivisions) {
  subdivisions = atLeast(subdivisions, 1);
  MeshBuilder b;
  const int n = subdivisions + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float u = float(i) / float(subdivisions), v = float(j) / float(subdivisions);
      b.vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  }
  for (int j = 0; j < subdivisions; ++j) {
    for (int i = 0; i < subdivisions; ++i) {
      const uint32_t a = uint32_t(j * n + i);
      b.quad(a, a + 1, a + 1 + uint32_t(n), a + uint32_t(n));
    }
  }
  return b.build("plane");
}

// The shared shape every size of one kind and detail is drawn from, made
// once: a box of side 1; a sphere, cylinder or cone 1 across (and 1 high); a
// plane 1 by 1.
template <class Build>
std::shared_ptr<const Mesh> unitOf(const std::string& key, Build build) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Mesh>> shapes;
  std::lock_guard lock(mutex);
  std::shared_ptr<const Mesh>& shape = shapes[key];
  if (!shape) shape = build();
  return shape;
}

// --- Recipes ---

float number(const Json& o, const char* key, float fallback) {
  if (!o.contains(key)) return fallback;
  if (!o[key].is_number()) throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
  return o[key].get<float>();
}

int whole(const Json& o, const char* key, int fallback, int lowest, int highest) {
  if (!o.contains(key)) return fallback;
  if (!o[key].is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" must be a whole number");
  const int v = o[key].get<int>();
  if (v < lowest || v > highest) {
    throw std::invalid_argument(std::string("\"") + key + "\" must be between " + std::to_string(lowest) + " and " +
                                std::to_string(highest));
  }
  return v;
}

template <int N>
glm::vec<N, float> vec(const Json& o, const char* key, glm::vec<N, float> fallback) {
  if (!o.contains(key)) return fallback;
  const Json& v = o[key];
  // One number fills every component: "size": 2 for a box becomes (2, 2, 2).
  if (v.is_number()) return glm::vec<N, float>(v.get<float>());
  if (!v.is_array() || v.size() != N) {
    throw std::invalid_argument(std::string("\"") + key + "\" must be a number or " + std::to_string(N) + " numbers");
  }
  glm::vec<N, float> out;
  for (int i = 0; i < N; ++i) {
    if (!v[size_t(i)].is_number()) throw std::invalid_argument(std::string("\"") + key + "\" must hold numbers");
    out[i] = v[size_t(i)].get<float>();
  }
  return out;
}

float positive(float v, const char* key) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(v > 0)) throw std::invalid_argument(std::string("\"") + key + "\" must be above 0");
  return v;
}

std::shared_ptr<const Mesh> buildRecipe(const Json& recipe) {
  Json o = recipe;
  if (o.is_string()) o = Json{{"shape", recipe}};
  if (!o.is_object() || !o.contains("shape") || !o["shape"].is_string()) {
    throw std::invalid_argument("a mesh recipe is a shape name or an object with a \"shape\"");
  }
  const std::string shape = o["shape"].get<std::string>();
  static const std::map<std::string, std::set<std::string>> kKeys = {
      {"box", {"size"}},
      {"sphere", {"radius", "segments", "rings"}},
      {"cylinder", {"radius", "height", "segments"}},
      {"cone", {"radius", "height", "segments"}},
      {"capsule", {"radius", "height", "segments"}},
      {"plane", {"size", "subdivisions"}},
      {"terrain", {"size", "resolution", "height", "frequency", "octaves", "lacunarity", "gain", "seed", "offset"}},
  };
  const auto known = kKeys.find(shape);
  if (known == kKeys.end()) {
    throw std::invalid_argument("unknown mesh shape \"" + shape +
                                "\" (one of: box, sphere, cylinder, cone, capsule, plane, terrain)");
  }
  // A misspelt or misplaced setting is an error instead of being ignored, so a new setting must
  // also be entered in kKeys.
  for (const auto& [key, value] : o.items()) {
    if (key != "shape" && !known->second.contains(key)) {
      throw std::invalid_argument("a " + shape + " has no setting \"" + key + "\"");
    }
  }
  if (shape == "box") {
    const Vec3 size = vec<3>(o, "size", Vec3(1));
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) throw std::invalid_argument("\"size\" must be above 0");
    return Mesh::box(size);
  }
  if (shape == "sphere") {
    return Mesh::sphere(positive(number(o, "radius", 0.5f), "radius"), whole(o, "segments", 24, 3, 256),
                        whole(o, "rings", 16, 2, 256));
  }
  // Read before the shape is known to use them: for plane and terrain the key check has already
  // refused both settings, so these yield the defaults and go unused.
  const float radius = positive(number(o, "radius", 0.5f), "radius");
  const int segments = whole(o, "segments", 24, 3, 256);
  if (shape == "cylinder") return Mesh::cylinder(radius, positive(number(o, "height", 2), "height"), segments);
  if (shape == "cone") return Mesh::cone(radius, positive(number(o, "height", 1), "height"), segments);
  if (shape == "capsule") return Mesh::capsule(radius, positive(number(o, "height", 2), "height"), segments);
  if (shape == "plane") {
    const Vec2 size = vec<2>(o, "size", Vec2(10));
    if (!(size.x > 0 && size.y > 0)) throw std::invalid_argument("\"size\" must be above 0");
    return Mesh::plane(size, whole(o, "subdivisions", 1, 1, 512));
  }
  // Whatever known shape has not returned by now is terrain, so a new entry in kKeys needs its own
  // branch above. Settings left out keep TerrainRecipe's defaults.
  TerrainRecipe t;
  t.size = vec<2>(o, "size", t.size);
  if (!(t.size.x > 0 && t.size.y > 0)) throw std::invalid_argument("\"size\" must be above 0");
  t.resolution = whole(o, "resolution", t.resolution, 1, 1024);
  t.height = number(o, "height", t.height);
  t.frequency = number(o, "frequency", t.frequency);
  t.octaves = whole(o, "octaves", t.octaves, 1, 12);
  t.lacunarity = number(o, "lacunarity", t.lacunarity);
  t.gain = number(o, "gain", t.gain);
  t.seed = whole(o, "seed", t.seed, -1000000, 1000000);
  t.offset = vec<2>(o, "offset", t.offset);
  return Mesh::terrain(t);
}

}  // namespace

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string name)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), name_(std::move(name)) {
  for (uint32_t i : indices_) {
    if (i >= vertices_.size()) throw std::invalid_argument("mesh index out of range");
  }
  if (indices_.size() % 3 != 0) throw std::invalid_argument("mesh index count is not a multiple of 3");
  // Starting from a real vertex keeps the origin out of the bounds of a mesh that does not reach
  // it; an empty mesh keeps zero bounds.
  if (!vertices_.empty()) min_ = max_ = vertices_[0].position;
  for (const auto& v : vertices_) {
    min_ = glm::min(min_, v.position);
    max_ = glm::max(max_, v.position);
  }
}

std::shared_ptr<const Mesh> Mesh::scaledShape(std::shared_ptr<Mesh> mesh, std::shared_ptr<const Mesh> unit,
                                              Vec3 scale) {
  // A flat or mirrored size would turn the shared shape's faces; it keeps its own.
  if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || !std::isfinite(scale.x + scale.y + scale.z)) return mesh;
  mesh->unitShape_ = std::move(unit);
  mesh->unitScale_ = scale;
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::box(Vec3 size) {
  return scaledShape(boxShape(size), unitOf("box", [] { return boxShape(Vec3(1)); }), size);
}

std::shared_ptr<const Mesh> Mesh::sphere(float radius, int segments, int rings) {
  segments = atLeast(segments, 3);
  rings = atLeast(rings, 2);
  auto unit = unitOf("sphere " + std::to_string(segments) + " " + std::to_string(rings),
                     [&] { return sphereShape(0.5f, segments, rings); });
  return scaledShape(sphereShape(radius, segments, rings), std::move(unit), Vec3(2 * radius));
}

std::shared_ptr<const Mesh> Mesh::cylinder(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  auto unit = unitOf("cylinder " + std::to_string(segments), [&] { return cylinderShape(0.5f, 1, segments); });
  return scaledShape(cylinderShape(radius, height, segments), std::move(unit), Vec3(2 * radius, height, 2 * radius));
}

std::shared_ptr<const Mesh> Mesh::cone(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  auto unit = unitOf("cone " + std::to_string(segments), [&] { return coneShape(0.5f, 1, segments); });
  return scaledShape(coneShape(radius, height, segments), std::move(unit), Vec3(2 * radius, height, 2 * radius));
}

std::shared_ptr<const Mesh> Mesh::plane(Vec2 size, int subdivisions) {
  subdivisions = atLeast(subdivisions, 1);
  auto unit = unitOf("plane " + std::to_string(subdivisions), [&] { return planeShape(Vec2(1), subdivisions); });
  return scaledShape(planeShape(size, subdivisions), std::move(unit), Vec3(size.x, 1, size.y));
}

std::shared_ptr<const Mesh> Mesh::capsule(float radius, float height, int segments) {
  // A height below two radii would make half negative and push the caps through each other;
  // raising it yields a sphere at the least.
  height = std::max(height, 2 * radius);
  const float half = height / 2 - radius;
  const int quarter = 8;
  std::vector<Ring> rs;
  for (int r = 0; r <= quarter; ++r) {  // bottom cap, pole to equator
    const float lat = -kPi / 2 + kPi / 2 * float(r) / float(quarter);
    rs.push_back({std::sin(lat) * radius - half, std::cos(lat) * radius, std::cos(lat), std::sin(lat)});
  }
  // The equator appears twice, at -half and +half with the same outward normals, and lathe joins
  // the two rings into the straight wall.
  for (int r = 0; r <= quarter; ++r) {  // top cap, equator to pole
    const float lat = kPi / 2 * float(r) / float(quarter);
    rs.push_back({std::sin(lat) * radius + half, std::cos(lat) * radius, std::cos(lat), std::sin(lat)});
  }
  rs.front().radius = rs.back().radius = 0;
  MeshBuilder b;
  lathe(b, rs, atLeast(segments, 3));
  return b.build("capsule");
}

// terrain() takes its vertex heights from here as well, so a query at a grid point agrees with the
// mesh; between grid points the mesh is flat triangles while this follows the noise.
float Mesh::terrainHeight(const TerrainRecipe& t, float x, float z) {
  const float nx = (x + t.offset.x) * t.frequency, nz = (z + t.offset.y) * t.frequency;
  // The terrain is a flat slice through 3D noise and the seed picks the slice: seed 0 samples y =
  // 0.5, seed 3 samples 22.43.
  const float n = stb_perlin_fbm_noise3(nx, float(t.seed) * 7.31f + 0.5f, nz, t.lacunarity, t.gain, t.octaves);
  return n * t.height * 0.5f;
}

std::shared_ptr<const Mesh> Mesh::terrain(const TerrainRecipe& t) {
  const int res = atLeast(t.resolution, 1);
  const int n = res + 1;
  const Vec2 step = t.size / float(res);
  std::vector<float> heights(size_t(n) * size_t(n));
  auto at = [&](int i, int j) -> float& { return heights[size_t(j) * size_t(n) + size_t(i)]; };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      at(i, j) = terrainHeight(t, -t.size.x / 2 + float(i) * step.x, -t.size.y / 2 + float(j) * step.y);
    }
  }
  MeshBuilder b;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Slopes are taken across both neighbours, and at the border from the one side that exists.
      // The run shrinks to match: 100 metres in 64 quads makes a step of 1.5625, so sx is 3.125
      // inside and 1.5625 at the edge.
      const float dx = at(std::min(i + 1, res), j) - at(std::max(i - 1, 0), j);
      const float dz = at(i, std::min(j + 1, res)) - at(i, std::max(j - 1, 0));
      const float sx = step.x * float(std::min(i + 1, res) - std::max(i - 1, 0));
      const float sz = step.y * float(std::min(j + 1, res) - std::max(j - 1, 0));
      // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz); the fixed 1 keeps it pointing up
      // and its length above zero.
      const Vec3 normal = glm::normalize(Vec3(-dx / sx, 1, -dz / sz));
      b.vertex({-t.size.x / 2 + float(i) * step.x, at(i, j), -t.size.y / 2 + float(j) * step.y}, normal,
               {float(i) / float(res), float(j) / float(res)});
    }
  }
  for (int j = 0; j < res; ++j) {
    for (int i = 0; i < res; ++i) {
      const uint32_t a = uint32_t(j * n + i);
      b.quad(a, a + 1, a + 1 + uint32_t(n), a + uint32_t(n));
    }
  }
  return b.build("terrain");
}

std::shared_ptr<const Mesh> Mesh::fromRecipe(const Json& recipe) {
  // Every renderer naming the same recipe shares one mesh (and one upload).
  static std::mutex mutex;
  // Weak pointers let a mesh die with its last user; its entry then fails to lock and the mesh is
  // built again. The key is the recipe's text, so "sphere" and {"shape": "sphere"} are cached
  // apart.
  static std::map<std::string, std::weak_ptr<const Mesh>> cache;
  const std::string key = recipe.dump();
  {
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end()) {
      if (auto mesh = found->second.lock()) return mesh;
    }
  }
  // Built outside the lock so that a large terrain does not hold up other threads' lookups. A bad
  // recipe throws here and leaves no cache entry.
  auto mesh = buildRecipe(recipe);
  std::lock_guard lock(mutex);
  cache[key] = mesh;
  return mesh;
}

std::string FieldCodec<std::shared_ptr<const Mesh>>::read(const ContentValue& content, std::shared_ptr<const Mesh>& out,
                                                          FieldReader&) {
  const Json& v = content.json();
  if (v.is_null()) return out = nullptr, std::string();
  try {
    // The assignment happens only after fromRecipe returns, so a bad recipe leaves the old mesh in
    // place.
    out = Mesh::fromRecipe(v);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return {};
}

}  // namespace fw
