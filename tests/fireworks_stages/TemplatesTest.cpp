// The game's own rocket, chain and effect templates, loaded from content/ and
// burnt through in an offline room: rockets set down from the hand stand on
// their fins and climb to burst high up; everything leaves nothing behind.
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/fireworks/BeracapPetasanRoket.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/PointLight.h"
#include "engine/render/PointLightFade.h"
#include "game/fireworks/FireworksParticleSoundSystem.h"
#include "game/fireworks/FusedFirework.h"
#include "game/fireworks/FuseSparks.h"
#include "game/fireworks/HideFireworks.h"
#include "game/fireworks/PetasanRoket.h"
#include "game/fireworks/PetasanRoketPas.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/fireworks/ThrowOffline.h"
#include "game/fireworks/petasanberacap.h"
#include "service/engine/NetworkingService.h"
#include "tests/fireworks_stages/OfflineShow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>

namespace fw {
namespace {

// Every wait is counted in these steps, so 1 s is 30 frames, 4 s is 120 and 16 s is 480.
constexpr double kFrame = 1.0 / 30;

struct Firework {
  std::string name;
  std::string burst;  // the free-standing effect copy it leaves; empty: none
};

// What the trace tells of one firework: where its burst was (the `created`
// line of the effect copy) and whether its whistle played.
struct FlightTrace {
  World& world;
  std::string effect;
  std::optional<Vec3> burst;
  bool whistled = false;
  int booms = 0;  // a burst's boom rides a few carriers, not every star
  int listener = 0;
  FlightTrace(World& w, std::string name) : world(w), effect(std::move(name)) {
    listener = w.trace().addListener([this](const EventTrace::Fields& line) {
      if (line["ev"] == "created" && !line.contains("net") && line["name"] == effect && !burst) {
        const auto& p = line["position"];
        burst = Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
      }
      if (line["ev"] == "sound" && line["clip"] == "sounds/rocket_whistle.ogg") whistled = true;
      if (line["ev"] == "sound" &&
          (line["clip"] == "sounds/rocket_burst.ogg" || line["clip"] == "sounds/sparkle_burst.ogg"))
        ++booms;
    });
  }
  ~FlightTrace() { world.trace().removeListener(listener); }
};

// The forward axis is the rocket's nose here. The dot product is the cosine of the tilt, and cos
// 2° is about 0.9994, so a tilt of 2° or more fails.
bool upright(const SceneObject& o) { return glm::dot(o.transform().forward(), Vec3(0, 1, 0)) > std::cos(2 * kDeg2Rad); }

TEST(FireworkTemplates, EveryRocketStandsClimbsBurstsHighAndLeavesNothingBehind) {
  const std::vector<Firework> table = {{"RoketMerah", "Eff_FireWorks_01_oneShot(Clone)"},
                                       {"RoketHijau", "Eff_FireWorks_02_oneShot(Clone)"},
                                       {"RoketBiru", "Eff_FireWorks_03_oneShot(Clone)"},
                                       {"RoketUngu", "Eff_FireWorks_04_oneShot(Clone)"},
                                       {"RoketEmas", "Eff_FireWorks_05_oneShot(Clone)"},
                                       {"RoketPerak", "Eff_FireWorks_09_oneShot(Clone)"},
                                       {"RoketPelangi", "Eff_FireWorks_14_oneShot(Clone)"},
                                       {"RoketGanda", "Eff_FireWorks_15_oneShot(Clone)"},
                                       {"RoketBomBanyak", "roketbombanyakVariant(Clone)"},
                                       {"RoketBeracap", "Eff_Beracap(Clone)"},
                                       {"RoketPasKembang", ""},
                                       {"PetasanRenteng", ""}};
  for (const Firework& f : table) {
    SCOPED_TRACE(f.name);
    Show show;
    World& w = *show.world;
    World::Scope scope(w);
    const bool chain = f.name == "PetasanRenteng";
    // Made as "Fire" makes it: at the hand, pointing where the player looks
    // (level and a little down); the chain is made lying on the ground.
    const Vec3 hand = chain ? Vec3(0, 0.5f, 0) : Vec3(0, 1.3f, 0);
    const Quat aim = chain ? identityRotation() : eulerToRotation({25, 40, 0});
    SceneObject* fw = f.name == "RoketBeracap" ? &w.instantiate(f.name, hand, aim)
                                               : NetworkingService::of(w).instantiate(f.name, hand, aim);
    ASSERT_NE(fw, nullptr);
    const std::string clone = f.name + "(Clone)";
    if (!chain) {
      // Set down standing on its fins on the ground below the hand.
      EXPECT_TRUE(upright(*fw));
      EXPECT_NEAR(fw->transform().position().y, 0.35f, 0.02f);
    }
    for (int i = 0; i < int(1 / kFrame); ++i) w.step(kFrame);
    const Vec3 stand = fw->transform().position();
    if (!chain) {
      EXPECT_TRUE(upright(*fw)) << "it stays up";
    }
    SceneObject& flame = w.createObject("Flame");
    flame.setTag("tebakanbakar");
    for (Component* c : {static_cast<Component*>(fw->getComponent<PetasanRoket>()),
                         static_cast<Component*>(fw->getComponent<PetasanRoketPas>()),
                         static_cast<Component*>(fw->getComponent<BeracapPetasanRoket>()),
                         static_cast<Component*>(fw->getComponent<petasanberacap>())})
      if (c) c->onParticleHit(flame);
    FlightTrace trace(w, f.burst);
    Transform* bloom = f.name == "RoketPasKembang" ? fw->transform().find("Kembang") : nullptr;
    Transform* trail = fw->transform().find("Asap");
    bool burstSeen = false, soundOnBurst = false, trailWhileClimbing = false;
    float highest = 0;
    for (int i = 0; i < int(16 / kFrame); ++i) {
      w.step(kFrame);
      SceneObject* r = w.findByName(clone);
      if (r) {
        const float y = r->transform().position().y;
        if (y > stand.y + 5 && y > highest && trail) trailWhileClimbing |= trail->object().activeInHierarchy();
        highest = std::max(highest, y);
        // The rocket that blooms on itself bursts where it is.
        if (bloom && bloom->object().activeSelf() && !trace.burst) trace.burst = r->transform().position();
      }
      if (!f.burst.empty()) {
        if (SceneObject* b = w.findByName(f.burst)) {
          burstSeen = true;
          soundOnBurst = b->getComponent<FireworksParticleSoundSystem>() != nullptr;
        }
      }
    }
    if (chain) {
      EXPECT_LT(highest, 3.0f);  // it jumps, it does not fly
    } else {
      ASSERT_TRUE(trace.burst.has_value()) << "no burst";
      EXPECT_GE(trace.burst->y - stand.y, 25.0f);
      EXPECT_LE(trace.burst->y - stand.y, 60.0f);
      EXPECT_LT(glm::length(Vec2(trace.burst->x - stand.x, trace.burst->z - stand.z)), 3.0f) << "straight up";
      EXPECT_TRUE(trailWhileClimbing);
      EXPECT_TRUE(trace.whistled);
      EXPECT_GE(trace.booms, 1);
      EXPECT_LE(trace.booms, 16) << "one boom a star swamps the mixer";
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
    // The effect may be gone after these 120 frames, so the check goes by clone name and leaves
    // made alone.
    for (int i = 0; i < int(4 / kFrame); ++i) show.world->step(kFrame);
    EXPECT_EQ(show.world->findByName(std::string(name) + "(Clone)"), nullptr);
    EXPECT_EQ(show.errors(), "");
  }
}

TEST(FireworkTemplates, EveryFuseBurnsTheSharedSparksFromIgnitionUntilItIsSpent) {
  // A firecracker (its fuse burns until it bangs), a rocket (until it
  // launches) and the chain (until it jumps).
  const struct {
    std::string name;
    double burns;  // seconds from ignition to the end of the fuse
  } cases[] = {{"petasandefaultVariant", 2.5}, {"RoketMerah", 1.5}, {"PetasanRenteng", 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show show;
    World& w = *show.world;
    World::Scope scope(w);
    SceneObject* fw = NetworkingService::of(w).instantiate(c.name, Vec3(0, 0.5f, 0), identityRotation());
    ASSERT_NE(fw, nullptr);
    for (int i = 0; i < 10; ++i) w.step(kFrame);
    FusedFirework* firework = fw->getComponent<FusedFirework>();
    ASSERT_NE(firework, nullptr);
    ASSERT_TRUE(firework->sumbumenyala);
    const FuseSparks* fuse = firework->sumbumenyala->getComponent<FuseSparks>();
    ASSERT_NE(fuse, nullptr) << "the fuse object burns the shared effect";
    EXPECT_EQ(fuse->sparks(), nullptr) << "nothing burns before it is lit";
    SceneObject& flame = w.createObject("Flame");
    flame.setTag("tebakanbakar");
    firework->onParticleHit(flame);
    for (int i = 0; i < 10; ++i) w.step(kFrame);
    ASSERT_NE(fuse->sparks(), nullptr);
    EXPECT_EQ(fuse->sparks()->name(), "SumbuPercikan(Clone)");
    EXPECT_EQ(fuse->sparks()->transform().parent(), &firework->sumbumenyala->transform());
    const ParticleEmitter* sparks = fuse->sparks()->getComponent<ParticleEmitter>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_GT(sparks->count(), 0) << "it sparks";
    for (int i = 0; i < int(c.burns / kFrame) + 5; ++i) w.step(kFrame);
    EXPECT_EQ(w.findByName("SumbuPercikan(Clone)"), nullptr) << "the sparks go out with the fuse";
    EXPECT_EQ(show.errors(), "");
  }
}

// What a burst template is made of, as the tests below read it.
struct BurstParts {
  const SceneObject* root = nullptr;
  const ParticleEmitter* stars = nullptr;  // "Bintang", or the root's own for the bombs
  std::vector<const ParticleEmitter*> all;
  const ParticleEmitter* child(const std::string& path) const {
    const Transform* t = root->transform().find(path);
    return t ? t->object().getComponent<ParticleEmitter>() : nullptr;
  }
};

BurstParts partsOf(const SceneObject& root) {
  BurstParts b;
  b.root = &root;
  std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
    for (const ParticleEmitter* e : o.getComponents<ParticleEmitter>()) b.all.push_back(e);
    for (const Transform* c : o.transform().children()) walk(c->object());
  };
  walk(root);
  const Transform* stars = root.transform().find("Bintang");
  b.stars = stars ? stars->object().getComponent<ParticleEmitter>() : root.getComponent<ParticleEmitter>();
  return b;
}

const SubEmitter* subOf(const ParticleEmitter& e, SubEmitterEvent event) {
  for (const SubEmitter& s : e.subEmitters)
    if (s.event == event) return &s;
  return nullptr;
}

// Alpha keys that go down and up again at least `times` times: a blinking star.
bool blinks(const Gradient& g, int times) {
  int ups = 0;
  const auto& a = g.alphaKeys();
  for (size_t i = 1; i < a.size(); ++i) ups += a[i].alpha > a[i - 1].alpha + 0.5f;
  return ups >= times;
}

// Colour keys of clearly different hues.
int hues(const Gradient& g) {
  std::vector<Color> seen;
  for (const GradientColorKey& k : g.colorKeys()) {
    bool fresh = true;
    for (const Color& c : seen)
      fresh &= std::abs(c.r - k.color.r) + std::abs(c.g - k.color.g) + std::abs(c.b - k.color.b) > 0.6f;
    if (fresh) seen.push_back(k.color);
  }
  return int(seen.size());
}

TEST(FireworkTemplates, EachRocketKindBurstsInALookOfItsOwn) {
  using Check = std::function<bool(const BurstParts&)>;
  const struct {
    std::string rocket;
    std::string look;
    Check check;
  } kinds[] = {
      {"RoketMerah", "a peony: stars without tails that end in glitter",
       [](const BurstParts& b) {
         return !subOf(*b.stars, SubEmitterEvent::Birth) && subOf(*b.stars, SubEmitterEvent::Death) &&
                b.stars->bursts.at(0).count.min >= 80;
       }},
      {"RoketBiru", "a chrysanthemum: many stars, each with a tail",
       [](const BurstParts& b) {
         return subOf(*b.stars, SubEmitterEvent::Birth) && b.stars->bursts.at(0).count.min >= 80;
       }},
      {"RoketHijau", "a willow: long-lived heavy stars that droop, with long streamers",
       [](const BurstParts& b) {
         const SubEmitter* tail = subOf(*b.stars, SubEmitterEvent::Birth);
         return b.stars->gravityModifier >= 0.8f && b.stars->startLifetime.min >= 2.5f && tail &&
                tail->emitter->startLifetime.min >= 1.0f;
       }},
      {"RoketUngu", "a ring", [](const BurstParts& b) { return b.stars->shape.type == EmitterShapeType::Ring; }},
      {"RoketEmas", "a palm: a few big comets with thick tails",
       [](const BurstParts& b) {
         return b.stars->bursts.at(0).count.max <= 12 && subOf(*b.stars, SubEmitterEvent::Birth) &&
                b.stars->startSize.min >= 1.0f;
       }},
      {"RoketPerak", "a strobe: flakes that blink",
       [](const BurstParts& b) { return blinks(b.stars->colorOverLifetime, 5); }},
      {"RoketPelangi", "a crossette: stars of many colours that split in four of their own colour",
       [](const BurstParts& b) {
         const SubEmitter* split = subOf(*b.stars, SubEmitterEvent::Death);
         return split && split->count.min == 4 && split->inheritColor && b.stars->startColor.oneOf.size() >= 4;
       }},
      {"RoketBeracap", "stars that change colour as they burn",
       [](const BurstParts& b) { return hues(b.stars->colorOverLifetime) >= 3; }},
      {"RoketGanda", "a double shell: a second ball of stars a moment later",
       [](const BurstParts& b) {
         const ParticleEmitter* inner = b.child("Dalam");
         return inner && inner->startDelay.min > 0 && !inner->bursts.empty();
       }},
      {"RoketBomBanyak", "bombs: each of a dozen ends in a bang of its own",
       [](const BurstParts& b) {
         const SubEmitter* blast = subOf(*b.stars, SubEmitterEvent::Death);
         return b.stars == b.root->getComponent<ParticleEmitter>() && blast && blast->count.min >= 16 &&
                b.stars->bursts.at(0).count.max <= 16;
       }},
      {"RoketKrisan", "a big chrysanthemum with crackling tails, ringed with glitter",
       [](const BurstParts& b) {
         const SubEmitter* tail = subOf(*b.stars, SubEmitterEvent::Birth);
         const ParticleEmitter* ring = b.child("Cincin");
         return tail && blinks(tail->emitter->colorOverLifetime, 2) && ring &&
                ring->shape.type == EmitterShapeType::Ring;
       }},
      {"RoketRaksasa", "a big willow whose stars hang long and drip",
       [](const BurstParts& b) {
         return b.stars->startLifetime.min >= 3.4f && b.stars->gravityModifier >= 0.6f &&
                subOf(*b.stars, SubEmitterEvent::Death);
       }},
  };
  Show show;
  World& w = *show.world;
  World::Scope scope(w);
  std::set<std::string> bursts;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.rocket + ": " + k.look);
    auto rocket = w.content().objectTemplate(k.rocket);
    const SceneObject& r = *rocket->roots.front();
    const TemplateRef* vfx = nullptr;
    if (const auto* p = r.getComponent<PetasanRoket>()) vfx = &p->explosionVFX;
    if (const auto* p = r.getComponent<BeracapPetasanRoket>()) vfx = &p->explosionVFX;
    ASSERT_TRUE(vfx && *vfx);
    EXPECT_TRUE(bursts.insert(vfx->name()).second) << "another kind bursts the same way: " << vfx->name();
    const BurstParts b = partsOf(*vfx->get()->roots.front());
    ASSERT_NE(b.stars, nullptr);
    EXPECT_TRUE(k.check(b)) << vfx->name();
    // Every shell: a glow at the burst that fades, and smoke that the glow lights.
    const Transform* glow = b.root->transform().find("Cahaya");
    ASSERT_NE(glow, nullptr);
    const PointLight* light = glow->object().getComponent<PointLight>();
    ASSERT_NE(light, nullptr);
    EXPECT_GE(light->range, 60.0f) << "reaches the ground below";
    EXPECT_NE(glow->object().getComponent<PointLightFade>(), nullptr);
    bool litSmoke = false;
    for (const ParticleEmitter* e : b.all) litSmoke |= e->blend == ParticleBlending::Alpha && e->lit;
    EXPECT_TRUE(litSmoke);
  }
}

TEST(FireworkTemplates, ItemsHandOutTheirRockets) {
  const std::vector<std::pair<std::string, std::string>> items = {{"ItemRoketMerah", "RoketMerah"},
                                                                  {"ItemRoketPelangi", "RoketPelangi"},
                                                                  {"ItemRoketPasKembang", "RoketPasKembang"},
                                                                  {"ItemPetasanRenteng", "PetasanRenteng"},
                                                                  {"ItemRoketBeracap", "RoketBeracap"}};
  Show show;
  World::Scope scope(*show.world);
  for (const auto& [item, thrown] : items) {
    SCOPED_TRACE(item);
    auto tpl = show.world->content().objectTemplate(item);
    ASSERT_EQ(tpl->roots.size(), 1u);
    ThrowGrenade* t = tpl->roots.front()->getComponent<ThrowGrenade>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->grenade.name(), thrown);
    // The rocket without a networking view is set down as a local copy.
    EXPECT_EQ(dynamic_cast<ThrowOffline*>(t) != nullptr, thrown == "RoketBeracap");
    EXPECT_NE(tpl->roots.front()->getComponent<HideFireworks>(), nullptr);
  }
}

}  // namespace
}  // namespace fw
