/*
 * Keeps recent log lines in one shared, mutex-guarded state that is built on first use. Write
 * stores a line first, then prints it and passes it to the sink with the mutex released. Lines
 * copies the deque into a snapshot only if something was written since the last copy.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace eng {

namespace {

// Kept in a deque so that dropping the oldest line is cheap; Lines() hands out a snapshot
// rebuilt only after a change.
struct LogState {
  std::mutex mutex;
  std::deque<std::string> lines;
  // Lines returns a reference to this, so what a caller holds can change at a later Lines or Clear
  // call.
  std::vector<std::string> snapshot;
  bool snapshot_stale = false;
  bool echo = true;
  std::function<void(std::string_view)> sink;
};

LogState& State() {
  static LogState state;
  return state;
}

void Print(std::string_view line) {
#ifdef __EMSCRIPTEN__
  emscripten_log(EM_LOG_CONSOLE, "%.*s", static_cast<int>(line.size()), line.data());
#else
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#endif
}

}  // namespace

void Log::Write(std::string_view line) {
  LogState& s = State();
  std::function<void(std::string_view)> sink;
  bool echo;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.emplace_back(line);
    while (s.lines.size() > Capacity) s.lines.pop_front();
    s.snapshot_stale = true;
    echo = s.echo;
    // The copy stays callable even if SetSink replaces the stored one meanwhile.
    sink = s.sink;
  }
  if (echo) Print(line);
  // Outside the lock: a sink may well write to the log itself.
  if (sink) sink(line);
}

const std::vector<std::string>& Log::Lines() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.snapshot_stale) {
    s.snapshot.assign(s.lines.begin(), s.lines.end());
    s.snapshot_stale = false;
  }
  return s.snapshot;
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.lines.clear();
  // Emptied along with the lines, so no rebuild is due and the flag can be reset.
  s.snapshot.clear();
  s.snapshot_stale = false;
}

bool Log::Contains(std::string_view fragment) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Searches the kept lines only; those dropped beyond Capacity are not found.
  for (const std::string& line : s.lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Log::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo = echo;
}

void Log::SetSink(std::function<void(std::string_view)> sink) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace eng
