// Routines: coroutines that span frames, owned by a script, resumed at most once per frame.
//
//   eng::Routine Fade() {
//     for (int i = 0; i < 10; ++i) { Step(i); co_await eng::Seconds{0.1f}; }
//   }
//   StartRoutine(Fade());
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/coro.h"

namespace eng {

class Script;
using RoutineId = uint64_t;

enum class WaitKind { None, NextFrame, Seconds, Until, Join };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until_time = 0;
    std::function<bool()> pred;
    RoutineId join = 0;
    bool done = false;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = m_handle;
    m_handle = nullptr;
    return h;
  }

  // co_await on a routine object starts it for the same script and waits until it ends.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle awaiting);
  void await_resume() const noexcept {}

 private:
  Handle m_handle = nullptr;
};

// Waits: the next frame; seconds of scaled time; until a condition holds; until a routine ends.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};

struct Seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct Until {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Until;
    h.promise().pred = std::move(pred);
  }
  void await_resume() const noexcept {}
};

struct Join {
  RoutineId id;
  bool await_ready() const;
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Join;
    h.promise().join = id;
  }
  void await_resume() const noexcept {}
};

// Runs the routines of one scene.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  // Runs the routine at once up to its first wait.
  RoutineId Start(Script& owner, Routine routine);
  void Stop(RoutineId id);
  void StopOwnedBy(const Script* owner);
  bool Running(RoutineId id) const;
  // One pass at scaled time `now`; each routine resumes at most once.
  void Tick(double now, long frame);
  size_t Count() const;
  // Ends every routine at once (the scene is going away).
  void Clear();
  // The routine being resumed right now (for nested starts); 0 outside routines.
  const Script* CurrentOwner() const { return m_current_owner; }

 private:
  struct Entry {
    RoutineId id;
    Script* owner;
    Routine::Handle handle;
    bool running = false;
    bool cancelled = false;
    long resumed_frame = -1;
  };
  void Resume(Entry& e);
  void Reap();
  Entry* FindEntry(RoutineId id) const;

  std::vector<std::unique_ptr<Entry>> m_entries;
  RoutineId m_next = 1;
  long m_frame = 0;
  const Script* m_current_owner = nullptr;
  bool m_ticking = false;
};

}  // namespace eng
