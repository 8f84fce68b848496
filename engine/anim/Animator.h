/*
 * The animation state machine on a scene object: it plays an
 * AnimatorController, keeps the values of its parameters, moves from state to
 * state by its transitions, drives the keyed offsets of child transforms and
 * raises the states' timed events. The world's AnimatorSystem advances every
 * enabled animator on an active object once a frame, after the timed
 * routines, so parameters set in onFrame take effect that same frame and
 * state reads in the next onFrame see the result.
 *
 *   // content: {"type": "Animator", "controller": "animations/Weapon.json"}
 *   auto* anim = object.getComponentInChildren<Animator>();
 *   anim->setFloat("speed", controller.Speed);
 *   anim->setTrigger("fire");
 *   if (anim->currentState(0).shortNameHash == Animator::stringToHash("fire")) ...
 *   anim->resetToDefaults();                   // when a weapon is put away
 *   anim->addEventListener([](const std::string& name) { ... });   // "PlayFootstep"
 *
 * Events also call a zero-argument method of that name that a component of
 * the same object registered (as a remote call) in its reflection table.
 * Parameters or states that the controller lacks are reported once each as a
 * warning and otherwise ignored.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StringHash.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"

namespace fw {

struct AnimatorStateInfo {
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;  // of "Layer.state"
  float normalizedTime = 0;  // 1 per run through the state; keeps counting while it loops
  float length = 0;          // seconds at speed 1
  float speed = 0;           // the state's speed times its speed parameter
  bool loop = false;
  bool isName(std::string_view name) const { return shortNameHash == stringHash(name); }
};

class Animator : public Component {
 public:
  Asset<AnimatorController> controller;
  float speed = 1;  // the whole machine's playback speed

  static void describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller).field("speed", &Animator::speed);
  }
  // The engine's string hash, as states and parameters are keyed.
  static int32_t stringToHash(std::string_view name) { return stringHash(name); }

  // --- Parameters ---
  void setFloat(std::string_view name, float value) { setFloat(stringHash(name), value); }
  void setFloat(int32_t hash, float value);
  float getFloat(std::string_view name) const { return getFloat(stringHash(name)); }
  float getFloat(int32_t hash) const;
  void setInteger(std::string_view name, int value) { setInteger(stringHash(name), value); }
  void setInteger(int32_t hash, int value);
  int getInteger(std::string_view name) const { return getInteger(stringHash(name)); }
  int getInteger(int32_t hash) const;
  void setBool(std::string_view name, bool value) { setBool(stringHash(name), value); }
  void setBool(int32_t hash, bool value);
  bool getBool(std::string_view name) const { return getBool(stringHash(name)); }
  bool getBool(int32_t hash) const;
  // A trigger stays set until a transition that tests it is taken.
  void setTrigger(std::string_view name) { setTrigger(stringHash(name)); }
  void setTrigger(int32_t hash);
  void resetTrigger(std::string_view name) { resetTrigger(stringHash(name)); }
  void resetTrigger(int32_t hash);

  // --- States ---
  int layerCount() const;
  // During a transition the current state is the one being left.
  AnimatorStateInfo currentState(int layer) const;
  AnimatorStateInfo nextState(int layer) const;
  bool isInTransition(int layer) const;
  // Jumps to a state at once.
  void play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Every parameter back to its default, every layer to its default state
  // at its start, driven transforms back to rest.
  void resetToDefaults();

  // --- Events ---
  using EventListener = std::function<void(const std::string& name)>;
  int addEventListener(EventListener listener);
  void removeEventListener(int id);

  // Advances the machine by dt seconds (the AnimatorSystem calls it).
  void advance(float dt);

  void onCreate() override;

 private:
  struct LayerState {
    int state = 0;
    float time = 0;  // normalized
    int next = -1;
    float nextTime = 0;
    float fade = 0;  // seconds into the transition
    float fadeDuration = 0;
  };
  struct Target {
    Transform* transform = nullptr;
    Vec3 restPosition{0};
    Quat restRotation = identityRotation();
    Vec3 offset{0};
    Quat turn = identityRotation();
  };

  bool bind() const;
  bool bindNow();
  int parameter(int32_t hash, AnimatorParameterType type, const char* what) const;
  void warnOnce(int32_t hash, const std::string& text) const;
  float stateSpeed(const AnimatorState& s) const;
  bool conditionsHold(const AnimatorTransition& t) const;
  void consumeTriggers(const AnimatorTransition& t);
  void stepLayer(size_t index, float dt);
  void raiseEvents(const AnimatorState& s, float from, float to);
  void drive();
  AnimatorStateInfo info(int layer, int state, float time) const;

  std::shared_ptr<const AnimatorController> bound_;
  std::vector<float> values_;
  std::vector<LayerState> layers_;
  std::vector<Target> targets_;
  // Per layer, per state, per track: the index in targets_ (-1: missing).
  std::vector<std::vector<std::vector<int>>> trackTargets_;
  std::vector<const std::string*> pendingEvents_;
  std::vector<std::pair<int, EventListener>> listeners_;
  int nextListener_ = 1;
  mutable std::unordered_set<int32_t> warned_;
};

}  // namespace fw
