#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/render/Mesh.h"

namespace fw {
namespace {

struct ShapeCase {
  const char* name;
  std::shared_ptr<const Mesh> mesh;
  bool convex;  // every face looks away from the centre
};

// Plane and terrain are open surfaces, so they are not marked convex. On a flat plane the line
// from the centre to a triangle lies in the surface, and its dot product with the normal would be
// 0, not above it.
std::vector<ShapeCase> shapes() {
  return {
      {"box", Mesh::box({1, 2, 3}), true},
      {"sphere", Mesh::sphere(0.5f, 16, 8), true},
      {"cylinder", Mesh::cylinder(0.5f, 2, 12), true},
      {"cone", Mesh::cone(0.5f, 1, 12), true},
      {"capsule", Mesh::capsule(0.5f, 2, 12), true},
      {"plane", Mesh::plane({4, 4}, 3), false},
      {"terrain", Mesh::terrain({.size = {20, 20}, .resolution = 8, .height = 3}), false},
  };
}

TEST(MeshTest, ShapesAreWellFormedAndFaceOutward) {
  for (const ShapeCase& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    ASSERT_GT(m.triangleCount(), 0u);
    for (const MeshVertex& v : m.vertices()) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
    const Vec3 centre = m.boundsCenter();
    for (size_t t = 0; t < m.indices().size(); t += 3) {
      const MeshVertex& a = m.vertices()[m.indices()[t]];
      const MeshVertex& b = m.vertices()[m.indices()[t + 1]];
      const MeshVertex& c = m.vertices()[m.indices()[t + 2]];
      // The cross product of two edges points to the side from which a, b, c run
      // counter-clockwise, and its length is twice the triangle's area.
      const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      // A triangle with almost no area has no usable direction, so it is passed over.
      if (glm::length(n) < 1e-7f) continue;
      // The winding agrees with the normals...
      EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3;
      // ...and, for closed convex shapes, points away from the middle.
      if (s.convex) {
        EXPECT_GT(glm::dot(n, (a.position + b.position + c.position) / 3.0f - centre), 0);
      }
    }
  }
}

TEST(MeshTest, SizesAndCountsMatchTheirSettings) {
  const auto box = Mesh::box({1, 2, 3});
  // Four vertices for each of six faces: a corner cannot be shared, because its three faces need
  // different normals. Two triangles per face make 12.
  EXPECT_EQ(box->vertices().size(), 24u);
  EXPECT_EQ(box->triangleCount(), 12u);
  EXPECT_EQ(box->boundsMax(), Vec3(0.5f, 1, 1.5f));
  const auto plane = Mesh::plane({4, 6}, 3);
  // Three segments a side give 4 × 4 = 16 vertices and 3 × 3 cells of two triangles, 18 in all.
  EXPECT_EQ(plane->vertices().size(), 16u);
  EXPECT_EQ(plane->triangleCount(), 18u);
  // The height of 3 includes the round caps, so the top is at 1.5 and not at 1.5 plus the radius.
  EXPECT_EQ(Mesh::capsule(0.5f, 3)->boundsMax().y, 1.5f);
  EXPECT_NEAR(Mesh::sphere(2)->boundsMax().x, 2, 1e-4);
}

TEST(MeshTest, TerrainFollowsItsNoiseRecipe) {
  const TerrainRecipe r{.size = {50, 50}, .resolution = 10, .height = 6, .seed = 4};
  const auto m = Mesh::terrain(r);
  // Resolution counts cells, so 10 of them need 11 × 11 = 121 vertices.
  EXPECT_EQ(m->vertices().size(), 121u);
  float lo = 1e9f, hi = -1e9f;
  for (const MeshVertex& v : m->vertices()) {
    EXPECT_NEAR(v.position.y, Mesh::terrainHeight(r, v.position.x, v.position.z), 1e-5);
    lo = std::min(lo, v.position.y);
    hi = std::max(hi, v.position.y);
  }
  EXPECT_GT(hi - lo, 0.1f);  // not flat
  // Only the seed differs between the two recipes, so a different height at the same spot must
  // come from it.
  TerrainRecipe other = r;
  other.seed = 5;
  EXPECT_NE(Mesh::terrainHeight(r, 7, 9), Mesh::terrainHeight(other, 7, 9));
}

TEST(MeshTest, RecipesBuildAndShareMeshes) {
  const auto a = Mesh::fromRecipe(Json::parse(R"({"shape": "box", "size": [2, 1, 1]})"));
  const auto b = Mesh::fromRecipe(Json::parse(R"({"shape": "box", "size": [2, 1, 1]})"));
  // This compares the shared pointers, not the contents: equal recipes must yield the very same
  // mesh object.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->boundsMax(), Vec3(1, 0.5f, 0.5f));
  EXPECT_EQ(Mesh::fromRecipe("sphere")->name(), "sphere");
  // Settings left out take defaults, while resolution 4 still gives 5 × 5 = 25 vertices.
  EXPECT_EQ(Mesh::fromRecipe(Json::parse(R"({"shape": "terrain", "resolution": 4})"))->vertices().size(), 25u);
}

// Every size of a shape is drawn as its shared shape scaled: the scaled
// shape must be the very mesh the size would have had, point for point,
// with normals turned the same way once the scale's normal matrix has
// turned them.
TEST(MeshTest, SizedShapesAreTheirSharedShapeScaled) {
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh, sameKindOtherSize;
  } cases[] = {
      {"box", Mesh::box({0.3f, 2, 7}), Mesh::box({4, 1, 1})},
      {"sphere", Mesh::sphere(1.7f, 16, 8), Mesh::sphere(0.2f, 16, 8)},
      {"cylinder", Mesh::cylinder(0.1f, 3, 12), Mesh::cylinder(2, 0.5f, 12)},
      {"cone", Mesh::cone(0.4f, 2.5f, 12), Mesh::cone(3, 0.2f, 12)},
      {"plane", Mesh::plane({6, 2}, 3), Mesh::plane({1, 9}, 3)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Mesh& m = *k.mesh;
    ASSERT_TRUE(m.unitShape());
    EXPECT_EQ(m.unitShape(), k.sameKindOtherSize->unitShape());
    const Mesh& unit = *m.unitShape();
    ASSERT_EQ(unit.vertices().size(), m.vertices().size());
    ASSERT_EQ(unit.indices(), m.indices());
    const Vec3 s = m.unitScale();
    for (size_t i = 0; i < m.vertices().size(); ++i) {
      const MeshVertex& a = m.vertices()[i];
      const MeshVertex& u = unit.vertices()[i];
      EXPECT_NEAR(glm::length(u.position * s - a.position), 0, 1e-5f) << i;
      EXPECT_NEAR(glm::length(glm::normalize(u.normal / s) - a.normal), 0, 1e-5f) << i;
      EXPECT_EQ(u.uv, a.uv) << i;
    }
  }
  // Another detail is another shape; capsules, terrains, flat or mirrored
  // sizes keep their own.
  EXPECT_NE(Mesh::cylinder(1, 1, 12)->unitShape(), Mesh::cylinder(1, 1, 16)->unitShape());
  EXPECT_FALSE(Mesh::capsule(0.5f, 2)->unitShape());
  EXPECT_FALSE(Mesh::terrain({.size = {20, 20}, .resolution = 4})->unitShape());
  EXPECT_FALSE(Mesh::box({-1, 1, 1})->unitShape());
  EXPECT_FALSE(Mesh::box({0, 1, 1})->unitShape());
}

TEST(MeshTest, BadRecipesSayWhy) {
  // Each pair holds a recipe and a fragment that must occur in the error message. The recipes are
  // valid JSON, so the refusal has to come from fromRecipe and not from the parser.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"("donut")", "unknown mesh shape \"donut\""},
      {R"({"shape": "box", "size": [1, 2]})", "\"size\""},
      {R"({"shape": "box", "size": [1, -2, 1]})", "above 0"},
      {R"({"shape": "sphere", "radius": 1, "colour": 2})", "no setting \"colour\""},
      {R"({"shape": "cylinder", "segments": 1})", "between 3"},
      {R"({"size": 1})", "\"shape\""},
      {R"(42)", "\"shape\""},
  };
  for (const auto& [text, reason] : cases) {
    try {
      Mesh::fromRecipe(Json::parse(text));
      // Reached only when nothing was thrown. An exception of another type passes the handler
      // below and fails the test as well.
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << text << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace fw
