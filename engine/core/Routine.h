/*
 * Timed routines: C++20 coroutines that wait in game time, real time or a
 * frame, resumed by the world once per frame after the per-frame steps.
 *
 *   Routine Grenade::BombTimer() {
 *     co_await waitSeconds(explosionSpeed);
 *     Explode();
 *   }
 *   startRoutine(BombTimer());          // runs at once, up to its first wait
 *   startRoutine("BombTimer");          // the same, by its registered name
 *   stopRoutine("BombTimer");           // every pending one of that name
 *
 * A wait never resumes in the frame it began (a wait of 0 resumes next
 * frame). Routines belong to a component: they stop when its object is
 * switched off or destroyed, not when the component alone is disabled.
 * Write routines as member functions: a coroutine made from a lambda must not
 * outlive the lambda object.
 */
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Component;
class World;

enum class WaitKind { None, GameTime, RealTime, NextFrame, Condition };

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;        // game or real time to resume at
    uint64_t waitFrame = 0;  // frame the wait began in
    std::function<bool()> condition;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return bool(handle_); }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Awaitables.
struct WaitSeconds {
  double seconds;
  bool realTime = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Game time, scaled by the time scale.
inline WaitSeconds waitSeconds(double seconds) { return {seconds, false}; }
// Unscaled time: keeps going while the game is paused.
inline WaitSeconds waitRealSeconds(double seconds) { return {seconds, true}; }
inline WaitNextFrame nextFrame() { return {}; }
// Checked once per frame, from the next frame on.
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

// Identifies one started routine, to stop it alone.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// The world's list of suspended routines.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle start(Component& owner, Routine routine, std::string name);
  void stop(const Component& owner, const std::string& name);
  void stop(RoutineHandle handle);
  void stopAll(const Component& owner);
  // Resumes every routine whose wait is over; run once per frame.
  void resumeDue();
  // Frees the frames of stopped and finished routines.
  void collect();

  int pendingCount() const;
  int pendingCount(const Component& owner, const std::string& name) const;

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
    std::string name;
    uint64_t id;
    bool stopped = false;
  };
  bool due(const Routine::promise_type& p) const;
  // Runs the routine until its next wait; false when it finished or failed.
  bool resume(Entry& e);

  World& world_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int running_ = 0;
};

}  // namespace fw
