/*
 * An animation state machine as designers write it: parameters with their
 * defaults, and layers of states joined by transitions. Each state has a
 * length in seconds, a speed (optionally times a float parameter), whether
 * it loops, keyed offsets of child transforms (a weapon's recoil, a body's
 * bob), and timed events. Loaded once per file from content (usually
 * content/animations/NAME.json) and shared by every Animator using it.
 *
 *   {"parameters": [{"name": "speed", "type": "Float", "default": 0},
 *                   {"name": "grounded", "type": "Bool", "default": true},
 *                   {"name": "ammo", "type": "Int", "default": 3},
 *                   {"name": "fire", "type": "Trigger"}],
 *    "layers": [{"name": "Base", "defaultState": "idle",
 *      "states": [
 *        {"name": "idle", "length": 1, "loop": true},
 *        {"name": "fire", "length": 0.25, "speedParameter": "fireSpeed",
 *         "tracks": [{"target": "Model", "position": [[0, [0, 0, 0]], [0.05, [0, 0, -0.08]], [0.25, [0, 0, 0]]],
 *                     "rotation": [[0, [0, 0, 0]], [0.05, [-6, 0, 0]], [0.25, [0, 0, 0]]]}],
 *         "events": [{"time": 0.5, "name": "PlayFootstep"}]}],
 *      "transitions": [
 *        {"from": "idle", "to": "fire", "conditions": [{"parameter": "fire"}]},
 *        {"from": "fire", "to": "idle", "exitTime": 1},
 *        {"from": "Any", "to": "idle", "conditions": [{"parameter": "speed", "less": 0.1}], "duration": 0.2}]}]}
 *
 * Conditions: a trigger or bool alone means "set"; "is": true/false for
 * bools; "greater", "less" for floats and ints; "equals", "notEquals" for
 * ints. Track keys are [seconds into the state, [x, y, z]] (positions in
 * metres, rotations in Euler degrees), offsets from the target's rest
 * placement; targets are paths below the animator's object ("" for itself).
 * Event times are fractions of the state's length.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

namespace fw {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int32_t hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

// Three curves, one per axis, so keyed motion eases between keys.
struct VectorTrack {
  AnimationCurve x, y, z;
  bool empty() const { return x.length() == 0; }
  Vec3 evaluate(float t) const { return {x.evaluate(t), y.evaluate(t), z.evaluate(t)}; }
};

struct TransformTrack {
  std::string target;  // path below the animator's object; "" for itself
  VectorTrack position;
  VectorTrack rotation;  // Euler degrees
};

struct AnimatorEvent {
  float time = 0;  // fraction of the state's length
  std::string name;
};

struct AnimatorState {
  std::string name;
  int32_t hash = 0;          // of the short name
  int32_t fullPathHash = 0;  // of "Layer.state"
  float length = 1;          // seconds at speed 1
  float speed = 1;
  int speedParameter = -1;  // index of a float parameter multiplying speed
  bool loop = false;
  std::vector<TransformTrack> tracks;
  std::vector<AnimatorEvent> events;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 for any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;   // fraction of the source state's length
  float duration = 0;   // seconds of cross-fade
  bool toSelf = false;  // any-state transitions: may restart the state they lead to
};

struct AnimatorLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // in file order; any-state ones first when checked
};

class AnimatorController {
 public:
  // Throws ContentError naming the file, line and reason.
  static std::shared_ptr<const AnimatorController> parse(const std::string& text, const std::string& fileName);
  static std::shared_ptr<const AnimatorController> load(const std::filesystem::path& file);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  // -1 when there is none.
  int parameterIndex(int32_t hash) const;
  int stateIndex(int layer, int32_t hash) const;

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
};

}  // namespace fw
