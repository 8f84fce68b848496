// What the player holds, as the player sees it: every firecracker item and
// the lighter, in the hands of the game's Player template, stays on screen,
// small and clear of the HUD's "Fire" button at desktop, phone and tablet
// shapes (their bounds projected through the player's camera).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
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

// Each item with the lighter in the other hand, as a player holds them: both
// seen, apart, small, and neither under "Fire".
TEST_P(HeldItemView, EveryHeldItemIsSeenAndLeavesTheFireButtonClear) {
  const auto fire = HudTouchTargets::buttonRect("Fire");
  ASSERT_TRUE(fire.has_value());
  ASSERT_NE(player, nullptr);
  SceneObject& lighter = hold("GasLighter");
  const ScreenRect flame = footprint(camera(), lighter);
  EXPECT_TRUE(flame.intersect(*fire).empty()) << "the lighter covers part of Fire";
  EXPECT_GT(area(flame.intersect(screen())), 0.5f * area(flame)) << "the lighter out of sight";
  for (const std::string& name : holdableTemplates(*world)) {
    if (name == "GasLighter") continue;
    SCOPED_TRACE(name);
    SceneObject& item = hold(name);
    const ScreenRect seen = footprint(camera(), item);
    EXPECT_TRUE(seen.intersect(*fire).empty()) << "covers part of Fire";
    EXPECT_TRUE(seen.intersect(flame).empty()) << "hides the lighter";
    EXPECT_GT(area(seen.intersect(screen())), 0.5f * area(seen)) << "mostly out of sight";
    // A rocket bundle, the tallest, stays within an eighth of a 16:9 view's
    // area and a little more on a squarer one (the hand held it over a
    // quarter of the view once).
    EXPECT_LT(area(seen), 0.08f * area(screen()));
    world->destroy(item);
    frames(1);
  }
}

// Out of the hand an item has its own size again, whatever the hand drew.
TEST_P(HeldItemView, ADroppedItemHasItsOwnSize) {
  for (const char* name : {"ItemPetasan", "GasLighter"}) {
    SCOPED_TRACE(name);
    SceneObject& item = hold(name);
    ASSERT_LT(item.transform().lossyScale().x, 0.99f) << "the hand draws it smaller";
    if (auto* c = item.getComponent<PickUpController>()) c->Drop();
    if (auto* c = item.getComponent<PickUpControllerGas>()) c->Drop();
    frames(1);
    EXPECT_EQ(item.transform().parent(), nullptr);
    const Vec3 scale = item.transform().lossyScale();
    EXPECT_NEAR(scale.x, 1, 1e-5f);
    EXPECT_NEAR(scale.y, 1, 1e-5f);
    EXPECT_NEAR(scale.z, 1, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HeldItemView,
                         testing::Values(Vec2(1280, 720), Vec2(2400, 1080), Vec2(2960, 1440), Vec2(1024, 768)),
                         [](const testing::TestParamInfo<Vec2>& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
}  // namespace fw
