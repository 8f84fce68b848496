/*
 * Arguments of remote calls: the value kinds that travel between peers, and
 * RemoteArg<T>, which turns them into a method's parameter types and back.
 * The networking service adds its player record by specialising RemoteArg.
 */
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "engine/core/Math.h"

namespace fw {

// A player named by its actor number; the networking service maps it to its
// player record.
struct ActorArg {
  int actorNumber = 0;
  friend bool operator==(const ActorArg&, const ActorArg&) = default;
};

using RemoteValue = std::variant<bool, int, float, std::string, Vec3, Quat, ActorArg>;

template <class T>
struct RemoteArg;

template <class T>
struct PlainRemoteArg {
  static std::optional<T> from(const RemoteValue& v) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    return std::nullopt;
  }
  static RemoteValue to(const T& v) { return v; }
};

template <>
struct RemoteArg<bool> : PlainRemoteArg<bool> {
  static constexpr const char* kTypeName = "bool";
};
template <>
struct RemoteArg<int> : PlainRemoteArg<int> {
  static constexpr const char* kTypeName = "int";
};
template <>
struct RemoteArg<float> : PlainRemoteArg<float> {
  static constexpr const char* kTypeName = "float";
};
template <>
struct RemoteArg<std::string> : PlainRemoteArg<std::string> {
  static constexpr const char* kTypeName = "string";
};
template <>
struct RemoteArg<Vec3> : PlainRemoteArg<Vec3> {
  static constexpr const char* kTypeName = "vector";
};
template <>
struct RemoteArg<Quat> : PlainRemoteArg<Quat> {
  static constexpr const char* kTypeName = "rotation";
};
template <>
struct RemoteArg<ActorArg> : PlainRemoteArg<ActorArg> {
  static constexpr const char* kTypeName = "player";
};

}  // namespace fw
