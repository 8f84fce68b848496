/*
 * Reads an animation state machine from JSON and checks it on the way, throwing a ContentError
 * that names the place of the first mistake. Names are turned into indices as they are read, so
 * parameters come before the states and conditions that use them, and a layer's states before its
 * transitions. The Animator uses those indices without checking them again, so a rule loosened
 * here must be matched there. Loading from a path runs the same parse, and the registration at the
 * end offers it to the asset loaders.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/anim/StringHash.h"
#include "engine/core/AssetLoaders.h"
#include "engine/core/Json.h"

namespace fw {

namespace {

// Typed access to one JSON document, with errors that name the place. It holds the document by
// reference, so it must not outlive it.
class Reader {
 public:
  explicit Reader(const JsonDocument& doc) : doc_(doc) {}

  [[noreturn]] void fail(const Json& at, const std::string& why) const {
    throw ContentError(doc_.where(at) + ": " + why);
  }
  // A misspelt optional key is reported here; without this check its default would silently stay
  // in force.
  void onlyKeys(const Json& obj, std::initializer_list<const char*> keys, const std::string& what) const {
    if (!obj.is_object()) fail(obj, what + ": expected an object");
    for (const auto& [key, value] : obj.items()) {
      bool known = false;
      for (const char* k : keys) known |= key == k;
      if (!known) {
        std::string list;
        for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        fail(value, what + ": unknown key \"" + key + "\" (known: " + list + ")");
      }
    }
  }
  std::string string(const Json& obj, const char* key, const std::string& what, bool required = true) const {
    if (!obj.contains(key)) {
      if (required) fail(obj, what + ": \"" + key + "\" is missing");
      return {};
    }
    if (!obj[key].is_string()) fail(obj[key], what + ": \"" + key + "\" must be a string");
    return obj[key].get<std::string>();
  }
  float number(const Json& obj, const char* key, float fallback, const std::string& what) const {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_number()) fail(obj[key], what + ": \"" + key + "\" must be a number");
    return obj[key].get<float>();
  }
  bool boolean(const Json& obj, const char* key, bool fallback, const std::string& what) const {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_boolean()) fail(obj[key], what + ": \"" + key + "\" must be true or false");
    return obj[key].get<bool>();
  }
  const Json& array(const Json& obj, const char* key, const std::string& what) const {
    // Static because a reference is returned: callers loop over it after this function has ended.
    static const Json empty = Json::array();
    if (!obj.contains(key)) return empty;
    if (!obj[key].is_array()) fail(obj[key], what + ": \"" + key + "\" must be an array");
    return obj[key];
  }

  // Splits each key into one curve per axis: [0.5, [0, 1, 0]] adds 0 to x, 1 to y and 0 to z, each
  // at 0.5 s. Two keys at the same time are accepted, a step back in time is not.
  VectorTrack track(const Json& keys, const std::string& what) const {
    if (!keys.is_array() || keys.empty()) fail(keys, what + ": expected keys [[seconds, [x, y, z]], ...]");
    std::vector<Keyframe> axes[3];
    float last = -1e30f;
    for (const Json& k : keys) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_array() || k[1].size() != 3) {
        fail(k, what + ": a key is [seconds, [x, y, z]]");
      }
      const float t = k[0].get<float>();
      if (t < last) fail(k, what + ": keys must be in time order");
      last = t;
      for (int a = 0; a < 3; ++a) {
        if (!k[1][a].is_number()) fail(k, what + ": a key is [seconds, [x, y, z]]");
        axes[a].push_back({t, k[1][a].get<float>(), 0, 0});
      }
    }
    VectorTrack out{AnimationCurve(axes[0]), AnimationCurve(axes[1]), AnimationCurve(axes[2])};
    for (AnimationCurve* c : {&out.x, &out.y, &out.z}) {
      for (int i = 0; i < c->length(); ++i) c->smoothTangents(i);
    }
    return out;
  }

 private:
  const JsonDocument& doc_;
};

}  // namespace

// The result is handed out at the very end, so a throw part way through leaves no half-read
// machine behind.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const std::string& text,
                                                                    const std::string& fileName) {
  const JsonDocument doc = JsonDocument::parse(text, fileName);
  const Reader r(doc);
  const Json& root = doc.root();
  r.onlyKeys(root, {"parameters", "layers"}, "state machine");
  auto out = std::make_shared<AnimatorController>();

  std::set<std::string> names;
  for (const Json& p : r.array(root, "parameters", "state machine")) {
    r.onlyKeys(p, {"name", "type", "default"}, "parameter");
    AnimatorParameter param;
    param.name = r.string(p, "name", "parameter");
    const std::string what = "parameter \"" + param.name + "\"";
    // Lookups stop at the first matching hash, so a second parameter of the same name could not be
    // reached.
    if (!names.insert(param.name).second) r.fail(p, what + " is declared twice");
    param.hash = stringHash(param.name);
    const std::string type = r.string(p, "type", what);
    if (type == "Float") {
      param.type = AnimatorParameterType::Float;
      param.defaultValue = r.number(p, "default", 0, what);
    } else if (type == "Int") {
      param.type = AnimatorParameterType::Int;
      param.defaultValue = r.number(p, "default", 0, what);
      // The round trip through int drops a fraction: 2.5 comes back as 2 and is refused, 3 passes.
      // A missing default is 0 and passes, so p["default"] is read here just when it exists.
      if (param.defaultValue != float(int(param.defaultValue)))
        r.fail(p["default"], what + ": expected a whole number");
    } else if (type == "Bool") {
      param.type = AnimatorParameterType::Bool;
      param.defaultValue = r.boolean(p, "default", false, what) ? 1.0f : 0.0f;
    } else if (type == "Trigger") {
      param.type = AnimatorParameterType::Trigger;
      if (p.contains("default")) r.fail(p["default"], what + ": a trigger has no default");
    } else {
      r.fail(p["type"], what + ": unknown type \"" + type + "\" (Float, Int, Bool or Trigger)");
    }
    out->parameters_.push_back(std::move(param));
  }

  const Json& layers = r.array(root, "layers", "state machine");
  if (layers.empty()) r.fail(root, "state machine: at least one layer is needed");
  for (const Json& l : layers) {
    r.onlyKeys(l, {"name", "defaultState", "states", "transitions"}, "layer");
    AnimatorLayer layer;
    layer.name = r.string(l, "name", "layer");
    const std::string lwhat = "layer \"" + layer.name + "\"";
    const Json& states = r.array(l, "states", lwhat);
    if (states.empty()) r.fail(l, lwhat + ": at least one state is needed");
    for (const Json& s : states) {
      r.onlyKeys(s, {"name", "length", "speed", "speedParameter", "loop", "tracks", "events"}, lwhat + ": state");
      AnimatorState state;
      state.name = r.string(s, "name", lwhat + ": state");
      const std::string what = lwhat + ": state \"" + state.name + "\"";
      // Checked within this layer; another layer may use the same name, and fullPathHash is built
      // from both names to tell them apart.
      for (const AnimatorState& other : layer.states) {
        if (other.name == state.name) r.fail(s, what + " is declared twice");
      }
      if (state.name == "Any") r.fail(s, what + ": \"Any\" names every state in transitions");
      state.hash = stringHash(state.name);
      state.fullPathHash = stringHash(layer.name + "." + state.name);
      state.length = r.number(s, "length", 1, what);
      // The Animator divides by the length when it moves a state's time on. The fallback of 1
      // passes, so s["length"] is read here just when the key exists.
      if (state.length <= 0) r.fail(s["length"], what + ": the length must be more than 0");
      state.speed = r.number(s, "speed", 1, what);
      state.loop = r.boolean(s, "loop", false, what);
      if (const std::string sp = r.string(s, "speedParameter", what, false); !sp.empty()) {
        // Kept as an index that stateSpeed() uses on the Animator's values, where it multiplies
        // the state's own speed.
        state.speedParameter = out->parameterIndex(stringHash(sp));
        if (state.speedParameter < 0 ||
            out->parameters_[size_t(state.speedParameter)].type != AnimatorParameterType::Float) {
          r.fail(s["speedParameter"], what + ": no float parameter named \"" + sp + "\"");
        }
      }
      // Without a target the name stays empty, which the Animator takes as its own transform.
      // Whether a named child exists depends on the object, so that check waits for bindNow(),
      // which warns.
      for (const Json& t : r.array(s, "tracks", what)) {
        r.onlyKeys(t, {"target", "position", "rotation"}, what + ": track");
        TransformTrack track;
        track.target = r.string(t, "target", what + ": track", false);
        const std::string twhat = what + ": track \"" + track.target + "\"";
        if (t.contains("position")) track.position = r.track(t["position"], twhat + " position");
        if (t.contains("rotation")) track.rotation = r.track(t["rotation"], twhat + " rotation");
        state.tracks.push_back(std::move(track));
      }
      for (const Json& e : r.array(s, "events", what)) {
        r.onlyKeys(e, {"time", "name"}, what + ": event");
        // The time is a fraction of the state's length: 0.5 in a 2 s state is reached after 1 s at
        // speed 1.
        AnimatorEvent ev{r.number(e, "time", 0, what + ": event"), r.string(e, "name", what + ": event")};
        if (ev.time < 0 || ev.time > 1) r.fail(e, what + ": an event's time is a fraction of the state, in [0, 1]");
        state.events.push_back(std::move(ev));
      }
      layer.states.push_back(std::move(state));
    }
    // Searches layer.states, so it must run before the layer is moved into out. As fail() does not
    // return, a result is the index of an existing state.
    const auto stateNamed = [&](const Json& at, const std::string& name) {
      for (size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == name) return int(i);
      }
      r.fail(at, lwhat + ": no state named \"" + name + "\"");
    };
    layer.defaultState =
        l.contains("defaultState") ? stateNamed(l["defaultState"], r.string(l, "defaultState", lwhat)) : 0;

    for (const Json& t : r.array(l, "transitions", lwhat)) {
      r.onlyKeys(t, {"from", "to", "conditions", "exitTime", "duration", "toSelf"}, lwhat + ": transition");
      AnimatorTransition tr;
      const std::string from = r.string(t, "from", lwhat + ": transition");
      const std::string to = r.string(t, "to", lwhat + ": transition");
      const std::string what = lwhat + ": transition " + from + " -> " + to;
      // -1 stands for every state. "Any" works as a source alone: as a target it finds nothing,
      // since no state may have that name.
      tr.from = from == "Any" ? -1 : stateNamed(t["from"], from);
      tr.to = stateNamed(t["to"], to);
      // The presence of the key decides, so an "exitTime" of 0 counts, while the fallback of 1
      // below has no effect without the key.
      tr.hasExitTime = t.contains("exitTime");
      tr.exitTime = r.number(t, "exitTime", 1, what);
      tr.duration = r.number(t, "duration", 0, what);
      tr.toSelf = r.boolean(t, "toSelf", false, what);
      if (tr.exitTime < 0 || tr.duration < 0) r.fail(t, what + ": exit time and duration must not be negative");
      for (const Json& c : r.array(t, "conditions", what)) {
        r.onlyKeys(c, {"parameter", "is", "greater", "less", "equals", "notEquals"}, what + ": condition");
        const std::string pname = r.string(c, "parameter", what + ": condition");
        AnimatorCondition cond;
        cond.parameter = out->parameterIndex(stringHash(pname));
        if (cond.parameter < 0) r.fail(c, what + ": no parameter named \"" + pname + "\"");
        const AnimatorParameterType type = out->parameters_[size_t(cond.parameter)].type;
        const std::string cwhat = what + ": condition on \"" + pname + "\"";
        // "parameter" is present and unknown keys are refused, so the rest are tests:
        // {"parameter": "speed", "greater": 1, "less": 3} gives 2 and fails. A range takes two
        // conditions, which the Animator requires to hold together.
        const size_t ops = c.size() - 1;
        if (ops > 1) r.fail(c, cwhat + ": one test per condition");
        const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        if (ops == 0) {
          if (numeric) r.fail(c, cwhat + ": a number needs \"greater\", \"less\", \"equals\" or \"notEquals\"");
          // A bare {"parameter": "fire"} means that the trigger is set or the bool is true.
          cond.mode = ConditionMode::If;
        } else if (c.contains("is")) {
          if (type != AnimatorParameterType::Bool) r.fail(c, cwhat + ": \"is\" tests bools");
          // IfNot comes from here alone, so a transition can wait for a bool to become false but
          // not for a trigger to be unset.
          cond.mode = r.boolean(c, "is", true, cwhat) ? ConditionMode::If : ConditionMode::IfNot;
        } else {
          if (!numeric) r.fail(c, cwhat + ": only numbers compare");
          const bool ints = type == AnimatorParameterType::Int;
          if (c.contains("greater"))
            cond.mode = ConditionMode::Greater, cond.threshold = r.number(c, "greater", 0, cwhat);
          if (c.contains("less")) cond.mode = ConditionMode::Less, cond.threshold = r.number(c, "less", 0, cwhat);
          // Exact comparison is kept to Int parameters; a computed float seldom lands on the very
          // value of a threshold.
          if (c.contains("equals") || c.contains("notEquals")) {
            if (!ints) r.fail(c, cwhat + ": floats compare with \"greater\" or \"less\"");
            cond.mode = c.contains("equals") ? ConditionMode::Equals : ConditionMode::NotEquals;
            cond.threshold = r.number(c, c.contains("equals") ? "equals" : "notEquals", 0, cwhat);
          }
        }
        tr.conditions.push_back(cond);
      }
      if (tr.conditions.empty() && !tr.hasExitTime) {
        r.fail(t, what + ": a transition needs conditions or an exit time (or it would fire at once, for ever)");
      }
      layer.transitions.push_back(std::move(tr));
    }
    for (const AnimatorLayer& other : out->layers_) {
      if (other.name == layer.name) r.fail(l, lwhat + " is declared twice");
    }
    out->layers_.push_back(std::move(layer));
  }
  return out;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

// The result also indexes the Animator's values. During parse it sees the parameters read so far,
// which is the full list once the layers begin.
int AnimatorController::parameterIndex(int32_t hash) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].hash == hash) return int(i);
  }
  return -1;
}

// Matches the hash of the bare state name, not that of "Layer.state". An unknown layer gives -1,
// like an unknown state.
int AnimatorController::stateIndex(int layer, int32_t hash) const {
  if (layer < 0 || size_t(layer) >= layers_.size()) return -1;
  const auto& states = layers_[size_t(layer)].states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].hash == hash) return int(i);
  }
  return -1;
}

namespace {
// Initializing this constant at program start-up is what registers the loader; nothing here reads
// its value.
const bool registered = AssetLoaders::add<AnimatorController>(
    "animation state machine",
    [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<const AnimatorController> {
      // This callback reports failure as null plus a text, so a ContentError is turned into that.
      // Other exceptions pass through.
      try {
        return AnimatorController::load(file);
      } catch (const ContentError& e) {
        error = e.what();
        return nullptr;
      }
    });
}  // namespace

}  // namespace fw
