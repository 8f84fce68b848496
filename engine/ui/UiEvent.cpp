/*
 * Checks, reads and runs the calls that content files bind to user-interface events. Loading goes
 * through readBoundCalls, which parses each entry, resolves its target object and has validate
 * compare the handler's argument with the event's. At run time invokeBound looks up component and
 * handler again by name, converts the argument with fit and makes the call; calls that no longer
 * resolve are skipped. SceneObject is a special target, handled apart from registered component
 * types.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Json.h"

#include <atomic>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace fw {

namespace {

constexpr const char* kObjectTarget = "SceneObject";

// An empty result means no argument is passed, either because the handler takes none or because
// the type or handler is unknown.
std::string argTypeOfCall(const BoundCall& call) {
  if (call.component == kObjectTarget) return "bool";
  const TypeInfo* type = TypeRegistry::instance().find(call.component);
  if (!type) return "";
  const RemoteCallInfo* h = type->handler(call.method);
  return h && !h->argTypes.empty() ? h->argTypes.front() : "";
}

// The numbers are positions in RemoteValue's list of alternatives, so reordering that list breaks
// this mapping and the index test in fit.
std::string kindOf(const RemoteValue& v) {
  switch (v.index()) {
    case 0: return "bool";
    case 1: return "int";
    case 2: return "float";
    case 3: return "string";
    default: return "other";
  }
}

// Converts an argument to the handler's type where that loses nothing a
// designer would mind (an int written for a float).
std::optional<RemoteValue> fit(const RemoteValue& v, const std::string& want) {
  // An int 3 fits a float handler as 3.0, but a float does not fit an int one, nor a bool a
  // number.
  if (kindOf(v) == want) return v;
  if (want == "float" && v.index() == 1) return RemoteValue(float(std::get<int>(v)));
  return std::nullopt;
}

Component* findTarget(SceneObject& object, const std::string& typeName) {
  for (const auto& c : object.components()) {
    // Compares the exact type name, so a component of a derived type is not found; the first live
    // match wins.
    if (!c->destroyed() && c->type().name() == typeName) return c.get();
  }
  return nullptr;
}

}  // namespace

ListenerId UiEventBase::nextId() {
  // One counter serves all event types, because this function sits in the non-template base; an id
  // from one event cannot match a listener added to another.
  static std::atomic<ListenerId> next{1};
  return next++;
}

std::string UiEventBase::validate(const BoundCall& call, const std::string& eventArgType) {
  std::string handlerArg;
  if (call.component == kObjectTarget) {
    if (call.method != "setActive") return "a scene object offers only \"setActive\"";
    handlerArg = "bool";
  } else {
    const TypeInfo* type = TypeRegistry::instance().find(call.component);
    if (!type || type->kind() != TypeKind::Component) return "unknown component type \"" + call.component + "\"";
    const RemoteCallInfo* h = type->handler(call.method);
    if (!h) return call.component + " has no handler \"" + call.method + "\"";
    if (!h->argTypes.empty()) handlerArg = h->argTypes.front();
  }
  // A written argument is judged by fit, so an int passes for a float. Without one, the event's
  // type must equal the handler's exactly: a bool event cannot feed a float handler.
  if (call.argument) {
    if (handlerArg.empty()) return call.component + "." + call.method + " takes no argument";
    if (!fit(*call.argument, handlerArg)) return call.component + "." + call.method + " takes a " + handlerArg;
  } else if (!handlerArg.empty() && handlerArg != eventArgType) {
    return call.component + "." + call.method + " needs an \"argument\" (a " + handlerArg + ")";
  }
  return {};
}

void UiEventBase::invokeBound(const std::optional<RemoteValue>& eventArg) const {
  // A copy: a call may destroy the object that holds this event.
  const std::vector<BoundCall> calls = bound_;
  for (const BoundCall& call : calls) {
    SceneObject* object = call.target.get();
    if (!object) continue;  // destroyed since: nothing to call
    World& world = object->world();
    const std::string want = argTypeOfCall(call);
    std::vector<RemoteValue> args;
    if (!want.empty()) {
      const auto& source = call.argument ? call.argument : eventArg;
      if (!source) continue;
      auto arg = fit(*source, want);
      if (!arg) continue;
      args.push_back(*arg);
    }
    if (call.component == kObjectTarget) {
      // args cannot be empty here: argTypeOfCall returns bool for this target, and a missing or
      // unfit value has already skipped the call.
      object->setActive(std::get<bool>(args.front()));
      continue;
    }
    Component* target = findTarget(*object, call.component);
    if (!target) {
      world.log().warning("the user-interface call " + call.component + "." + call.method + " finds no " +
                          call.component + " on \"" + object->name() + "\"");
      continue;
    }
    const RemoteCallInfo* h = target->type().handler(call.method);
    if (!h) continue;
    world.guarded(*target, call.method.c_str(), [&] { h->invoke(*target, args); });
  }
}

namespace detail {

std::string readBoundCalls(const ContentValue& content, std::vector<BoundCall>& out, FieldReader& reader,
                           const std::string& eventArgType) {
  const Json& v = content.json();
  if (v.is_null()) return {};
  if (!v.is_array()) return "expected a list of calls, got " + jsonKindName(v);
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& entry = v[i];
    const std::string where = "call " + std::to_string(i + 1) + ": ";
    if (!entry.is_object()) return where + "expected {\"object\", \"component\", \"method\"}";
    for (const char* key : {"object", "component", "method"}) {
      if (!entry.contains(key) || !entry[key].is_string()) return where + "needs a string \"" + key + "\"";
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      // Unknown keys are refused so that a misspelt "argument" is reported instead of ignored.
      if (it.key() != "object" && it.key() != "component" && it.key() != "method" && it.key() != "argument") {
        return where + "unknown key \"" + it.key() + "\"";
      }
    }
    BoundCall call;
    std::string err;
    SceneObject* target = reader.findObject(entry["object"].get<std::string>(), err);
    if (!target) return where + err;
    call.target = target;
    call.component = entry["component"].get<std::string>();
    call.method = entry["method"].get<std::string>();
    if (entry.contains("argument")) {
      // Whole numbers are tested before numbers in general, so 3 stays an int and 0.5 becomes a
      // float; fit widens the int later where a handler wants a float.
      const Json& a = entry["argument"];
      if (a.is_boolean())
        call.argument = RemoteValue(a.get<bool>());
      else if (a.is_number_integer())
        call.argument = RemoteValue(a.get<int>());
      else if (a.is_number())
        call.argument = RemoteValue(a.get<float>());
      else if (a.is_string())
        call.argument = RemoteValue(a.get<std::string>());
      else
        return where + "an argument is a bool, a number or a string";
    }
    // validate looks at types alone; whether the target object really carries the component shows
    // only when the call is made.
    if (auto why = UiEventBase::validate(call, eventArgType); !why.empty()) return where + why;
    out.push_back(std::move(call));
  }
  return {};
}

void remapBoundCalls(std::vector<BoundCall>& calls, const ReferenceRemap& remap) {
  for (auto& c : calls) {
    // A call without a target has nothing to map and stays as it is.
    if (!c.target.rawTarget()) continue;
    c.target = static_cast<SceneObject*>(remap.map(static_cast<Trackable*>(c.target.rawTarget())));
  }
}

}  // namespace detail

}  // namespace fw
