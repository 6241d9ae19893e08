/*
 * Runs coroutines for scripts across frames. Start takes over a coroutine, wraps it in an entry
 * and runs it to its first wait. The co_await types record in the promise what to wait for; Tick
 * reads that and resumes the entry once the condition holds. Stopping only flags an entry, and
 * Reap frees the coroutine when it is off the stack, with m_current_owner and m_ticking telling it
 * whether the list itself may shrink.
 */
#include "engine/scene/routine.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"

namespace eng {

// The exception ends here and does not reach Resume, which can then restore running and
// m_current_owner as usual.
void Routine::promise_type::unhandled_exception() {
  Log::Write("[routine] a routine ended with an exception");
  done = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (m_handle) m_handle.destroy();
    m_handle = o.m_handle;
    o.m_handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

namespace {
RoutineScheduler* CurrentScheduler() {
  if (!Engine::HasCurrent()) return nullptr;
  return &Engine::Current().GetScene().Routines();
}
}  // namespace

// Returning false resumes the awaiting coroutine at once. Start gives 0 for an inactive node, and
// since ids begin at 1, Running(0) is false and the caller simply carries on.
bool Routine::await_suspend(Handle awaiting) {
  RoutineScheduler* sched = CurrentScheduler();
  const Script* owner = sched ? sched->CurrentOwner() : nullptr;
  if (!sched || !owner) return false;  // nothing to run it on: carry on at once
  RoutineId id = sched->Start(*const_cast<Script*>(owner), std::move(*this));
  if (!sched->Running(id)) return false;  // it finished without waiting
  awaiting.promise().wait = WaitKind::Join;
  awaiting.promise().join = id;
  return true;
}

void Seconds::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitKind::Seconds;
  double now = Engine::HasCurrent() ? Engine::Current().GetTime().time : 0.0;
  h.promise().until_time = now + seconds;
}

bool Join::await_ready() const {
  RoutineScheduler* sched = CurrentScheduler();
  return !sched || !sched->Running(id);
}

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

void RoutineScheduler::Clear() {
  for (auto& e : m_entries)
    if (e->handle && !e->running) e->handle.destroy();
  m_entries.clear();
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) const {
  for (auto& e : m_entries)
    if (e->id == id) return e.get();
  return nullptr;
}

RoutineId RoutineScheduler::Start(Script& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  if (!owner.GetNode().ActiveInHierarchy()) {
    Log::Write("[routine] cannot start a routine on inactive node " + owner.GetNode().Path());
    h.destroy();
    return 0;
  }
  auto e = std::make_unique<Entry>();
  e->id = m_next++;
  e->owner = &owner;
  e->handle = h;
  // Entries live on the heap, so raw stays valid when a nested Start makes m_entries grow.
  Entry* raw = e.get();
  m_entries.push_back(std::move(e));
  raw->resumed_frame = m_frame;
  Resume(*raw);
  RoutineId id = raw->id;
  if (raw->cancelled || raw->handle.promise().done) {
    if (!raw->running) {
      raw->handle.destroy();
      raw->handle = nullptr;
      raw->cancelled = true;
    }
  }
  return id;
}

void RoutineScheduler::Resume(Entry& e) {
  const Script* previous = m_current_owner;
  m_current_owner = e.owner;
  e.running = true;
  e.handle.promise().wait = WaitKind::None;
  e.handle.resume();
  e.running = false;
  // Restored rather than cleared, because a nested Start runs inside another routine's resume.
  m_current_owner = previous;
}

void RoutineScheduler::Stop(RoutineId id) {
  if (Entry* e = FindEntry(id)) e->cancelled = true;
  Reap();
}

void RoutineScheduler::StopOwnedBy(const Script* owner) {
  for (auto& e : m_entries)
    if (e->owner == owner) e->cancelled = true;
  Reap();
}

bool RoutineScheduler::Running(RoutineId id) const {
  Entry* e = FindEntry(id);
  return e && !e->cancelled && e->handle && !e->handle.promise().done;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (auto& e : m_entries)
    if (!e->cancelled && e->handle && !e->handle.promise().done) ++n;
  return n;
}

// Frees finished and cancelled routines that are not on the stack right now.
void RoutineScheduler::Reap() {
  for (auto& e : m_entries) {
    // A routine that stops itself is still executing here, and destroying a coroutine that is not
    // suspended is undefined behaviour.
    if (e->running || !e->handle) continue;
    if (e->cancelled || e->handle.promise().done) {
      e->handle.destroy();
      e->handle = nullptr;
      e->cancelled = true;
    }
  }
  if (m_current_owner || m_ticking) return;  // entries may be referenced up the stack
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const std::unique_ptr<Entry>& e) { return !e->handle; }),
                  m_entries.end());
}

void RoutineScheduler::Tick(double now, long frame) {
  m_frame = frame;
  m_ticking = true;
  // A resumed routine may start others and so reallocate m_entries. The copied pointers stay good
  // because Reap erases no entry while m_ticking is set; routines started during the pass are not
  // in it.
  std::vector<Entry*> snapshot;
  snapshot.reserve(m_entries.size());
  for (auto& e : m_entries) snapshot.push_back(e.get());
  for (Entry* e : snapshot) {
    if (e->cancelled || !e->handle || e->running) continue;
    if (e->resumed_frame == frame) continue;
    auto& p = e->handle.promise();
    if (p.done) continue;
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::Seconds:
        // The tolerance absorbs rounding: Seconds{0.1f} begun at 0 gives until_time 0.1000000015,
        // which a now of 0.1 would miss by a hair and wait another frame.
        ready = now + 1e-7 >= p.until_time;
        break;
      case WaitKind::Until:
        ready = !p.pred || p.pred();
        break;
      case WaitKind::Join:
        // A routine awaited with co_await sits after its waiter in m_entries, so if it ends in
        // frame 8, the waiter goes on in frame 9.
        ready = !Running(p.join);
        break;
    }
    // The condition may have cancelled this routine (it can touch the scene).
    if (!ready || e->cancelled || !e->handle) continue;
    e->resumed_frame = frame;
    Resume(*e);
  }
  m_ticking = false;
  Reap();
}

}  // namespace eng
