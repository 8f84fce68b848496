/*
 * Events of user-interface controls (a button's click, a toggle's new value)
 * with two kinds of listeners: calls bound in content files, which name a
 * handler of a component on an object of the same file, and functions that
 * code adds at run time.
 *
 *   "onClick": [
 *     {"object": "Shop/Button3", "component": "DelayToko", "method": "MulaiDelay"},
 *     {"object": "Shop/Panel", "component": "SceneObject", "method": "setActive", "argument": false}
 *   ]
 *   auto id = button.onClick().addListener([this] { aim(); });
 *   button.onClick().removeListener(id);
 *
 * Handlers are registered with `.handler("MulaiDelay", &DelayToko::MulaiDelay)`
 * in a class's describe(); they take no argument or one (bool, int, float,
 * string). A bound call without "argument" passes the event's own value when
 * the handler takes one. "SceneObject" / "setActive" switches the object.
 * Bound calls run first, then the run-time listeners, in the order added.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/RemoteValue.h"

namespace fw {

class SceneObject;

struct BoundCall {
  Ref<SceneObject> target;
  std::string component;  // type name, or "SceneObject"
  std::string method;
  std::optional<RemoteValue> argument;
};

using ListenerId = uint64_t;

class UiEventBase {
 public:
  const std::vector<BoundCall>& boundCalls() const { return bound_; }
  void addBoundCall(BoundCall call) { bound_.push_back(std::move(call)); }
  void clearBoundCalls() { bound_.clear(); }

  // Checks that a call can be made (type, handler, argument); the reason
  // when it cannot. `eventArgType` is the event's own argument type ("" for none).
  static std::string validate(const BoundCall& call, const std::string& eventArgType);

 protected:
  void invokeBound(const std::optional<RemoteValue>& eventArg) const;
  static ListenerId nextId();

  std::vector<BoundCall> bound_;
};

template <class... Args>
class UiEventT : public UiEventBase {
  static_assert(sizeof...(Args) <= 1, "user-interface events carry no or one value");

 public:
  using Listener = std::function<void(Args...)>;

  UiEventT() = default;
  // Copies (template clones) keep the bound calls; run-time listeners belong
  // to the code that added them and stay with the original.
  UiEventT(const UiEventT& other) : UiEventBase(other) {}
  UiEventT& operator=(const UiEventT& other) {
    bound_ = other.bound_;
    return *this;
  }

  ListenerId addListener(Listener fn) {
    const ListenerId id = nextId();
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(Args... args) const { invokeFor(nullptr, args...); }

  // As invoke, for an event that `owner` holds: when a bound call destroys
  // the owner (a click that loads another scene at once), the listeners,
  // gone with it, are not called.
  void invokeFor(const Trackable* owner, Args... args) const {
    const std::weak_ptr<char> life = owner ? owner->lifeToken() : std::weak_ptr<char>();
    if constexpr (sizeof...(Args) == 1) {
      invokeBound(RemoteValue(RemoteArg<std::decay_t<Args>...>::to(args...)));
    } else {
      invokeBound(std::nullopt);
    }
    if (owner && life.expired()) return;
    // A listener may add or remove listeners while we go.
    const auto copy = listeners_;
    for (const auto& [id, fn] : copy) {
      if (fn) fn(args...);
    }
  }

  static std::string argTypeName() {
    if constexpr (sizeof...(Args) == 1) {
      return RemoteArg<std::decay_t<Args>...>::kTypeName;
    } else {
      return "";
    }
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
};

using UiEvent = UiEventT<>;

namespace detail {
std::string readBoundCalls(const ContentValue& v, std::vector<BoundCall>& out, FieldReader& reader,
                           const std::string& eventArgType);
void remapBoundCalls(std::vector<BoundCall>& calls, const ReferenceRemap& remap);
}  // namespace detail

template <class... Args>
struct FieldCodec<UiEventT<Args...>> {
  static constexpr bool kHasReferences = true;
  static std::string read(const ContentValue& v, UiEventT<Args...>& out, FieldReader& reader) {
    std::vector<BoundCall> calls;
    if (auto err = detail::readBoundCalls(v, calls, reader, UiEventT<Args...>::argTypeName()); !err.empty()) {
      return err;
    }
    out.clearBoundCalls();
    for (auto& c : calls) out.addBoundCall(std::move(c));
    return {};
  }
  static void remap(UiEventT<Args...>& e, const ReferenceRemap& m) {
    std::vector<BoundCall> calls = e.boundCalls();
    detail::remapBoundCalls(calls, m);
    e.clearBoundCalls();
    for (auto& c : calls) e.addBoundCall(std::move(c));
  }
};

}  // namespace fw
