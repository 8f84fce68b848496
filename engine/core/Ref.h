/*
 * References to scene objects and components that read as null once their
 * target has been destroyed:
 *
 *   Ref<SceneObject> target = &someObject;
 *   ...
 *   if (!target) target = world.findByName("Player");   // gone: search again
 *
 * Dereferencing a null Ref throws MissingReference; the world catches it
 * around every engine hook, logs it and ends only that handler, so a missing
 * reference never takes the game down.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace fw {

// The part of scene objects and components that references watch.
class Trackable {
 public:
  Trackable() = default;
  // A copy is a new thing with a life of its own.
  Trackable(const Trackable&) : life_(std::make_shared<char>(0)) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;

  bool alive() const { return life_ != nullptr; }
  std::weak_ptr<char> lifeToken() const { return life_; }

 protected:
  void endLife() { life_.reset(); }

 private:
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) token_ = target->lifeToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }

  // Whether this ever pointed at something (also after its destruction).
  bool wasSet() const { return ptr_ != nullptr; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  // The raw target, also after destruction; for remapping only.
  T* rawTarget() const { return ptr_; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) throw MissingReference(ptr_ ? "the referenced object has been destroyed" : "the reference is not set");
    return *p;
  }

  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace fw
