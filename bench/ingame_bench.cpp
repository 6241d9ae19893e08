// One in-game frame of the day's own work (the scene mover, then the step queue) with the whole
// game scene loaded, while the player walks; and how often that walk allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/world/location.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
}  // namespace

// Every allocation of the benchmark program passes here, the C library's as well as every form of
// `new` (plain, array, aligned, no-throw ones call these); only the timed walk is counted.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
extern "C" void __libc_free(void*);

namespace {
void Count() {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
}
}  // namespace

extern "C" void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t k, std::size_t n) {
  Count();
  return __libc_calloc(k, n);
}
extern "C" void* realloc(void* p, std::size_t n) {
  Count();
  return __libc_realloc(p, n);
}
extern "C" void free(void* p) {
  __libc_free(p);
}

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
  Count();
  if (void* p = __libc_memalign(static_cast<std::size_t>(a), n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return operator new(n, a);
}
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

// The location events the mover is heading for (one list the player passes by, one walked up to)
// and how far along each is: a frame that moves one on fired an event.
struct NextEvents {
  const Place::Location::Manager* passBy;
  const Place::Location::Manager* walkTo;
  int passByAt, walkToAt;
  explicit NextEvents(const TimeFlow::SceneMove& mover)
      : passBy(mover.m_location),
        walkTo(mover.m_location_wait),
        passByAt(passBy ? passBy->Index() : 0),
        walkToAt(walkTo ? walkTo->Index() : 0) {}
  bool Fired() const {
    return (passBy && passBy->Index() != passByAt) || (walkTo && walkTo->Index() != walkToAt);
  }
};

// A new game whose opening walk is over: the player walks the first morning.
bool Walking(eng::Harness& h) {
  game::StartNewGame(true, "");
  Action::Manager& queue = *Action::Manager::Instance();
  for (int i = 0; i < 3000 && queue.isWait(); ++i) h.Frames(1);
  return !queue.isWait();
}

void BM_InGameFrameWalking(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::HarnessOptions o;
  o.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/assets";
  o.scene = "scene/main.scene.xml";
  eng::Harness h(o);
  game::World world;
  std::string error;
  if (!h.Ok() || !game::WireGame(&error)) {
    state.SkipWithError((h.Ok() ? error : h.Error()).c_str());
    return;
  }
  // A day and a night with real frames first: every place laid out, every script started.
  game::StartNewGame(true, "");
  h.Seconds(150);
  if (!Walking(h)) {
    state.SkipWithError("the opening walk did not end");
    return;
  }
  TimeFlow::Manager& flow = *TimeFlow::Manager::Instance();
  Action::Manager& queue = *Action::Manager::Instance();
  long long frames = 0, eventFrames = 0, walkAllocations = 0, eventAllocations = 0;
  bool stepBegan = false;
  queue.SetObserver([&stepBegan](const Action::iData&) { stepBegan = true; });
  for (auto _ : state) {
    // Only the walk is measured: an event that stops the world starts a fresh morning.
    if (queue.isWait() || flow.m_scenMover.m_dontmove != TimeFlow::SceneMove::Move::nothing ||
        flow.m_situation.m_current_Day != 1) {
      state.PauseTiming();
      if (!Walking(h)) {
        state.SkipWithError(Action::Manager::Instance()->StateJson().c_str());
        break;
      }
      state.ResumeTiming();
    }
    stepBegan = false;
    const NextEvents next(flow.m_scenMover);
    g_allocations = 0;
    g_counting = true;
    flow.m_scenMover.Update();
    queue.Update();
    g_counting = false;
    ++frames;
    // A frame where an event fired (a door's sound, a walking talk, the steps it makes) is counted
    // apart; the walk itself should make nothing.
    if (next.Fired() || stepBegan || queue.isWait() || queue.DeferredCount()) {
      ++eventFrames;
      eventAllocations += g_allocations.load();
    } else {
      walkAllocations += g_allocations.load();
    }
  }
  queue.SetObserver(nullptr);
  state.counters["walk_allocs"] = static_cast<double>(walkAllocations);
  state.counters["event_frames"] = static_cast<double>(eventFrames);
  // Proof that the counter counts: the frames where an event fired do allocate.
  state.counters["event_allocs"] = static_cast<double>(eventAllocations);
}
BENCHMARK(BM_InGameFrameWalking)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
