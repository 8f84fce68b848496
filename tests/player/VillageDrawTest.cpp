// The village drawn on both kinds of GL context: desktop GL and OpenGL ES
// 3.0 as on phones. The ES frame is a real picture (not one flat colour) and
// shows the same colours where known objects stand. Needs a display
// (xvfb-run works); without one the test is skipped. A photo leaves the HUD
// out and is kept in the data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include <unistd.h>

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/modes/PhotoMode.h"
#include "game/net/OfflinePlay.h"
#include "game/player/Controller.h"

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


// The colour at the middle of a HUD element, in a frame read back (bottom row first).
std::array<int, 3> colourAt(const std::vector<uint8_t>& rgba, int width, int height, const RectTransform& element) {
  const Vec2 c = element.worldRect().center();
  const int x = std::clamp(int(c.x), 0, width - 1), y = std::clamp(int(c.y), 0, height - 1);
  const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

TEST(VillageDraw, APhotoLeavesTheHudOutAndIsKeptInTheDataFolder) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("fw-photo-" + std::to_string(::getpid()));
  fs::remove_all(data);
  World world(WorldOptions{.settings = std::make_shared<SettingsStore>(data),
                           .headless = true,
                           .name = "photo",
                           .launch = {{"render", "offscreen"}, {"resolution", "320x180"}}});
  World::Scope scope(world);
  world.log().setStderrEnabled(false);
  auto& render = world.system<RenderSystem>();
  if (!render.drawsPixels()) GTEST_SKIP() << "no GL here";
  startOfflineRoom(world);
  world.loadScene("SampleScene");
  for (int i = 0; i < 30; ++i) world.step(1.0 / 60);
  PhotoMode* photo = world.findFirst<PhotoMode>();
  ASSERT_NE(photo, nullptr);
  const Camera* eyes = Camera::main();
  ASSERT_NE(eyes, nullptr);
  Transform* icon = photo->transform().find("Fire/Icon");  // photo mode sits on the HUD
  ASSERT_NE(icon, nullptr);
  auto* fireIcon = icon->object().getComponent<RectTransform>();
  ASSERT_NE(fireIcon, nullptr);
  std::vector<uint8_t> withHud;
  int w = 0, h = 0;
  ASSERT_TRUE(render.readPixels(withHud, w, h));
  const auto iconInPlay = colourAt(withHud, w, h, *fireIcon);
  EXPECT_GT(iconInPlay[0] + iconInPlay[1] + iconInPlay[2], 3 * 180) << "the white sun of \"Fire\"";

  photo->Toggle();
  for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
  EXPECT_NE(Camera::main(), eyes) << "a free camera has the view";
  EXPECT_FALSE(Controller::Instance()->enabled()) << "the player stands still";
  photo->Toggle();
  world.step(1.0 / 60);  // the picture is this frame
  std::vector<uint8_t> picture;
  ASSERT_TRUE(render.readPixels(picture, w, h));
  const auto iconInPhoto = colourAt(picture, w, h, *fireIcon);
  EXPECT_LT(iconInPhoto[0] + iconInPhoto[1] + iconInPhoto[2], 3 * 150) << "nothing drawn over the view";
  ASSERT_FALSE(photo->lastPicture().empty());
  EXPECT_EQ(fs::path(photo->lastPicture()).parent_path(), data / "photos");
  EXPECT_TRUE(fs::exists(photo->lastPicture()));
  EXPECT_GT(fs::file_size(photo->lastPicture()), 1000u);

  world.step(1.0 / 60);
  world.step(1.0 / 60);
  EXPECT_EQ(Camera::main(), eyes) << "the view is back with the player";
  EXPECT_TRUE(Controller::Instance()->enabled());
  EXPECT_TRUE(render.overlayShown());
  fs::remove_all(data);
}

}  // namespace
}  // namespace fw
