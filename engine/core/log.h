// The diagnostic log: one line per call, printed and kept so that tests can assert lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
 public:
  // Writes one line (to stderr natively, the browser console on the web) and keeps it.
  static void Write(std::string_view line);

  // Kept lines, oldest first; at most `Capacity` are kept.
  static const std::vector<std::string>& Lines();
  static void Clear();
  static bool Contains(std::string_view fragment);

  // When false, lines are kept but not printed (tests that expect errors keep output clean).
  static void SetEcho(bool echo);
  // An extra sink (the run tool's wait-log); empty to remove.
  static void SetSink(std::function<void(std::string_view)> sink);

  static constexpr size_t Capacity = 20000;
};

}  // namespace eng
