// The game's own rocket, chain and effect templates, loaded from content/ and
// burnt through in an offline room: they climb, burst, and leave nothing behind.
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/fireworks/BeracapPetasanRoket.h"
#include "game/fireworks/FireworksParticleSoundSystem.h"
#include "game/fireworks/HideFireworks.h"
#include "game/fireworks/PetasanRoket.h"
#include "game/fireworks/PetasanRoketPas.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/fireworks/petasanberacap.h"
#include "service/engine/NetworkingService.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr double kFrame = 1.0 / 30;

struct Show {
  std::unique_ptr<World> world;
  std::unique_ptr<LogCapture> logs;

  Show() {
    WorldOptions options;
    options.headless = true;
    world = std::make_unique<World>(options);
    World::Scope scope(*world);
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    world->createObject("Player").setTag("Player");
    SceneObject& ground = world->createObject("Ground");
    ground.transform().setPosition({0, -0.5, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    auto& net = NetworkingService::of(*world);
    net.setOfflineMode(true);
    net.createRoom("");
  }
  std::string errors() const {
    std::string out;
    for (const LogLine& l : logs->lines())
      if (l.level != LogLevel::Info) out += l.text + "\n";
    return out;
  }
};

struct Firework {
  std::string name;
  std::string burst;  // the free-standing effect copy it leaves; empty: none
};

TEST(FireworkTemplates, EveryRocketAndChainClimbsBurstsAndLeavesNothingBehind) {
  const std::vector<Firework> table = {{"RoketMerah", "Eff_FireWorks_01_oneShot(Clone)"},
                                       {"RoketHijau", "Eff_FireWorks_02_oneShot(Clone)"},
                                       {"RoketBiru", "Eff_FireWorks_03_oneShot(Clone)"},
                                       {"RoketUngu", "Eff_FireWorks_04_oneShot(Clone)"},
                                       {"RoketEmas", "Eff_FireWorks_05_oneShot(Clone)"},
                                       {"RoketPerak", "Eff_FireWorks_09_oneShot(Clone)"},
                                       {"RoketPelangi", "Eff_FireWorks_14_oneShot(Clone)"},
                                       {"RoketGanda", "Eff_FireWorks_15_oneShot(Clone)"},
                                       {"RoketBomBanyak", "roketbombanyakVariant(Clone)"},
                                       {"RoketBeracap", "Eff_FireWorks_14_oneShot(Clone)"},
                                       {"RoketPasKembang", ""},
                                       {"PetasanRenteng", ""}};
  for (const Firework& f : table) {
    SCOPED_TRACE(f.name);
    Show show;
    World& w = *show.world;
    World::Scope scope(w);
    // Rockets stand pointing at the sky; the chain lies on the ground.
    const Quat up = f.name == "PetasanRenteng" ? identityRotation() : lookRotation({0, 1, 0}, {0, 0, 1});
    SceneObject* fw = f.name == "RoketBeracap" ? &w.instantiate(f.name, Vec3(0, 0.5, 0), up)
                                               : NetworkingService::of(w).instantiate(f.name, {0, 0.5, 0}, up);
    ASSERT_NE(fw, nullptr);
    const std::string clone = f.name + "(Clone)";
    w.step(kFrame);
    SceneObject& flame = w.createObject("Flame");
    flame.setTag("tebakanbakar");
    for (Component* c : {static_cast<Component*>(fw->getComponent<PetasanRoket>()),
                         static_cast<Component*>(fw->getComponent<PetasanRoketPas>()),
                         static_cast<Component*>(fw->getComponent<BeracapPetasanRoket>()),
                         static_cast<Component*>(fw->getComponent<petasanberacap>())})
      if (c) c->onParticleHit(flame);
    bool burstSeen = false, soundOnBurst = false;
    float highest = 0;
    for (int i = 0; i < int(16 / kFrame); ++i) {
      w.step(kFrame);
      if (SceneObject* r = w.findByName(clone)) highest = std::max(highest, r->transform().position().y);
      if (!f.burst.empty()) {
        if (SceneObject* b = w.findByName(f.burst)) {
          burstSeen = true;
          soundOnBurst = b->getComponent<FireworksParticleSoundSystem>() != nullptr;
        }
      }
    }
    if (f.name == "PetasanRenteng") {
      EXPECT_LT(highest, 3.0f);  // it jumps, it does not fly
    } else {
      EXPECT_GT(highest, 8.0f);
    }
    EXPECT_EQ(w.findByName(clone), nullptr);
    if (!f.burst.empty()) {
      EXPECT_TRUE(burstSeen);
      EXPECT_TRUE(soundOnBurst);
      EXPECT_EQ(w.findByName(f.burst), nullptr) << "the effect removes itself";
    }
    EXPECT_EQ(show.errors(), "");
  }
}

TEST(FireworkTemplates, StashAndCallingEffectsRemoveThemselves) {
  for (const char* name : {"EfekPetasanHilang", "EfekPanggil"}) {
    SCOPED_TRACE(name);
    Show show;
    World::Scope scope(*show.world);
    // The vanish is local to each peer; the calling effect is networked.
    SceneObject* made = std::string(name) == "EfekPanggil"
                            ? NetworkingService::of(*show.world).instantiate(name, {0, 1, 0}, identityRotation())
                            : &show.world->instantiate(name, Vec3(0, 1, 0), identityRotation());
    ASSERT_NE(made, nullptr);
    for (int i = 0; i < int(4 / kFrame); ++i) show.world->step(kFrame);
    EXPECT_EQ(show.world->findByName(std::string(name) + "(Clone)"), nullptr);
    EXPECT_EQ(show.errors(), "");
  }
}

TEST(FireworkTemplates, ItemsHandOutTheirRockets) {
  const std::vector<std::pair<std::string, std::string>> items = {{"ItemRoketMerah", "RoketMerah"},
                                                                  {"ItemRoketPelangi", "RoketPelangi"},
                                                                  {"ItemRoketPasKembang", "RoketPasKembang"},
                                                                  {"ItemPetasanRenteng", "PetasanRenteng"}};
  Show show;
  World::Scope scope(*show.world);
  for (const auto& [item, thrown] : items) {
    SCOPED_TRACE(item);
    auto tpl = show.world->content().objectTemplate(item);
    ASSERT_EQ(tpl->roots.size(), 1u);
    ThrowGrenade* t = tpl->roots.front()->getComponent<ThrowGrenade>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->grenade.name(), thrown);
    EXPECT_NE(tpl->roots.front()->getComponent<HideFireworks>(), nullptr);
  }
}

}  // namespace
}  // namespace fw
