/*
 * How each kind of field is read from a content file and how references in
 * it are pointed at clones. Reflection.h uses these; a layer that adds a field
 * type of its own specialises FieldCodec for it; codecs see content values
 * through ContentValue, so this header stays free of the JSON library.
 *
 * Content forms:
 *   bool, numbers, strings     as JSON
 *   Vec2/3/4                   [x, y], [x, y, z], [x, y, z, w]
 *   Quat                       Euler degrees [x, y, z]
 *   Color                      [r, g, b(, a)] or "#rrggbb(aa)"
 *   AnimationCurve             {"keys": [[t, v(, in, out)], ...]}
 *   std::vector<X>             [ ... ]
 *   Ref<SceneObject>           {"object": "Root/Child"}  (path in the same file)
 *   Ref<C> (a component)       {"object": "Root/Child"}  (the first C there)
 *   TemplateRef                "TemplateName"
 *   Asset<T>                   "sounds/boom.wav" (loaded by T's loader)
 *   references of any kind     null
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/ContentValue.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fw {

class SceneObject;
class Component;
class Trackable;
struct ObjectTemplate;
class ResourceObject;

// A reference to an object template, set in a field by the template's name.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::shared_ptr<const ObjectTemplate> t) : template_(std::move(t)) {}
  explicit operator bool() const { return bool(template_); }
  const ObjectTemplate* get() const { return template_.get(); }
  const std::string& name() const;
  friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.template_ == b.template_; }

 private:
  std::shared_ptr<const ObjectTemplate> template_;
};

// A loaded file (mesh, clip, texture...) shared by everything that uses it.
template <class T>
class Asset {
 public:
  Asset() = default;
  Asset(std::shared_ptr<const T> data, std::string name) : data_(std::move(data)), name_(std::move(name)) {}
  explicit operator bool() const { return bool(data_); }
  const T* get() const { return data_.get(); }
  const T* operator->() const { return data_.get(); }
  const T& operator*() const { return *data_; }
  const std::string& name() const { return name_; }
  std::shared_ptr<const T> shared() const { return data_; }
  friend bool operator==(const Asset& a, const Asset& b) { return a.data_ == b.data_; }

 private:
  std::shared_ptr<const T> data_;
  std::string name_;
};

// What a field needs from the loader while it is read.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual SceneObject* findObject(const std::string& path, std::string& error) = 0;
  virtual TemplateRef findTemplate(const std::string& name, std::string& error) = 0;
  virtual std::shared_ptr<const void> loadAsset(std::type_index type, const std::string& name, std::string& error) = 0;
  virtual std::shared_ptr<ResourceObject> loadResource(const std::string& name, std::string& error) = 0;
};

// Maps originals to their clones while a template is instantiated.
class ReferenceRemap {
 public:
  virtual ~ReferenceRemap() = default;
  virtual Trackable* map(Trackable* original) const = 0;  // the clone, or original
};

// "a string", "an array"... for error texts.
std::string jsonKindName(const ContentValue& v);

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, bool& out, FieldReader&) {
    if (!v.isBool()) return "expected true or false, got " + jsonKindName(v);
    out = v.asBool();
    return {};
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, T& out, FieldReader&) {
    if (!v.isNumber()) return "expected a number, got " + jsonKindName(v);
    if constexpr (std::is_integral_v<T>) {
      if (!v.isInteger()) return "expected a whole number";
    }
    out = v.asNumber<T>();
    return {};
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, std::string& out, FieldReader&) {
    if (!v.isString()) return "expected a string, got " + jsonKindName(v);
    out = v.asString();
    return {};
  }
};

std::string readFloats(const ContentValue& v, float* out, size_t count);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, glm::vec<N, float, glm::defaultp>& out, FieldReader&) {
    return readFloats(v, &out[0], N);
  }
};

template <>
struct FieldCodec<Quat> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, Quat& out, FieldReader&) {
    Vec3 e;
    if (auto err = readFloats(v, &e[0], 3); !err.empty()) return err + " (Euler angles in degrees)";
    out = eulerToRotation(e);
    return {};
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, Color& out, FieldReader&);
};

template <>
struct FieldCodec<AnimationCurve> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, AnimationCurve& out, FieldReader&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr bool kHasReferences = FieldCodec<T>::kHasReferences;
  static std::string read(const ContentValue& v, std::vector<T>& out, FieldReader& reader) {
    if (!v.isArray()) return "expected an array, got " + jsonKindName(v);
    std::vector<T> items(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (auto err = FieldCodec<T>::read(v[i], items[i], reader); !err.empty()) {
        return "item " + std::to_string(i) + ": " + err;
      }
    }
    out = std::move(items);
    return {};
  }
  static void remap(std::vector<T>& items, const ReferenceRemap& m) {
    for (T& item : items) FieldCodec<T>::remap(item, m);
  }
};

// Reads {"object": "path"} or null; sets `path` empty for null.
std::string readObjectPath(const ContentValue& v, std::string& path);
// The first component on the object that `matches` accepts, or null.
Component* findComponentWhere(SceneObject& object, bool (*matches)(Component*));

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr bool kHasReferences = true;
  static std::string read(const ContentValue& v, Ref<T>& out, FieldReader& reader) {
    std::string path;
    if (auto err = readObjectPath(v, path); !err.empty()) return err;
    if (path.empty()) return out = nullptr, std::string();
    std::string err;
    SceneObject* o = reader.findObject(path, err);
    if (!o) return err;
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = o;
    } else {
      T* c = dynamic_cast<T*>(findComponentWhere(*o, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }));
      if (!c) return "no component of the field's type on \"" + path + "\"";
      out = c;
    }
    return {};
  }
  static void remap(Ref<T>& ref, const ReferenceRemap& m) {
    if (!ref.rawTarget()) return;
    Trackable* mapped = m.map(static_cast<Trackable*>(ref.rawTarget()));
    ref = static_cast<T*>(mapped);
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, TemplateRef& out, FieldReader& reader) {
    if (v.isNull()) return out = TemplateRef(), std::string();
    if (!v.isString()) return "expected a template name, got " + jsonKindName(v);
    std::string err;
    TemplateRef t = reader.findTemplate(v.asString(), err);
    if (!t) return err;
    out = std::move(t);
    return {};
  }
};

template <class T>
struct FieldCodec<Asset<T>> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, Asset<T>& out, FieldReader& reader) {
    if (v.isNull()) return out = Asset<T>(), std::string();
    if (!v.isString()) return "expected a file name, got " + jsonKindName(v);
    std::string err;
    auto data = reader.loadAsset(std::type_index(typeid(T)), v.asString(), err);
    if (!data) return err;
    out = Asset<T>(std::static_pointer_cast<const T>(data), v.asString());
    return {};
  }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<ResourceObject, T>>> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, std::shared_ptr<T>& out, FieldReader& reader) {
    if (v.isNull()) return out = nullptr, std::string();
    if (!v.isString()) return "expected a resource name, got " + jsonKindName(v);
    std::string err;
    auto r = reader.loadResource(v.asString(), err);
    if (!r) return err;
    auto typed = std::dynamic_pointer_cast<T>(r);
    if (!typed) return "resource \"" + v.asString() + "\" is of another type";
    out = std::move(typed);
    return {};
  }
};

}  // namespace fw
