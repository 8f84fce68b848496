/*
 * Runs coroutines on behalf of components and resumes them when their waits are over. start()
 * takes over the coroutine frame and runs it at once; each wait is stored in the promise through
 * beginWait(), and resumeDue() later checks it with due() before resuming. Stopping only marks an
 * entry; collect() destroys marked frames, and only while no routine is running.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace fw {

Routine& Routine::operator=(Routine&& o) noexcept {
  // Without this test, assigning a routine to itself would destroy the frame it is meant to keep.
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

static void beginWait(Routine::Handle h, WaitKind kind, double seconds) {
  auto& p = h.promise();
  p.wait = kind;
  if (p.world) {
    const GameTime& t = p.world->time();
    p.waitFrame = t.frameCount();
    // For example, waitSeconds(2) begun at game time 10 sets until to 12; due() must compare it
    // with the same clock that was read here.
    p.until = (kind == WaitKind::RealTime ? t.unscaledTime() : t.time()) + seconds;
  }
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  beginWait(h, realTime ? WaitKind::RealTime : WaitKind::GameTime, seconds);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const { beginWait(h, WaitKind::NextFrame, 0); }

void WaitUntil::await_suspend(Routine::Handle h) const {
  beginWait(h, WaitKind::Condition, 0);
  h.promise().condition = condition;
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine, std::string name) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  // Must be set before the first resume, since beginWait() reads the clock through it.
  h.promise().world = &world_;
  const uint64_t id = nextId_++;
  entries_.push_back(Entry{h, &owner, std::move(name), id});
  // An index stays right when the routine starts others and the vector reallocates; a reference
  // would not.
  const size_t index = entries_.size() - 1;
  const bool keep = resume(entries_[index]);
  if (!keep) {
    entries_[index].stopped = true;
    // Finished before its first wait: free it now when nothing else ran in between.
    if (running_ == 0 && index + 1 == entries_.size()) {
      entries_.back().handle.destroy();
      entries_.pop_back();
    }
  }
  return {id};
}

bool RoutineScheduler::resume(Entry& entryAtStart) {
  // The entry may move while the routine runs (it can start others), so keep
  // what we need by value.
  const Routine::Handle h = entryAtStart.handle;
  Component* owner = entryAtStart.owner;
  const std::string name = entryAtStart.name;
  ++running_;
  h.resume();
  --running_;
  // An exception that left the coroutine has also ended it, so done() is true below and the caller
  // marks the entry as stopped.
  if (auto error = h.promise().error) {
    h.promise().error = nullptr;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      world_.log().error("routine \"" + name + "\" of " + owner->type().name() + " on \"" + owner->name() +
                         "\" stopped: " + ex.what());
    } catch (...) {
      world_.log().error("routine \"" + name + "\" stopped by an unknown error");
    }
  }
  return !h.done();
}

bool RoutineScheduler::due(const Routine::promise_type& p) const {
  const GameTime& t = world_.time();
  // A wait of 0 begun in frame 10 has already reached its time, yet is held back until frame 11.
  if (t.frameCount() <= p.waitFrame && p.wait != WaitKind::None) return false;
  switch (p.wait) {
    // The tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which still
    // meets an until of 1.
    case WaitKind::GameTime: return t.time() + 1e-9 >= p.until;
    case WaitKind::RealTime: return t.unscaledTime() + 1e-9 >= p.until;
    case WaitKind::NextFrame: return true;
    case WaitKind::Condition: return !p.condition || p.condition();
    case WaitKind::None: return true;
  }
  return true;
}

void RoutineScheduler::resumeDue() {
  // Routines started during this pass land beyond count; they have already run to their first
  // wait.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].stopped) continue;
    if (!due(entries_[i].handle.promise())) continue;
    if (!resume(entries_[i])) entries_[i].stopped = true;
  }
  collect();
}

void RoutineScheduler::collect() {
  if (running_ > 0) return;
  auto end = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.stopped) return false;
    e.handle.destroy();
    return true;
  });
  entries_.erase(end, entries_.end());
}

// Only marks, because the routine may be stopping itself and a running coroutine must not be
// destroyed. It then runs on to its next wait and is not resumed again.
void RoutineScheduler::stop(const Component& owner, const std::string& name) {
  for (Entry& e : entries_) {
    if (e.owner == &owner && e.name == name) e.stopped = true;
  }
}

void RoutineScheduler::stop(RoutineHandle handle) {
  for (Entry& e : entries_) {
    if (e.id == handle.id) e.stopped = true;
  }
}

void RoutineScheduler::stopAll(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.owner == &owner) e.stopped = true;
  }
}

// Stopped entries can stay in the list until collect(), so they are left out here.
int RoutineScheduler::pendingCount() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

int RoutineScheduler::pendingCount(const Component& owner, const std::string& name) const {
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return !e.stopped && e.owner == &owner && e.name == name; }));
}

}  // namespace fw
