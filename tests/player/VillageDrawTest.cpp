// The village drawn on both kinds of GL context: desktop GL and OpenGL ES
// 3.0 as on phones. The ES frame is a real picture (not one flat colour) and
// shows the same colours where known objects stand. Needs a display
// (xvfb-run works); without one the test is skipped.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <set>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/net/OfflinePlay.h"

namespace fw {
namespace {

struct Frame {
  std::string api;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> known;  // the colour where each known object stands
};

// Those in view from where the player starts are compared.
const char* const kKnownObjects[] = {"Fountain", "House0", "House1", "House2", "House3", "House4", "House5", "House6"};

// Loads the village on `gl`, lets it settle and reads the frame back.
Frame drawVillage(const std::string& gl) {
  Frame f;
  World world(WorldOptions{.headless = true,
                           .name = "village-" + gl,
                           .launch = {{"render", "offscreen"}, {"resolution", "320x180"}, {"gl", gl}}});
  World::Scope scope(world);
  world.log().setStderrEnabled(false);
  auto& render = world.system<RenderSystem>();
  if (!render.drawsPixels()) return f;
  f.api = render.graphicsApi();
  startOfflineRoom(world);
  world.loadScene("SampleScene");
  for (int i = 0; i < 30; ++i) world.step(1.0 / 60);
  if (!render.readPixels(f.rgba, f.width, f.height)) return f;
  const Camera* cam = Camera::main();
  for (const char* name : kKnownObjects) {
    SceneObject* o = world.findByName(name);
    if (!o || !cam) {
      f.known.push_back({-1, -1, -1});
      continue;
    }
    const Vec3 at = cam->worldToScreenPoint(o->transform().position());
    const int x = int(at.x), y = int(at.y);
    if (at.z <= 0 || x < 0 || y < 0 || x >= f.width || y >= f.height) {
      f.known.push_back({-2, -2, -2});
      continue;
    }
    const size_t i = (size_t(y) * size_t(f.width) + size_t(x)) * 4;
    f.known.push_back({f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]});
  }
  return f;
}

TEST(VillageDraw, TheEsPathDrawsWhatDesktopGlDraws) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  const Frame desktop = drawVillage("desktop");
  if (desktop.rgba.empty()) GTEST_SKIP() << "desktop GL is not available here";
  const Frame es = drawVillage("es");
  if (es.rgba.empty()) GTEST_SKIP() << "OpenGL ES is not available here";
  EXPECT_EQ(desktop.api.rfind("OpenGL ES", 0), std::string::npos) << desktop.api;
  EXPECT_EQ(es.api.rfind("OpenGL ES", 0), 0u) << es.api;
  ASSERT_EQ(es.width, desktop.width);
  ASSERT_EQ(es.height, desktop.height);

  // A picture: many colours, not a cleared target.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < es.rgba.size(); i += 4) {
    colours.insert(uint32_t(es.rgba[i]) << 16 | uint32_t(es.rgba[i + 1]) << 8 | es.rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 200u);

  int inView = 0;
  for (size_t k = 0; k < std::size(kKnownObjects); ++k) {
    SCOPED_TRACE(kKnownObjects[k]);
    if (desktop.known[k][0] < 0) continue;
    ++inView;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(es.known[k][size_t(c)], desktop.known[k][size_t(c)], 6);
  }
  EXPECT_GE(inView, 3);
  // The frames agree almost everywhere (the stars twinkle, sparks differ).
  size_t close = 0;
  for (size_t i = 0; i < es.rgba.size(); i += 4) {
    bool same = true;
    for (size_t c = 0; c < 3; ++c) same &= std::abs(int(es.rgba[i + c]) - int(desktop.rgba[i + c])) <= 8;
    close += same;
  }
  EXPECT_GT(double(close) / double(es.rgba.size() / 4), 0.97);
}

}  // namespace
}  // namespace fw
