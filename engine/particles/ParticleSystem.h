/*
 * The world's particle service: it simulates every emitter of the world in
 * the frame's simulate phase (after the timed routines, before onLateFrame),
 * carries out sub-emitter events, raises onParticleHit on the components of
 * colliders that particles hit, and performs emitters' stop actions.
 *
 *   auto& particles = world.system<ParticleSystem>();
 *   particles.setCollisionWorld(std::make_unique<MyColliders>());  // tests, tools
 *   for (const ParticleEmitter* e : particles.emitters()) draw(e->particles());
 *
 * Colliders come from the physics layer when it is linked in (it registers a
 * default collision world); without one, collision modules do nothing.
 * A frame allocates nothing once the emitters have reached their sizes.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/particles/ParticleCollisionWorld.h"
#include "engine/particles/ParticleEmitter.h"

namespace fw {

class World;
class SceneObject;

class ParticleSystem : public WorldSystem {
 public:
  explicit ParticleSystem(World& world);
  ~ParticleSystem() override;

  int order() const override { return 0; }
  void simulate(World& world, double dt) override;
  void draw(World& world) override;

  // --- Colliders ---
  void setCollisionWorld(std::unique_ptr<ParticleCollisionWorld> colliders);
  // The one in use; made from the default factory on first need.
  ParticleCollisionWorld* collisionWorld();
  using CollisionWorldFactory = std::function<std::unique_ptr<ParticleCollisionWorld>(World&)>;
  static void setDefaultCollisionWorld(CollisionWorldFactory factory);

  // --- Drawing: the renderer's bridge submits each frame's particles ---
  using DrawHook = std::function<void(World&, const ParticleSystem&)>;
  static void setDrawHook(DrawHook hook);

  // --- Budget: the share (0.05..1) of each emitter's maxParticles it may
  // have alive; a change drops the particles of emitters it shrinks or grows.
  void setBudgetShare(float share);
  float budgetShare() const { return budgetShare_; }

  // --- Reading ---
  // Live emitters of the world in creation order (including inactive ones).
  std::vector<const ParticleEmitter*> emitters() const;
  struct FrameStats {
    size_t particles = 0;       // alive after the frame
    size_t collisionTests = 0;  // segment casts made
    size_t hits = 0;            // particle-hit events raised
  };
  const FrameStats& lastFrame() const { return stats_; }

 private:
  friend class ParticleEmitter;
  struct SubEmission {
    ParticleEmitter* target;
    Vec3 origin;
    Vec3 velocity;
    int count;
    int depth;
    Color tint;
  };
  struct Hit {
    Ref<SceneObject> collider;
    Ref<SceneObject> emitterObject;
  };

  void add(ParticleEmitter& emitter);
  // `parentColor`: the parent particle's colour, for a sub-emitter that inherits it.
  void queueSubEmission(const SubEmitter& sub, Vec3 origin, Vec3 parentVelocity, int count, int depth,
                        const Color& parentColor);
  void queueHit(SceneObject& collider, SceneObject& emitterObject);
  void runSubEmissions();
  void raiseHits(World& world);
  void compact();
  bool countsCollisionTest() { return ++stats_.collisionTests, true; }

  World& world_;
  std::vector<Ref<ParticleEmitter>> emitters_;
  std::vector<ParticleEmitter*> active_;  // this frame's
  std::vector<SubEmission> subEmissions_;
  std::vector<Hit> hits_;
  std::vector<Ref<ParticleEmitter>> finished_;
  std::unique_ptr<ParticleCollisionWorld> colliders_;
  bool triedDefaultColliders_ = false;
  FrameStats stats_;
  float budgetShare_ = 1;
};

}  // namespace fw
