/*
 * Pins the random generator's exact output and the bounds of its ranges, then checks calendar
 * conversion, tick values and the two clocks. Seeds are fixed, so the random tests give the same
 * result on each run. The clock tests mostly use ManualClock, which moves only through SetIso and
 * Advance; SystemClock gets loose bounds because its values depend on the host.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/random.h"

namespace eng {
namespace {

TEST(Random, MatchesThePcg32Reference) {
  // The reference generator's published output for state 42, stream 54.
  Random r;
  r.Seed(42, 54);
  for (uint32_t want :
       {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
    EXPECT_EQ(r.Next(), want);
  }
}

TEST(Random, SeedDecidesTheSequence) {
  // Pinned: changing the fixed stream or the seeding would change every seeded game.
  Random a(1);
  for (uint32_t want : {0xf063dc4bu, 0xb1241f91u, 0xf842f2c2u, 0xa65b6d95u}) {
    EXPECT_EQ(a.Next(), want);
  }
  Random b(20260101);
  for (int want : {79, 9, 86, 93}) EXPECT_EQ(b.Range(0, 100), want);
  // Reseeding restarts; another seed gives another sequence.
  a.Seed(1);
  EXPECT_EQ(a.Next(), 0xf063dc4bu);
  Random c(2);
  EXPECT_NE(c.Next(), 0xf063dc4bu);
}

TEST(Random, IntRangeIsHalfOpenAndCoversEveryValue) {
  Random r(5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  // An empty or reversed range returns its lower bound: both 5 to 5 and 5 to 2 give 5.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(0, 1), 0);
  // The widest range must not overflow.
  for (int i = 0; i < 100; ++i) {
    // The span is 4294967295, which fits an unsigned 32-bit value but not a signed one. The upper
    // bound stays excluded even here.
    const int v = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
  }
}

TEST(Random, IntRangeIsRoughlyUniform) {
  Random r(9);
  int counts[3] = {};
  for (int i = 0; i < 30000; ++i) ++counts[r.Range(0, 3)];
  // 30000 draws over three values average 10000 each, with a standard deviation near 82, so 500
  // leaves ample room.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, FloatRangeIsInclusiveAndValueBelowOne) {
  Random r(3);
  for (int i = 0; i < 5000; ++i) {
    const float f = r.Range(-1.5f, 2.0f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.0f);
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Civil, DaysRoundTripAndKnownDates) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(1, 1, 1), -719162);
  EXPECT_EQ(DaysFromCivil(2024, 3, 1) - DaysFromCivil(2024, 2, 28), 2);  // leap year
  EXPECT_EQ(DaysFromCivil(2100, 3, 1) - DaysFromCivil(2100, 2, 28), 1);  // century, no leap
  // The sweep runs from roughly year -220 to 4160, so days before 1970 and before year 1 must
  // convert too. The odd step varies the month and day being tested.
  for (int64_t days = -800000; days < 800000; days += 997) {
    int y, m, d;
    CivilFromDays(days, y, m, d);
    ASSERT_EQ(DaysFromCivil(y, m, d), days) << y << "-" << m << "-" << d;
  }
}

TEST(DateTimeTicks, UnixSecondsRoundTrip) {
  // Ticks are 100 ns units counted from 0001-01-01: 719162 days of 86400 seconds, times 10000000,
  // give this value for 1970.
  EXPECT_EQ(DateTime::FromUnixSeconds(0).utc_ticks, 621355968000000000LL);
  const DateTime t = DateTime::FromUnixSeconds(1766000000.5);
  EXPECT_DOUBLE_EQ(t.ToUnixSeconds(), 1766000000.5);
}

TEST(ManualClock, StartsAtNewYearMorningInKorea) {
  ManualClock c;
  EXPECT_EQ(c.UtcOffsetMinutes(c.Now()), 540);
  EXPECT_EQ(c.LocalNow(), (LocalTime{2026, 1, 1, 9, 0, 0}));
  EXPECT_EQ(c.Format(c.Now(), "yyyy-MM-dd HH:mm:ss"), "2026-01-01 09:00:00");
  // .NET's DateTime.Now.Ticks for that moment.
  EXPECT_EQ(c.LocalTicks(c.Now()), 639028548000000000LL);
}

TEST(ManualClock, SetIsoForms) {
  ManualClock c;
  ASSERT_TRUE(c.SetIso("2026-12-23T08:00:00+09:00"));
  EXPECT_EQ(c.Format(c.Now(), "yyyy. MM. dd. HH:mm"), "2026. 12. 23. 08:00");
  const DateTime korea = c.Now();

  ASSERT_TRUE(c.SetIso("2026-12-22T23:00:00Z"));
  // Now() compares as a UTC moment: 08:00 at +09:00 is 23:00 UTC the day before. Only the offset
  // changed.
  EXPECT_EQ(c.Now(), korea);  // the same moment
  EXPECT_EQ(c.UtcOffsetMinutes(c.Now()), 0);
  EXPECT_EQ(c.Format(c.Now(), "HH"), "23");

  ASSERT_TRUE(c.SetIso("2026-05-01T12:30:00-04:30"));
  // The sign covers the minutes as well: -(4 * 60 + 30) is -270.
  EXPECT_EQ(c.UtcOffsetMinutes(c.Now()), -270);
  EXPECT_EQ(c.Format(c.Now(), "dd HH:mm"), "01 12:30");

  // No offset: the clock's offset is kept.
  ASSERT_TRUE(c.SetIso("2026-12-23T08:00"));
  EXPECT_EQ(c.UtcOffsetMinutes(c.Now()), -270);
  EXPECT_EQ(c.Format(c.Now(), "yyyyMMddHHmmss"), "20261223080000");

  ASSERT_TRUE(c.SetIso("2027-02-03"));
  EXPECT_EQ(c.LocalNow(), (LocalTime{2027, 2, 3, 0, 0, 0}));

  const DateTime before = c.Now();
  // Calendar errors are refused along with bad syntax: 2026 has no 29 February, while 2028 below
  // does. A refused string must leave the clock as it was.
  for (const char* bad : {"", "2026-13-01", "2026-02-29", "2026-12-23T24:00", "2026-1-01",
                          "2026-12-23T08:00:00+9", "2026-12-23T08:00x", "tomorrow"}) {
    EXPECT_FALSE(c.SetIso(bad)) << bad;
  }
  EXPECT_EQ(c.Now(), before);
  EXPECT_TRUE(c.SetIso("2028-02-29"));
}

TEST(ManualClock, AdvanceCrossesMidnightAndYears) {
  ManualClock c;
  ASSERT_TRUE(c.SetIso("2026-12-31T23:59:30+09:00"));
  c.Advance(45);
  EXPECT_EQ(c.Format(c.Now(), "yyyy-MM-dd HH:mm:ss"), "2027-01-01 00:00:15");
  EXPECT_EQ(c.Format(c.Now(), "M d yy"), "M d yy");  // only the listed patterns are replaced
}

TEST(SystemClock, OffsetIsWholeMinutesWithinADay) {
  SystemClock c;
  const DateTime now = c.Now();
  EXPECT_GT(now.ToUnixSeconds(), 1.7e9);
  // The host's time zone is unknown, so only the size of the offset is bounded, at 1080 minutes
  // either way.
  EXPECT_LE(std::abs(c.UtcOffsetMinutes(now)), 18 * 60);
}

}  // namespace
}  // namespace eng
