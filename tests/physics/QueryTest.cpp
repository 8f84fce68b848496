/*
 * Exercises the physics world's spatial queries: sphere overlaps, rays, sphere casts and segment
 * casts against primitive, terrain and mesh colliders. Each test places objects at positions
 * worked out by hand, often just inside or just outside reach, and compares what the query returns
 * with that geometry. Further tests cover layer masks, trigger handling, colliders that move or
 * are switched off, and terrain data that is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

class QueryTest : public PhysicsFixture {
 protected:
  // Bodies must stay where they were placed, even in tests that run frames.
  QueryTest() { physics.setGravity({0, 0, 0}); }

  // Sorts the names because the tests do not depend on the order of overlap results, and keeps
  // duplicates so that an object with two colliders shows up twice.
  static std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->object().name());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(QueryTest, OverlapFindsEachTouchingColliderOnce) {
  box({2, 0, 0}, Vec3(1), "Near");
  SceneObject& twin = box({0, 0, 2.2f}, Vec3(1), "Twin");
  // The box starts at 1.7 and this sphere at 1.6 from the origin, so both are within 3 and Twin is
  // listed twice.
  twin.addComponent<SphereCollider>().setRadius(0.6f);
  box({0, 0, 3.6f}, Vec3(1), "Edge");  // near face at 3.1: just out of a radius of 3
  ball({-2, 0, 0}, 0.5f, "Static", false);
  SceneObject& parent = world.createObject("Parent");
  parent.transform().setPosition({0, -2.5f, 0});
  parent.addComponent<RigidBody>();
  // The result carries the name of the collider's own object, Child, although the body sits on
  // Parent.
  world.createObject("Child", &parent).addComponent<CapsuleCollider>();

  EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 3)),
            (std::vector<std::string>{"Child", "Near", "Static", "Twin", "Twin"}));
  // Edge's near face at 3.1 is now within reach, which turns five results into six.
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 3.2f)).size(), 6u);
  EXPECT_TRUE(physics.overlapSphere({0, 50, 0}, 3).empty());
}

TEST_F(QueryTest, OverlapBufferCapsAtItsSize) {
  for (int i = 0; i < 10; ++i) ball({float(i), 0, 0}, 0.4f);
  Collider* found[4] = {};
  // Ten balls are in reach, but the return value counts the entries written, not the matches, so
  // it stops at the buffer's size.
  EXPECT_EQ(physics.overlapSphere({5, 0, 0}, 20, found), 4);
  for (Collider* c : found) EXPECT_NE(c, nullptr);
  Collider* plenty[32] = {};
  EXPECT_EQ(physics.overlapSphere({5, 0, 0}, 20, plenty), 10);
  // An empty buffer is allowed and yields 0.
  EXPECT_EQ(physics.overlapSphere({5, 0, 0}, 20, std::span<Collider*>()), 0);
}

TEST_F(QueryTest, LayerMasksAndTriggersFilterEveryQuery) {
  const int target = world.layers().layer("Target");
  ASSERT_GE(target, 0) << "the project's layer table names a Target layer";
  SceneObject& shootable = ball({0, 0, 5}, 0.5f, "Shootable", false);
  shootable.setLayer(target);
  SceneObject& zone = ball({0, 0, 3}, 0.5f, "Zone", false);
  zone.getComponent<SphereCollider>()->setTrigger(true);
  SceneObject& hidden = ball({0, 0, 2}, 0.5f, "Hidden", false);
  // Hidden is the nearest of the three, so a ray that returns something else proves that its layer
  // was filtered out.
  hidden.setLayer(2);  // Ignore Raycast

  const uint32_t targetOnly = world.layers().mask({"Target"});
  RaycastHit hit;
  struct Case {
    uint32_t mask;
    QueryTriggers triggers;
    const char* first;  // nearest hit along +z
  };
  // Along +z come Hidden at 2, the trigger Zone at 3 and Shootable at 5. Each row removes
  // candidates by layer or trigger rule and names the nearest one left; the last row drops the
  // Target layer and triggers as well as Hidden's layer, so nothing is hit.
  const Case cases[] = {
      {kDefaultRaycastLayers, QueryTriggers::Include, "Zone"},
      {kDefaultRaycastLayers, QueryTriggers::Ignore, "Shootable"},
      {kAllLayers, QueryTriggers::Ignore, "Hidden"},
      {targetOnly, QueryTriggers::Include, "Shootable"},
      {~targetOnly & kDefaultRaycastLayers, QueryTriggers::Ignore, ""},
  };
  for (const Case& c : cases) {
    const bool found = physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
    EXPECT_EQ(found ? hit.collider->object().name() : "", c.first) << c.mask;
    Collider* sweepFound = nullptr;
    SegmentHit seg;
    // A thin sweep along the same line must pick the same first collider as the ray, so both query
    // kinds share one set of filter rules.
    if (physics.segmentCast({0, 0, 0}, {0, 0, 10}, 0.1f, seg, c.mask, c.triggers)) sweepFound = seg.collider;
    EXPECT_EQ(sweepFound ? sweepFound->object().name() : "", c.first) << c.mask;
  }
  // Zone and Shootable both lie 0.5 from this centre, so only the filters tell them apart; Hidden
  // ends 1.5 away, outside the radius of 1.2.
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 4}, 1.2f, targetOnly)), (std::vector<std::string>{"Shootable"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 4}, 1.2f, kAllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{"Shootable"}));

  // The world default decides when a query does not.
  physics.setQueriesHitTriggers(false);
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Shootable");
  // Switching the default back brings Zone in front again, which shows that it is read at each
  // query.
  physics.setQueriesHitTriggers(true);
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Zone");
}

TEST_F(QueryTest, RaycastReportsTheNearestHitWithItsPlaceNormalAndBody) {
  SceneObject& far = box({0, 0, 10}, Vec3(2), "Far");
  SceneObject& near = box({0, 0, 5}, Vec3(2), "Near", false);
  RaycastHit hit;
  // The direction has length 3 on purpose: the distance must still come out as 4 in world units,
  // the near face of a box of size 2 centred at 5.
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 3}, hit));
  EXPECT_EQ(hit.collider.get(), near.getComponent<Collider>());
  EXPECT_EQ(hit.rigidBody.get(), nullptr);
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  // With no body on the collider, bodyObject falls back to the collider's own object.
  EXPECT_EQ(hit.bodyObject(), &near);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 3.9f)) << "out of reach";

  const auto all = physics.raycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  // Results are expected nearest first, so Far, with its face at 9, is the second.
  EXPECT_EQ(all[1].rigidBody.get(), &rb(far));
  EXPECT_NEAR(all[1].distance, 9, 1e-3f);

  // Starting inside a collider does not hit it.
  ASSERT_TRUE(physics.raycast({0, 0, 5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Far");

  // A child collider's hit names its body and the body's object.
  SceneObject& arm = world.createObject("Arm", &far);
  // Puts Arm at (0, 3, 10) in the world. Far's own box ends at y 1, so the ray at height 3 can
  // only meet Arm.
  arm.transform().setLocalPosition({0, 3, 0});
  arm.addComponent<BoxCollider>();
  frames(1);
  ASSERT_TRUE(physics.raycast({0, 3, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->object(), &arm);
  EXPECT_EQ(hit.rigidBody.get(), &rb(far));
  EXPECT_EQ(hit.bodyObject(), &far);
}

TEST_F(QueryTest, SphereCastAndParticleSegmentCast) {
  ball({0, 0, 6}, 1, "Target", false);
  RaycastHit hit;
  // The path passes 1.4 from the ball's centre: within the summed radii of 1.5, but outside the
  // ball's own radius of 1, so the sphere hits where the ray misses.
  ASSERT_TRUE(physics.sphereCast({0, 1.4f, 0}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Target");
  EXPECT_FALSE(physics.raycast({0, 1.4f, 0}, {0, 0, 1}, hit)) << "the thin ray passes above";

  SegmentHit seg;
  EXPECT_FALSE(physics.segmentCast({0, 0, 0}, {0, 0, 4.9f}, 0, seg)) << "stops short";
  ASSERT_TRUE(physics.segmentCast({0, 0, 4}, {0, 0, 5.5f}, 0, seg));
  EXPECT_NEAR(seg.point.z, 5, 1e-3f);
  // The fraction is a share of the segment, not a distance: the surface at 5 lies 1 along a length
  // of 1.5.
  EXPECT_NEAR(seg.fraction, 1 / 1.5f, 1e-3f);
  EXPECT_NEAR(seg.normal.z, -1, 1e-3f);
  // The summed radii are 1.1, so a height of 1.05 touches and 1.2 passes over.
  ASSERT_TRUE(physics.segmentCast({0, 1.05f, 4}, {0, 1.05f, 8}, 0.1f, seg)) << "a small sphere grazes the top";
  EXPECT_FALSE(physics.segmentCast({0, 1.2f, 4}, {0, 1.2f, 8}, 0.1f, seg));
}

TEST_F(QueryTest, QueriesFollowStaticCollidersMovedFromCodeAndSkipSwitchedOffOnes) {
  SceneObject& wall = box({0, 0, 5}, Vec3(1), "Wall", false);
  RaycastHit hit;
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  wall.transform().setPosition({0, 10, 5});
  frames(1);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  wall.transform().setPosition({0, 0, 5});
  // Queries see a moved transform after a frame or after this call; here no frame runs in between.
  physics.syncTransforms();
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit)) << "at once after a sync";
  // Switching the object off needs neither a frame nor a sync to take it out of queries.
  wall.setActive(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(physics.overlapSphere({0, 0, 5}, 1).empty());
}

TEST_F(QueryTest, TerrainAndMeshesAnswerQueries) {
  SceneObject& ground = world.createObject("Ground");
  ground.transform().setPosition({0, -1, 0});
  std::vector<float> heights(5 * 5);
  for (int z = 0; z < 5; ++z) {
    // Samples are stored row by row, with x running fastest. The squared z term makes the slope
    // change from one row of cells to the next.
    for (int x = 0; x < 5; ++x) heights[size_t(z * 5 + x)] = 0.1f * float(x) + 0.2f * float(z * z);
  }
  auto& terrain = ground.addComponent<TerrainCollider>();
  terrain.setHeights(5, 5, heights, {8, 3, 8});
  RaycastHit hit;
  for (const Vec3 p : {Vec3(1, 0, 1), Vec3(3.3f, 0, 6.1f), Vec3(7.5f, 0, 0.5f), Vec3(5, 0, 2.5f)}) {
    ASSERT_TRUE(physics.raycast(p + Vec3(0, 20, 0), {0, -1, 0}, hit)) << p.x << "," << p.z;
    // heightAt gives a world height, so it already includes the ground's offset of -1 and compares
    // directly with the hit point.
    EXPECT_NEAR(hit.point.y, terrain.heightAt(p), 1e-3f) << p.x << "," << p.z;
    EXPECT_GT(hit.normal.y, 0) << "faces the ray";
    EXPECT_EQ(&hit.collider->object(), &ground);
    // Sweeps go through Bullet's own triangles: they must split cells the same way.
    ASSERT_TRUE(physics.sphereCast(p + Vec3(0, 20, 0), 0.01f, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, terrain.heightAt(p), 0.02f) << p.x << "," << p.z;
  }
  const float h = terrain.heightAt({4, 0, 1});
  EXPECT_EQ(physics.overlapSphere({4, h + 0.45f, 1}, 0.5f).size(), 1u);
  // The centre is 0.6 under the surface, deeper than the radius of 0.5, so it touches only because
  // terrain counts as solid below.
  EXPECT_EQ(physics.overlapSphere({4, h - 0.6f, 1}, 0.5f).size(), 1u) << "below the surface counts as touching";
  EXPECT_TRUE(physics.overlapSphere({4, h + 0.8f, 1}, 0.5f).empty());

  SceneObject& roof = world.createObject("Roof");
  // One flat triangle at y 5, placed well to the side of the terrain so that the two never answer
  // the same query.
  roof.addComponent<MeshCollider>().setMesh({{20, 5, -5}, {30, 5, -5}, {25, 5, 5}}, {0, 1, 2});
  ASSERT_TRUE(physics.raycast({25, 0, 0}, {0, 1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 5, 1e-3f);
  EXPECT_NEAR(hit.normal.y, -1, 1e-3f) << "a triangle faces the ray from either side";
  EXPECT_EQ(hit.triangleIndex, 0);
  // The sphere's top reaches 5.1 here and crosses the triangle; from 4.4 it reaches only 4.9.
  EXPECT_EQ(physics.overlapSphere({25, 4.6f, 0}, 0.5f).size(), 1u);
  EXPECT_TRUE(physics.overlapSphere({25, 4.4f, 0}, 0.5f).empty());
}

TEST_F(QueryTest, BadTerrainIsRefusedWithAnError) {
  LogCapture log(world.log());
  SceneObject& ground = world.createObject("Ground");
  // A 4 by 4 grid needs 16 heights and gets 10. The mismatch must end in a logged error naming the
  // object and leave nothing for the ray below to hit.
  ground.addComponent<TerrainCollider>().setHeights(4, 4, std::vector<float>(10, 0.0f), {10, 1, 10});
  frames(1);
  EXPECT_TRUE(log.contains("TerrainCollider on \"Ground\""));
  RaycastHit hit;
  EXPECT_FALSE(physics.raycast({5, 5, 5}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace fw
