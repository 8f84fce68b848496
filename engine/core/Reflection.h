/*
 * The reflection table: every component and resource class registers, once,
 * next to its definition, its type name, its fields, its remote calls and its
 * named routines. Content loading, template cloning, routine start by name,
 * remote-call dispatch and the event trace all read it. Handlers are the
 * methods that user-interface controls of a content file may call by name
 * (a button's click bound to "Light"); they are kept apart from remote calls
 * so that no peer can call a menu action.
 *
 *   class Grenade : public Component {
 *    public:
 *     float movSpeed = 0;
 *     Ref<SceneObject> petasan;
 *     static void describe(TypeBuilder<Grenade>& t) {
 *       t.field("movSpeed", &Grenade::movSpeed)
 *        .field("petasan", &Grenade::petasan)
 *        .remoteCall("PhotosMenyala", &Grenade::PhotosMenyala).fromAnyPlayer()
 *        .routine("BombTimer", &Grenade::BombTimer)
 *        .handler("Light", &Grenade::Light);
 *     }
 *     ...
 *   };
 *   // Grenade.cpp
 *   FW_REGISTER_TYPE(Grenade);
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/RemoteValue.h"
#include "engine/core/Routine.h"

namespace fw {

class Component;
class Reflected;
class ResourceObject;

enum class TypeKind { Component, Resource };

// The hooks the world calls on every component every frame. A class that
// leaves one alone is not visited for it.
enum class FrameHook : uint8_t { FirstFrame = 1, Frame = 2, LateFrame = 4, Gui = 8 };
inline constexpr uint8_t kAllFrameHooks = 0xF;

struct FieldInfo {
  std::string name;
  // Reads the field from a content value; returns the reason on failure.
  std::function<std::string(Reflected& target, const ContentValue& value, FieldReader& reader)> read;
  // Copies the field's value from one object to another of the same type.
  std::function<void(const Reflected& from, Reflected& to)> copy;
  // Points references at clones; empty for fields that hold none.
  std::function<void(Reflected& target, const ReferenceRemap& remap)> remap;
};

// Who may send a remote call: the owner of the networking view (the
// default), or any player in the room. Every peer drops a call from anyone
// else.
enum class CallSenders { Owner, AnyPlayer };

struct RemoteCallInfo {
  std::string name;
  std::vector<std::string> argTypes;
  // Converts the arguments and calls the method; false when they do not fit.
  std::function<bool(Component& target, std::span<const RemoteValue> args)> invoke;
  CallSenders senders = CallSenders::Owner;
};

struct RoutineInfo {
  std::string name;
  std::function<Routine(Component& target)> start;
};

class TypeInfo {
 public:
  TypeInfo(std::string name, TypeKind kind, std::type_index cppType)
      : name_(std::move(name)), kind_(kind), cppType_(cppType) {}

  const std::string& name() const { return name_; }
  TypeKind kind() const { return kind_; }
  std::type_index cppType() const { return cppType_; }

  std::shared_ptr<Reflected> create() const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* field(std::string_view name) const;
  const RemoteCallInfo* remoteCall(std::string_view name) const;
  const RoutineInfo* routine(std::string_view name) const;
  // Methods bound to user-interface events by name; no or one argument.
  const RemoteCallInfo* handler(std::string_view name) const;
  const std::vector<RemoteCallInfo>& remoteCalls() const { return remoteCalls_; }
  bool hasReferences() const;
  // Whether the class overrides the hook; a class the table could not look
  // into counts as overriding every hook.
  bool overrides(FrameHook h) const { return (frameHooks_ & uint8_t(h)) != 0; }
  uint8_t frameHooks() const { return frameHooks_; }

  // Default-constructs a copy holding the same field values (references not
  // yet remapped).
  std::shared_ptr<Reflected> cloneFields(const Reflected& from) const;

 private:
  // Out of line, so each registering file compiles only what depends on its
  // own type. A field described again (by a derived class) replaces the first.
  void addField(FieldInfo f);
  void addRemoteCall(RemoteCallInfo r);
  void addHandler(RemoteCallInfo h);
  void addRoutine(RoutineInfo r);
  static std::unique_ptr<TypeInfo> make(std::string name, TypeKind kind, std::type_index cppType);

  template <class T>
  friend class TypeBuilder;
  template <class T>
  friend const TypeInfo& registerType(std::string name);

  std::string name_;
  TypeKind kind_;
  std::type_index cppType_;
  std::shared_ptr<Reflected> (*factory_)() = nullptr;
  uint8_t frameHooks_ = kAllFrameHooks;
  std::vector<FieldInfo> fields_;
  std::vector<RemoteCallInfo> remoteCalls_;
  std::vector<RoutineInfo> routines_;
  std::vector<RemoteCallInfo> handlers_;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  // Fails hard on a duplicate name: two classes cannot share one.
  TypeInfo& add(std::unique_ptr<TypeInfo> info);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class Owner, class V>
  TypeBuilder& field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Reflected& target, const ContentValue& value, FieldReader& reader) {
      return FieldCodec<V>::read(value, static_cast<T&>(target).*member, reader);
    };
    f.copy = [member](const Reflected& from, Reflected& to) {
      static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
    };
    if constexpr (FieldCodec<V>::kHasReferences) {
      f.remap = [member](Reflected& target, const ReferenceRemap& remap) {
        FieldCodec<V>::remap(static_cast<T&>(target).*member, remap);
      };
    }
    info_.addField(std::move(f));
    return *this;
  }

  // An enum field written by name in content ("Linear") or by number.
  template <class Owner, class E>
  TypeBuilder& enumField(std::string name, E Owner::*member, std::vector<std::pair<std::string, E>> names) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member, names](Reflected& target, const ContentValue& value, FieldReader&) -> std::string {
      E& out = static_cast<T&>(target).*member;
      if (value.isString()) {
        for (const auto& [n, v] : names) {
          if (n == value.asString()) return out = v, std::string();
        }
        std::string known;
        for (const auto& [n, v] : names) known += (known.empty() ? "" : ", ") + n;
        return "unknown value \"" + value.asString() + "\" (one of: " + known + ")";
      }
      if (value.isInteger()) return out = E(value.asNumber<int>()), std::string();
      return "expected the name of a value";
    };
    f.copy = [member](const Reflected& from, Reflected& to) {
      static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
    };
    info_.addField(std::move(f));
    return *this;
  }

  template <class Owner, class... Args>
  TypeBuilder& remoteCall(std::string name, void (Owner::*method)(Args...)) {
    info_.addRemoteCall(callInfo(std::move(name), method));
    return *this;
  }

  template <class Owner, class... Args>
  TypeBuilder& handler(std::string name, void (Owner::*method)(Args...)) {
    static_assert(sizeof...(Args) <= 1, "a handler takes no or one argument");
    info_.addHandler(callInfo(std::move(name), method));
    return *this;
  }

  template <class Owner>
  TypeBuilder& routine(std::string name, Routine (Owner::*method)()) {
    info_.addRoutine({std::move(name), [method](Component& c) { return (static_cast<T&>(c).*method)(); }});
    return *this;
  }

  // The remote call described just before may come from any player in the
  // room, not only the view's owner:
  //   .remoteCall("PhotosMenyala", &Grenade::PhotosMenyala).fromAnyPlayer()
  TypeBuilder& fromAnyPlayer() {
    if (!info_.remoteCalls_.empty()) info_.remoteCalls_.back().senders = CallSenders::AnyPlayer;
    return *this;
  }

  // Takes over the fields, calls and routines a base class describes.
  template <class Base>
  TypeBuilder& inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    TypeBuilder<Base> base(info_);
    Base::describe(base);
    return *this;
  }

 private:
  // A method called by name with arguments converted from remote values.
  template <class Owner, class... Args>
  static RemoteCallInfo callInfo(std::string name, void (Owner::*method)(Args...)) {
    RemoteCallInfo r;
    r.name = std::move(name);
    r.argTypes = {RemoteArg<std::decay_t<Args>>::kTypeName...};
    r.invoke = [method](Component& target, std::span<const RemoteValue> args) {
      if (args.size() != sizeof...(Args)) return false;
      return invokeWith<Args...>(static_cast<T&>(target), method, args, std::index_sequence_for<Args...>{});
    };
    return r;
  }

  template <class... Args, class Owner, size_t... I>
  static bool invokeWith(T& target, void (Owner::*method)(Args...), [[maybe_unused]] std::span<const RemoteValue> args,
                         std::index_sequence<I...>) {
    [[maybe_unused]] auto converted = std::make_tuple(RemoteArg<std::decay_t<Args>>::from(args[I])...);
    if (!(std::get<I>(converted).has_value() && ...)) return false;
    (target.*method)(std::move(*std::get<I>(converted))...);
    return true;
  }

  TypeInfo& info_;
};

namespace detail {
template <class T>
struct TypeSlot {
  static inline const TypeInfo* info = nullptr;
};
template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
  T::describe(b);
};

// &T::onFrame has Component's member type exactly when no class between
// Component and T declares onFrame. Anything the test cannot see (a private
// or overloaded declaration) counts as an override.
#define FW_INHERITS_HOOK(T, hook) \
  requires { requires std::is_same_v<decltype(&T::hook), void (Component::*)()>; }
template <class T>
constexpr uint8_t frameHooksOf() {
  uint8_t hooks = 0;
  if constexpr (!FW_INHERITS_HOOK(T, onFirstFrame)) hooks |= uint8_t(FrameHook::FirstFrame);
  if constexpr (!FW_INHERITS_HOOK(T, onFrame)) hooks |= uint8_t(FrameHook::Frame);
  if constexpr (!FW_INHERITS_HOOK(T, onLateFrame)) hooks |= uint8_t(FrameHook::LateFrame);
  if constexpr (!FW_INHERITS_HOOK(T, onGui)) hooks |= uint8_t(FrameHook::Gui);
  return hooks;
}
#undef FW_INHERITS_HOOK
}  // namespace detail

template <class T>
const TypeInfo& registerType(std::string name) {
  if (detail::TypeSlot<T>::info) return *detail::TypeSlot<T>::info;
  const TypeKind kind = std::is_base_of_v<Component, T> ? TypeKind::Component : TypeKind::Resource;
  std::unique_ptr<TypeInfo> info = TypeInfo::make(std::move(name), kind, std::type_index(typeid(T)));
  info->factory_ = []() -> std::shared_ptr<Reflected> { return std::make_shared<T>(); };
  if constexpr (std::is_base_of_v<Component, T>) info->frameHooks_ = detail::frameHooksOf<T>();
  if constexpr (detail::Describable<T>) {
    TypeBuilder<T> builder(*info);
    T::describe(builder);
  }
  TypeInfo& added = TypeRegistry::instance().add(std::move(info));
  detail::TypeSlot<T>::info = &added;
  return added;
}

// The type of T; a class that never registered gets a table entry on first
// use, named after its C++ type.
template <class T>
const TypeInfo& typeOf() {
  if (detail::TypeSlot<T>::info) return *detail::TypeSlot<T>::info;
  return registerType<T>(typeid(T).name());
}

}  // namespace fw

#define FW_REGISTER_TYPE(Type) \
  [[maybe_unused]] static const ::fw::TypeInfo& fwRegistered_##Type = ::fw::registerType<Type>(#Type)
