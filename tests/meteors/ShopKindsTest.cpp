// The shop's strip as the game ships it: 27 buttons, each with its countdown
// and an item to hand out; every item's firework burns through in an offline
// room without a warning, and at least 20 of them look different when they
// burn (they leave different effects behind).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/meteors/DelayToko.h"
#include "game/meteors/ShopItem.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"
#include "tests/fireworks_stages/OfflineShow.h"

namespace fw {
namespace {

constexpr double kFrame = 1.0 / 30;

struct ShopButton {
  std::string slot;
  std::string item;
};

// The strip's buttons, read from the panel template.
std::vector<ShopButton> stripButtons(World& world) {
  auto panels = world.content().objectTemplate("GamePanels");
  const SceneObject& root = *panels->roots.front();
  const Transform* strip = root.transform().find("Shop/Strip");
  std::vector<ShopButton> out;
  if (!strip) return out;
  for (int i = 0; i < strip->childCount(); ++i) {
    const SceneObject& slot = strip->child(i).object();
    const Transform* tombol = slot.transform().find("Tombol");
    const ShopItem* shop = tombol ? tombol->object().getComponent<ShopItem>() : nullptr;
    const DelayToko* toko = tombol ? tombol->object().getComponent<DelayToko>() : nullptr;
    EXPECT_NE(tombol ? tombol->object().getComponent<Button>() : nullptr, nullptr) << slot.name();
    EXPECT_TRUE(toko && toko->CountDownTime > 0 && toko->delay > 0 && toko->objectToActivate) << slot.name();
    out.push_back({slot.name(), shop ? shop->item : ""});
  }
  return out;
}

TEST(ShopKinds, TheStripSells27DifferentItemsThatBurnThroughAndMostLookDifferent) {
  Show probe;
  const std::vector<ShopButton> buttons = stripButtons(*probe.world);
  ASSERT_EQ(buttons.size(), 27u);
  std::set<std::string> items, looks;
  for (const ShopButton& b : buttons) {
    SCOPED_TRACE(b.slot + ": " + b.item);
    EXPECT_TRUE(items.insert(b.item).second) << "sold twice";
    Show show;
    World& w = *show.world;
    World::Scope scope(w);
    auto tpl = w.content().objectTemplate(b.item);
    const SceneObject& item = *tpl->roots.front();
    ASSERT_NE(item.getComponent<NetworkingView>(), nullptr) << "a networked item";
    ASSERT_NE(item.getComponent<PickUpController>(), nullptr) << "that can be picked up";
    const ThrowGrenade* thrower = item.getComponent<ThrowGrenade>();
    ASSERT_TRUE(thrower && thrower->grenade);
    const std::string firework = thrower->grenade.name();

    // Made as "Fire" makes it, from the hand, then lit by the lighter's flame.
    SceneObject* fw = NetworkingService::of(w).instantiate(firework, {0, 1.3f, 0}, eulerToRotation({25, 40, 0}));
    ASSERT_NE(fw, nullptr);
    for (int i = 0; i < int(1.5 / kFrame); ++i) w.step(kFrame);
    std::set<std::string> left;
    const int listener = w.trace().addListener([&](const EventTrace::Fields& line) {
      if (line["ev"] == "created" && !line.contains("net") && line.contains("template")) left.insert(line["template"]);
    });
    SceneObject& flame = w.createObject("Flame");
    flame.setTag("tebakanbakar");
    for (const auto& c : fw->components()) c->onParticleHit(flame);
    for (int i = 0; i < int(18 / kFrame); ++i) w.step(kFrame);
    w.trace().removeListener(listener);
    EXPECT_EQ(w.findByName(firework + "(Clone)"), nullptr) << "it burnt through and went";
    for (const std::string& effect : left) EXPECT_EQ(w.findByName(effect + "(Clone)"), nullptr) << effect;
    // Those that burst on themselves leave no effect of their own.
    std::string look = left.empty() ? firework : "";
    for (const std::string& effect : left) look += effect + " ";
    looks.insert(look);
    EXPECT_EQ(show.errors(), "");
  }
  EXPECT_GE(looks.size(), 20u);
}

TEST(ShopKinds, AnItemAppearsInFrontOfTheEyesFacingTheSameWay) {
  const struct {
    Vec3 forward;
    Vec3 at;
    float yaw;
  } cases[] = {{{0, 0, 1}, {0, 1.2f, 1.5f}, 0},
               {{1, -0.6f, 0}, {1.5f, 1.2f, 0}, 90},  // looking down: still on the level
               {{0, -1, 0}, {0, 1.2f, 1.5f}, 0}};     // straight down: straight ahead
  for (const auto& c : cases) {
    const ShopPlacement p = placeInFront({0, 1.6f, 0}, c.forward, 1.5f);
    EXPECT_LT(glm::length(p.position - c.at), 1e-4f);
    EXPECT_LT(glm::length(rotationToEuler(p.rotation) - Vec3(0, c.yaw, 0)), 0.01f);
  }
}

}  // namespace
}  // namespace fw
