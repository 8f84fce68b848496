// What the player holds, as the player sees it: every firecracker item and
// the lighter, in the hand of the game's Player template, stays on screen and
// clear of the HUD's "Fire" button at desktop, phone and tablet shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "game/input/HudTouchTargets.h"
#include "game/player/PlayerRig.h"
#include "service/engine/NetworkingService.h"

namespace fw {
namespace {

// Every item a player can hold: the firecracker items and the lighter.
std::vector<std::string> holdableTemplates(World& world) {
  std::vector<std::string> names{"GasLighter"};
  for (const auto& entry : std::filesystem::directory_iterator(world.content().root() / "templates")) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("Item") && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin() + 1, names.end());
  return names;
}

// The rectangle on screen (pixels, bottom-left origin) that the object's
// meshes cover, from the corners of their bounds.
ScreenRect footprint(const Camera& cam, const SceneObject& object) {
  ScreenRect r{Vec2(1e9f), Vec2(-1e9f)};
  std::vector<const SceneObject*> todo{&object};
  while (!todo.empty()) {
    const SceneObject* o = todo.back();
    todo.pop_back();
    for (Transform* child : o->transform().children()) todo.push_back(&child->object());
    const auto* mesh = o->getComponent<MeshRenderer>();
    if (!o->activeInHierarchy() || !mesh || !mesh->enabled() || !mesh->mesh) continue;
    const Vec3 lo = mesh->mesh->boundsMin(), hi = mesh->mesh->boundsMax();
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
      const Vec3 s = cam.worldToScreenPoint(o->transform().transformPoint(local));
      r.min = glm::min(r.min, Vec2(s));
      r.max = glm::max(r.max, Vec2(s));
    }
  }
  return r;
}

float area(const ScreenRect& r) { return r.empty() ? 0 : r.size().x * r.size().y; }

class HeldItemView : public ::testing::TestWithParam<Vec2> {
 protected:
  HeldItemView() : world(std::make_unique<World>(WorldOptions{.headless = true, .name = "view"})), scope(*world) {
    world->log().setStderrEnabled(false);
    const Vec2 screen = GetParam();
    world->system<RenderSystem>().setScreenSize(int(screen.x), int(screen.y));
    world->system<UiSystem>().setScreenSize(screen);
    world->system<InputSystem>().setScreenSize(screen);
    net().setOfflineMode(true);
    net().createRoom("local");
    world->instantiate("GameHud");
    player = net().instantiate("Player", Vec3(0, 0.9f, 0), Quat(1, 0, 0, 0));
    frames(3);
  }

  NetworkingService& net() { return NetworkingService::of(*world); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0 / 60);
  }
  Camera& camera() { return *player->transform().find("Head/Main Camera")->object().getComponent<Camera>(); }
  ScreenRect screen() const { return {Vec2(0), GetParam()}; }

  // The item made and taken into the hand, as its pick-up does it.
  SceneObject& hold(const std::string& name) {
    SceneObject* item = net().instantiate(name, Vec3(0.5f, 0.2f, 1), Quat(1, 0, 0, 0));
    EXPECT_NE(item, nullptr) << name;
    PlayerRig::wireItems(*world);
    frames(1);
    if (auto* c = item->getComponent<PickUpController>()) c->PickUp();
    if (auto* c = item->getComponent<PickUpControllerGas>()) c->PickUp();
    frames(2);
    return *item;
  }

  std::unique_ptr<World> world;
  World::Scope scope;
  SceneObject* player = nullptr;
};

TEST_P(HeldItemView, EveryHeldItemIsSeenAndLeavesTheFireButtonClear) {
  const auto fire = HudTouchTargets::buttonRect("Fire");
  ASSERT_TRUE(fire.has_value());
  ASSERT_NE(player, nullptr);
  for (const std::string& name : holdableTemplates(*world)) {
    SCOPED_TRACE(name);
    SceneObject& item = hold(name);
    const ScreenRect seen = footprint(camera(), item);
    std::printf("%-22s %5.0f %5.0f  %5.0f %5.0f   share %.3f\n", name.c_str(), seen.min.x, seen.min.y, seen.max.x, seen.max.y, area(seen)/area(screen()));
    EXPECT_TRUE(seen.intersect(*fire).empty()) << "covers part of Fire";
    // Mostly on screen, and small.
    EXPECT_GT(area(seen.intersect(screen())), 0.5f * area(seen));
    EXPECT_LT(area(seen), 0.03f * area(screen()));
    world->destroy(item);
    frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HeldItemView,
                         testing::Values(Vec2(1280, 720), Vec2(2400, 1080), Vec2(1024, 768)),
                         [](const testing::TestParamInfo<Vec2>& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
}  // namespace fw
