/*
 * Checks how a camera converts between world, viewport and screen space, how its rays and matrices
 * agree with that, and how the main camera is picked, without drawing pixels. The fixture owns a
 * 1280x720 world on the null renderer, and the expected screen numbers follow from that size.
 * Points are sent through a conversion and back, then compared within a small tolerance because
 * float maths does not return them exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  World world{WorldOptions{.launch = {{"render", "null"}, {"resolution", "1280x720"}}}};
  World::Scope scope{world};
  // Adds an untagged camera on a new object. Cameras from earlier calls stay in the world until
  // the test ends.
  Camera& make(Vec3 position, Vec3 euler, float fov = 60) {
    auto& o = world.createObject("Cam");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    auto& c = o.addComponent<Camera>();
    c.fieldOfView = fov;
    return c;
  }
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, TheRayThroughTheViewportCentreIsTheForwardAxis) {
  for (Vec3 euler : {Vec3(0), Vec3(30, 0, 0), Vec3(-20, 135, 0), Vec3(10, 250, 40)}) {
    Camera& c = make({1, 2, 3}, euler);
    const Ray r = c.viewportPointToRay({0.5f, 0.5f, 0});
    expectNear(r.direction, c.transform().forward());
    // The ray starts on the near plane, not at the camera's own position.
    expectNear(r.origin, c.transform().position() + c.transform().forward() * c.nearClipPlane);
  }
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
  struct Case {
    Vec3 position, euler;
    float fov;
    // The rectangle is x, y, width and height as fractions of the screen: the last case covers
    // pixels 640 to 1280 across and 180 to 540 up.
    Vec4 viewport;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}},
      {{5, 1.7f, -3}, {15, 200, 0}, 75, {0, 0, 1, 1}},
      {{-2, 10, 4}, {60, 45, 10}, 40, {0.5f, 0.25f, 0.5f, 0.5f}},
  };
  // These are in the camera's own space, with z ahead of it, so the same points serve every camera
  // pose.
  const std::vector<Vec3> points = {{0, 0, 10}, {3, -2, 7}, {-4, 5, 30}, {0.2f, 0.1f, 1.5f}};
  for (const Case& k : cases) {
    Camera& c = make(k.position, k.euler, k.fov);
    c.viewportRect = k.viewport;
    for (Vec3 local : points) {
      const Vec3 world = c.transform().transformPoint(local);
      const Vec3 screen = c.worldToScreenPoint(world);
      // The screen point's z holds the distance along the forward axis, which the way back needs
      // to recover the depth.
      EXPECT_NEAR(screen.z, local.z, 1e-3f);
      expectNear(c.screenToWorldPoint(screen), world, 2e-3f);
      expectNear(c.viewportToWorldPoint(c.worldToViewportPoint(world)), world, 2e-3f);
      // A ray through the point's screen position passes through it.
      const Ray r = c.screenPointToRay(screen);
      // The dot product gives the distance along the ray to the spot nearest the point; if the ray
      // missed, r.point(along) would differ from it.
      const float along = glm::dot(world - r.origin, r.direction);
      expectNear(r.point(along), world, 2e-3f);
    }
  }
}

TEST_F(CameraTest, ScreenAxesRunRightAndUpFromTheBottomLeft) {
  Camera& c = make({0, 0, 0}, {0, 0, 0}, 60);
  const Vec3 centre = c.worldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 640, 1e-3);
  EXPECT_NEAR(centre.y, 360, 1e-3);
  EXPECT_GT(c.worldToScreenPoint({1, 0, 10}).x, 640);
  EXPECT_GT(c.worldToScreenPoint({0, 1, 10}).y, 360);
  // The top edge of the view at distance d is d * tan(fov / 2) up.
  const float top = 10 * std::tan(glm::radians(30.0f));
  // tan 30° is 0.577, so top is 5.77, which must land on the upper edge of the 720 pixel screen.
  EXPECT_NEAR(c.worldToScreenPoint({0, top, 10}).y, 720, 1e-2);
  EXPECT_NEAR(c.aspect(), 1280.0f / 720.0f, 1e-5);
  // The projection matrix agrees with the direct conversion.
  const Vec4 clip = c.projectionMatrix() * c.viewMatrix() * Vec4(2, 1, 10, 1);
  // Dividing by w gives -1 to 1, and halving plus 0.5 gives the 0 to 1 viewport. For y = 1 at
  // depth 10 that is 0.173, then 0.587, then pixel 422.
  const Vec3 viaMatrix = c.viewportToScreenPoint({clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, 10});
  expectNear(viaMatrix, c.worldToScreenPoint({2, 1, 10}), 1e-2f);
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSo) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& other = make({}, {});
  Camera& main = make({}, {});
  EXPECT_EQ(Camera::main(), nullptr);
  main.object().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), &main);
  main.setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other.depth = 5;
  main.setEnabled(true);
  main.depth = 1;
  const auto all = Camera::allCameras(world);
  ASSERT_EQ(all.size(), 2u);
  // The list runs from low depth to high: main with depth 1 comes before other with 5, although
  // other was created first.
  EXPECT_EQ(all[0], &main);
}

}  // namespace
}  // namespace fw
