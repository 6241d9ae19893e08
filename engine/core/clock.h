// Local date and time. The browser reads the device's clock; headless runs set it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A point in time as .NET-style ticks: 100 ns since 0001-01-01 00:00 UTC.
struct DateTime {
  int64_t utc_ticks = 0;
  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;

  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86400LL * TicksPerSecond;
  static DateTime FromUnixSeconds(double s);
  double ToUnixSeconds() const;
};

// Calendar fields of a local time.
struct LocalTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  // Offset of local time from UTC at the given moment, in minutes (Korea: +540).
  virtual int UtcOffsetMinutes(DateTime at) const = 0;

  LocalTime Local(DateTime at) const;
  LocalTime LocalNow() const { return Local(Now()); }
  // Ticks of local time (UTC ticks + offset), as .NET's DateTime.Now.Ticks would give.
  int64_t LocalTicks(DateTime at) const;
  // Patterns: yyyy MM dd HH mm ss, other characters copied ("yyyy. MM. dd." -> "2026. 12. 23.").
  std::string Format(DateTime at, std::string_view pattern) const;
};

// The settable clock of headless runs: starts at a fixed moment, advances only when told.
class ManualClock : public Clock {
 public:
  ManualClock();  // 2026-01-01 09:00 at UTC+9
  DateTime Now() const override { return m_now; }
  int UtcOffsetMinutes(DateTime) const override { return m_offset; }
  void Set(DateTime now, int offset_minutes) { m_now = now, m_offset = offset_minutes; }
  void Advance(double seconds);
  // "2026-12-23T08:00:00+09:00", "2026-12-23T08:00:00Z", "2026-12-23T08:00" (offset kept), "2026-12-23".
  bool SetIso(std::string_view iso);

 private:
  DateTime m_now;
  int m_offset = 540;
};

// The device's clock through the C library (natively) or the browser's Date (on the web).
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
  int UtcOffsetMinutes(DateTime at) const override;
};

// Civil date helpers (proleptic Gregorian); days count from 1970-01-01.
int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(int64_t days, int& y, int& m, int& d);
// The forms SetIso takes (seconds and a fraction optional, 'T' or a space). `offset_minutes`, if
// given, is the offset assumed when the text names none and receives the offset used.
std::optional<DateTime> ParseIso(std::string_view iso, int* offset_minutes);

}  // namespace eng
