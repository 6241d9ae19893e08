/*
 * Converts between instants in UTC ticks, calendar fields and text, and supplies both a settable
 * clock and the device clock. Local adds the offset from UtcOffsetMinutes to an instant and splits
 * the sum into fields, which Format prints. ParseIso goes the other way, through DaysFromCivil to
 * ticks, and subtracts the offset. The civil functions count days from 1970 while ticks start at
 * year 1, so crossings between them shift by kEpochDays or kUnixEpochTicks.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/html5.h>
#endif

namespace eng {

namespace {

constexpr int64_t kTicksPerMinute = 60 * DateTime::TicksPerSecond;
// Days from 0001-01-01 (where ticks start) to 1970-01-01 (where DaysFromCivil counts from).
constexpr int64_t kEpochDays = 719162;
constexpr int64_t kUnixEpochTicks = kEpochDays * DateTime::TicksPerDay;

// Rounds toward negative infinity, where plain division rounds toward zero: -1 by 400 gives -1,
// not 0. Days and years below zero depend on it.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table directly; ParseIso tests the month before it calls
// this.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  pos += count;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

void Pad(std::string& out, int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  out += buf;
}

}  // namespace

DateTime DateTime::FromUnixSeconds(double s) {
  return {kUnixEpochTicks + static_cast<int64_t>(std::llround(s * TicksPerSecond))};
}

double DateTime::ToUnixSeconds() const {
  // Subtracting as integers first matters: ticks since year 1 are near 6e17, beyond the 2^53 up to
  // which a double is exact.
  return static_cast<double>(utc_ticks - kUnixEpochTicks) / TicksPerSecond;
}

int64_t Clock::LocalTicks(DateTime at) const {
  return at.utc_ticks + UtcOffsetMinutes(at) * kTicksPerMinute;
}

LocalTime Clock::Local(DateTime at) const {
  const int64_t ticks = LocalTicks(at);
  // The floor keeps secs between 0 and 86399 even for negative ticks; part seconds are dropped.
  const int64_t days = FloorDiv(ticks, DateTime::TicksPerDay);
  const int64_t secs = (ticks - days * DateTime::TicksPerDay) / DateTime::TicksPerSecond;
  LocalTime t;
  CivilFromDays(days - kEpochDays, t.year, t.month, t.day);
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

std::string Clock::Format(DateTime at, std::string_view pattern) const {
  const LocalTime t = Local(at);
  std::string out;
  // Tokens are matched by case, so MM is the month and mm the minute; a single M is copied as
  // text.
  for (size_t i = 0; i < pattern.size();) {
    const std::string_view rest = pattern.substr(i);
    if (rest.starts_with("yyyy")) {
      Pad(out, t.year, 4), i += 4;
    } else if (rest.starts_with("MM")) {
      Pad(out, t.month, 2), i += 2;
    } else if (rest.starts_with("dd")) {
      Pad(out, t.day, 2), i += 2;
    } else if (rest.starts_with("HH")) {
      Pad(out, t.hour, 2), i += 2;
    } else if (rest.starts_with("mm")) {
      Pad(out, t.minute, 2), i += 2;
    } else if (rest.starts_with("ss")) {
      Pad(out, t.second, 2), i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

ManualClock::ManualClock() {
  m_offset = 540;
  m_now = {DaysFromCivil(2026, 1, 1) * DateTime::TicksPerDay + kUnixEpochTicks};
}

void ManualClock::Advance(double seconds) {
  m_now.utc_ticks += static_cast<int64_t>(std::llround(seconds * DateTime::TicksPerSecond));
}

bool ManualClock::SetIso(std::string_view iso) {
  // Work on a copy: text without a zone is read at the current offset, and a failed parse leaves
  // the clock untouched.
  int offset = m_offset;
  const std::optional<DateTime> at = ParseIso(iso, &offset);
  if (!at) return false;
  m_now = *at;
  m_offset = offset;
  return true;
}

#ifdef __EMSCRIPTEN__

// The moment is passed in because the offset can change with daylight saving. For Korea the
// browser returns -540, so this gives 540.
EM_JS(int, eng_utc_offset_minutes, (double unix_ms), {
  // getTimezoneOffset is UTC minus local; ours is local minus UTC.
  return -new Date(unix_ms).getTimezoneOffset();
});

DateTime SystemClock::Now() const {
  return DateTime::FromUnixSeconds(emscripten_date_now() / 1000);
}

int SystemClock::UtcOffsetMinutes(DateTime at) const {
  return eng_utc_offset_minutes(at.ToUnixSeconds() * 1000);
}

#else

DateTime SystemClock::Now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return {kUnixEpochTicks + ns / 100};
}

int SystemClock::UtcOffsetMinutes(DateTime at) const {
  // floor, not a plain cast, so half a second before 1970 becomes -1 and not 0.
  const auto t = static_cast<time_t>(std::floor(at.ToUnixSeconds()));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  // The local calendar fields read back as if they were UTC differ from t by the offset.
  return static_cast<int>((timegm(&local) - t) / 60);
}

#endif

// Howard Hinnant's days_from_civil: days since 1970-01-01.
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  const int64_t yy = static_cast<int64_t>(y) - (m <= 2);
  const int64_t era = FloorDiv(yy, 400);
  const int64_t yoe = yy - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves the origin from 0000-03-01 to
  // 1970-01-01. For the latter, era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. Day 0 gives doe 135080, yoe 369, doy 306 and
  // mp 10, which is 1 January 1970.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::optional<DateTime> ParseIso(std::string_view iso, int* offset_minutes) {
  size_t p = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int64_t fraction_ticks = 0;
  if (!Digits(iso, p, 4, y) || !Expect(iso, p, '-') || !Digits(iso, p, 2, mo) ||
      !Expect(iso, p, '-') || !Digits(iso, p, 2, d)) {
    return std::nullopt;
  }
  // The caller's value stands unless the text names a zone; a null pointer means UTC.
  int offset = offset_minutes ? *offset_minutes : 0;
  if (p < iso.size()) {
    if (iso[p] != 'T' && iso[p] != ' ') return std::nullopt;
    ++p;
    if (!Digits(iso, p, 2, h) || !Expect(iso, p, ':') || !Digits(iso, p, 2, mi)) {
      return std::nullopt;
    }
    if (p < iso.size() && iso[p] == ':') {
      ++p;
      if (!Digits(iso, p, 2, s)) return std::nullopt;
      if (p < iso.size() && iso[p] == '.') {
        ++p;
        // Each digit is worth a tenth of the one before: .25 adds 2,000,000 and then 500,000
        // ticks.
        int64_t scale = DateTime::TicksPerSecond;
        const size_t first = p;
        while (p < iso.size() && iso[p] >= '0' && iso[p] <= '9') {
          scale /= 10;
          fraction_ticks += (iso[p] - '0') * scale;  // digits past 100 ns add nothing
          ++p;
        }
        if (p == first) return std::nullopt;
      }
    }
    if (p < iso.size()) {
      if (iso[p] == 'Z') {
        offset = 0, ++p;
      } else if (iso[p] == '+' || iso[p] == '-') {
        const int sign = iso[p] == '-' ? -1 : 1;
        ++p;
        int oh = 0, om = 0;
        if (!Digits(iso, p, 2, oh)) return std::nullopt;
        if (p < iso.size() && iso[p] == ':') ++p;
        if (p < iso.size() && !Digits(iso, p, 2, om)) return std::nullopt;
        if (oh > 18 || om > 59) return std::nullopt;
        offset = sign * (oh * 60 + om);
      }
    }
    if (p != iso.size()) return std::nullopt;
  }
  // Range checks wait until the text has been read, and the month is tested before DaysInMonth
  // uses it. A leap second, 60, is refused.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 ||
      s > 59) {
    return std::nullopt;
  }
  const int64_t local_ticks = (DaysFromCivil(y, mo, d) + kEpochDays) * DateTime::TicksPerDay +
                              (h * 3600LL + mi * 60 + s) * DateTime::TicksPerSecond +
                              fraction_ticks;
  // Written on success only, so a caller's offset survives bad text. 08:00 at +540 becomes 23:00
  // UTC of the day before.
  if (offset_minutes) *offset_minutes = offset;
  return DateTime{local_ticks - offset * kTicksPerMinute};
}

}  // namespace eng
