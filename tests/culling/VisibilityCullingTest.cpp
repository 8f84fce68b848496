// What the scene's culler lets a camera see: renderers behind it, beyond
// their distance or outside its side planes are left out, one partly inside
// is kept, and a moved one follows. Point lights by their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSystem.h"
#include "packages/culling/CullDistance.h"
#include "packages/culling/VisibilityCulling.h"

namespace fw {
namespace {

// One camera at the origin looking along +z, with a culler that serves it. Each test places
// objects around it, builds a frame and identifies what was kept by its centre, so objects within
// one test need distinct positions.
class VisibilityCullingTest : public ::testing::Test {
 protected:
  VisibilityCullingTest() {
    // 16:9, 60 degrees up and down: the side planes are about 45.7 degrees
    // off the forward axis.
    auto& cam = world.createObject("Cam");
    camera = &cam.addComponent<Camera>();
    // Farther than the culler's limit of 120, so a test can tell which of the two cut an object:
    // at 150 the distance limit alone applies, at 230 the far plane does too.
    camera->farClipPlane = 200;
    culling = &world.createObject("Culling").addComponent<VisibilityCulling>();
    culling->maxDistance = 120;
    // A camera that is not added gets no visible list of its own; the test with a second camera
    // relies on that.
    culling->AddCamera(*camera);
  }

  MeshRenderer& box(const std::string& name, Vec3 at, Vec3 size = Vec3(1), SceneObject* parent = nullptr) {
    auto& o = world.createObject(name, parent);
    // Sets the world position even under a parent, so tests can give the point where the box is
    // expected to be seen.
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    // Assigned after the component was added, so the culler has to pick up the mesh and its bounds
    // afterwards.
    r.mesh = Mesh::box(size);
    return r;
  }

  // Centres of the draws the camera gets.
  std::vector<Vec3> seen() {
    // Builds a new frame on each call, so changes made since the last one are taken in.
    const FrameData& f = render.buildFrame();
    EXPECT_EQ(f.cameras.size(), 1u);
    EXPECT_EQ(f.cameras[0].cull, CameraCull::List);
    std::vector<Vec3> out;
    // The visible list holds indices into meshes; with a single camera its part starts at 0.
    for (uint32_t i = 0; i < f.cameras[0].visibleCount; ++i) out.push_back(f.meshes[f.visible[i]].center);
    return out;
  }
  bool sees(Vec3 centre) {
    const auto s = seen();
    return std::any_of(s.begin(), s.end(), [&](Vec3 c) { return glm::length(c - centre) < 1e-3f; });
  }

  World world{WorldOptions{.launch = {{"render", "null"}}}};
  // Keeps the world current for the length of a test. Members are set up in the order written and
  // torn down in reverse, so the scope ends before the world does.
  World::Scope scope{world};
  RenderSystem& render = world.system<RenderSystem>();
  Camera* camera = nullptr;
  VisibilityCulling* culling = nullptr;
};

TEST_F(VisibilityCullingTest, KeepsWhatTheViewTouchesWithinItsDistance) {
  // classDistance has three meanings: below 0 the scene's limit of 120 holds, 0 lifts the limit,
  // and a positive value replaces it. At z = 10 the view reaches about 10.3 to each side and 5.8
  // up. The box of size 4 at x = -12.5 has its inner face at -10.5 and extends to z = 12, where
  // the view is 12.3 wide, so it is partly inside. The box of size 8 at z = -3 reaches forward to
  // z = 1.
  struct Case {
    const char* what;
    Vec3 at;
    Vec3 size;
    float classDistance;  // < 0: no CullDistance
    bool kept;
  } cases[] = {
      {"ahead", {0, 0, 10}, Vec3(1), -1, true},
      {"behind the camera", {0, 0, -10}, Vec3(1), -1, false},
      {"beside the camera", {-5, 0, 0}, Vec3(1), -1, false},
      {"outside the left plane", {-30, 0, 10}, Vec3(1), -1, false},
      {"outside the right plane", {30, 0, 10}, Vec3(1), -1, false},
      {"above the top plane", {0, 20, 10}, Vec3(1), -1, false},
      {"partly inside the left plane", {-12.5f, 0, 10}, Vec3(4), -1, true},
      {"behind, but big enough to reach into the view", {0, 0, -3}, Vec3(8), -1, true},
      {"beyond the scene's distance", {0, 0, 130}, Vec3(1), -1, false},
      {"within its class's distance", {0, 0, 25}, Vec3(1), 30, true},
      {"beyond its class's distance", {0, 0, 40}, Vec3(1), 30, false},
      {"no class limit, beyond the scene's distance", {0, 0, 150}, Vec3(1), 0, true},
      {"no class limit, beyond the far plane", {0, 0, 230}, Vec3(1), 0, false},
  };
  for (const Case& c : cases) {
    MeshRenderer& r = box(c.what, c.at, c.size);
    // Added after the renderer is already known, which is why the renderer is switched off and on
    // below.
    if (c.classDistance >= 0) r.object().addComponent<CullDistance>().maxDistance = c.classDistance;
    // Switching on again reads the class.
    r.setEnabled(false);
    r.setEnabled(true);
  }
  const auto s = seen();
  for (const Case& c : cases) {
    const bool kept = std::any_of(s.begin(), s.end(), [&](Vec3 v) { return glm::length(v - c.at) < 1e-3f; });
    EXPECT_EQ(kept, c.kept) << c.what;
  }
  // Besides the cases one by one, the total must match, which catches a box listed twice.
  EXPECT_EQ(s.size(), size_t(std::count_if(std::begin(cases), std::end(cases), [](const Case& c) { return c.kept; })));
}

TEST_F(VisibilityCullingTest, AClassOnAGroupHoldsForWhatIsBeneathIt) {
  auto& group = world.createObject("Props");
  // Sits two levels above the boxes, so the lookup has to climb past Holder, which has no class of
  // its own.
  group.addComponent<CullDistance>().maxDistance = 30;
  auto& holder = world.createObject("Holder", &group);
  box("Near bin", {0, 0, 20}, Vec3(1), &holder);
  box("Far bin", {0, 0, 40}, Vec3(1), &holder);
  box("Far house", {0, 0, 41});
  EXPECT_TRUE(sees({0, 0, 20}));
  EXPECT_FALSE(sees({0, 0, 40}));
  // Farther away than the bin that was dropped, yet kept: the group's limit made the difference,
  // not the scene's.
  EXPECT_TRUE(sees({0, 0, 41}));
}

TEST_F(VisibilityCullingTest, AMovedRendererFollows) {
  MeshRenderer& r = box("Crate", {0, 0, 10});
  EXPECT_TRUE(sees({0, 0, 10}));
  r.transform().setPosition({0, 0, -10});  // behind the camera now
  EXPECT_FALSE(sees({0, 0, -10}));
  r.transform().setPosition({40, 0, 60});  // into another cell, in view
  // At z = 60 the view reaches about 61.6 to the side, and the distance is 72.1, below 120.
  EXPECT_TRUE(sees({40, 0, 60}));

  // Moving a parent moves what hangs on it.
  auto& cart = world.createObject("Cart");
  cart.transform().setPosition({0, 0, -20});
  // Placed by world position, which makes it (0,1,0) local to the cart; with the cart at z = 20 it
  // ends up at (0,1,20). The box itself is not touched, so the culler has to notice the parent's
  // move.
  box("Load", {0, 1, -20}, Vec3(1), &cart);
  EXPECT_FALSE(sees({0, 1, -20}));
  cart.transform().setPosition({0, 0, 20});
  EXPECT_TRUE(sees({0, 1, 20}));

  // Turning the camera away leaves them out.
  camera->transform().setEulerAngles({0, 180, 0});
  EXPECT_TRUE(seen().empty());
}

TEST_F(VisibilityCullingTest, RenderersThatComeGoOrGetTheirMeshLaterAreFollowed) {
  auto& o = world.createObject("Late");
  o.transform().setPosition({0, 0, 12});
  auto& r = o.addComponent<MeshRenderer>();  // no mesh yet
  EXPECT_TRUE(seen().empty());
  // A plain field assignment, so the change has to be found when the next frame is built.
  r.mesh = Mesh::sphere(1);
  EXPECT_TRUE(sees({0, 0, 12}));
  o.setActive(false);
  EXPECT_TRUE(seen().empty());
  o.setActive(true);
  EXPECT_TRUE(sees({0, 0, 12}));
  world.destroy(o);
  // Carries out the destruction requested above.
  world.step(1.0 / 60);
  EXPECT_TRUE(seen().empty());
  // The culler must also drop its record, not just stop listing the renderer, or its storage would
  // grow with each object that comes and goes.
  EXPECT_EQ(culling->trackedRenderers(), 0u);
}

TEST_F(VisibilityCullingTest, PointLightsAreKeptWhenTheirReachTouchesTheView) {
  // A light is treated as a sphere of its range. The one at z = -3 with range 6 reaches z = 3. The
  // one at x = -14 is about 2.6 from the side plane, within its 6, while the one at x = -40 is
  // about 20.8 away with a range of 5. At 160 with range 10 the nearest lit point is 150 away,
  // beyond the 120.
  struct Case {
    const char* what;
    Vec3 at;
    float range;
    bool kept;
  } cases[] = {
      {"ahead", {0, 2, 10}, 3, true},
      {"behind, out of reach", {0, 2, -10}, 3, false},
      {"behind, its light reaching into the view", {0, 2, -3}, 6, true},
      {"outside the side plane, out of reach", {-40, 0, 10}, 5, false},
      {"outside the side plane, reaching in", {-14, 0, 10}, 6, true},
      {"beyond the scene's distance", {0, 0, 160}, 10, false},
  };
  for (const Case& c : cases) {
    auto& o = world.createObject(c.what);
    o.transform().setPosition(c.at);
    o.addComponent<PointLight>().range = c.range;
  }
  const LightData& l = render.buildFrame().lights;
  for (const Case& c : cases) {
    bool kept = false;
    for (int i = 0; i < l.pointCount; ++i) kept |= glm::length(l.points[size_t(i)].position - c.at) < 1e-3f;
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST_F(VisibilityCullingTest, OtherCamerasAndTheSwitchFallBackToTheOldWays) {
  box("Ahead", {0, 0, 10});
  box("Behind", {0, 0, -10});
  auto& other = world.createObject("Other").addComponent<Camera>();
  // Sorts this camera behind the first, so the culled one keeps index 0 in the checks below.
  other.depth = 1;
  const FrameData& f = render.buildFrame();
  ASSERT_EQ(f.cameras.size(), 2u);
  EXPECT_EQ(f.cameras[0].cull, CameraCull::List);
  EXPECT_EQ(f.cameras[1].cull, CameraCull::Frustum);
  EXPECT_EQ(f.meshes.size(), 2u);  // the other camera needs every renderer
  // The shared mesh list holds both boxes, but the culled camera still draws just the one ahead of
  // it.
  EXPECT_EQ(f.cameras[0].visibleCount, 1u);

  other.setEnabled(false);
  render.setCulling(CullingMode::Off);
  const FrameData& off = render.buildFrame();
  ASSERT_EQ(off.cameras.size(), 1u);
  EXPECT_EQ(off.cameras[0].cull, CameraCull::None);
  // With culling off the box behind the camera stays in the frame as well.
  EXPECT_EQ(off.meshes.size(), 2u);
}

TEST_F(VisibilityCullingTest, ASecondCullerInTheSceneIsNotUsed) {
  // Has to exist before the second culler is added, since the message is logged during that call.
  LogCapture log(world.log());
  auto& second = world.createObject("Second").addComponent<VisibilityCulling>();
  EXPECT_TRUE(log.contains("the scene already has one"));
  // The first culler stays in charge; adding another must not replace it in the renderer or as the
  // instance.
  EXPECT_EQ(render.culler(), culling);
  EXPECT_EQ(VisibilityCulling::Instance(), culling);
  // The first one going leaves the renderer without a culler, not with a
  // dangling one.
  world.destroy(culling->object());
  world.step(1.0 / 60);
  EXPECT_EQ(render.culler(), nullptr);
  (void)second;
}

}  // namespace
}  // namespace fw
