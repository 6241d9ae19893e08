/*
 * Checks the text helpers against tables of inputs and exact results: UTF-16 measuring and
 * cutting, conversions, replacing, splitting, formatting, parsing and JSON quoting. Strings are
 * held as UTF-8 while lengths and prefixes are counted in UTF-16 units, so one character may be
 * several bytes and one or two units. Parsers report failure as an empty optional, which keeps a
 * bad input apart from a parsed zero or false. The tests share no state except the process-wide
 * numeric locale, which one of them changes and puts back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/core/text.h"

namespace eng::text {
namespace {

// "𝄞" (U+1D11E) takes a surrogate pair in UTF-16; "한" and "é" take one unit each.
const std::string kClef = "\xF0\x9D\x84\x9E";

// A well-formed character counts one unit, or two above U+FFFF, and a byte that belongs to no
// valid sequence counts one by itself. So "a", the clef and "b" give 1 + 2 + 1 = 4, while the
// three bytes of an encoded surrogate give 3.
TEST(TextU16, CountsUnitsIncludingSurrogatesAndStrayBytes) {
  struct Case {
    std::string s;
    size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"한국어", 3},
      {"é", 1},
      {kClef, 2},
      {"a" + kClef + "b", 4},
      {"\xFF", 1},          // not UTF-8 at all
      {"\xE4\xB8", 2},      // a truncated sequence: two stray bytes
      {"\xC0\xAF", 2},      // overlong '/'
      {"\xED\xA0\x80", 3},  // an encoded surrogate is not a character
  };
  for (const auto& c : cases) EXPECT_EQ(U16Length(c.s), c.units) << c.s;
}

TEST(TextU16, PrefixNeverSplitsAPair) {
  // The string measures 1 + 2 + 1 = 4 units, so a limit of 2 falls inside the clef and a limit of
  // 100 is past the end.
  const std::string s = "가" + kClef + "나";
  EXPECT_EQ(U16Prefix(s, 0), "");
  EXPECT_EQ(U16Prefix(s, 1), "가");
  EXPECT_EQ(U16Prefix(s, 2), "가");  // half a pair is dropped whole
  EXPECT_EQ(U16Prefix(s, 3), "가" + kClef);
  EXPECT_EQ(U16Prefix(s, 4), s);
  EXPECT_EQ(U16Prefix(s, 100), s);
}

TEST(TextU16, LastUnit) {
  EXPECT_EQ(U16Last(""), 0);
  EXPECT_EQ(U16Last("abc"), u'c');
  EXPECT_EQ(U16Last("사과"), u'과');
  EXPECT_EQ(U16Last("x" + kClef), char16_t(0xDD1E));  // the low surrogate
  EXPECT_EQ(U16Last("a\xE4\xB8"), char16_t(0xFFFD));  // truncated tail
  // Continuation bytes with no lead byte before them form no character, however far back the
  // search goes.
  EXPECT_EQ(U16Last("\x80\x80\x80\x80\x80"), char16_t(0xFFFD));
}

TEST(TextU16, ConversionsRoundTrip) {
  const std::string s = "a한" + kClef + "。";
  EXPECT_EQ(ToU16(s), u"a한\U0001D11E。");
  EXPECT_EQ(FromU16(ToU16(s)), s);
  EXPECT_EQ(FromU32(ToU32(s)), s);
  // Four code points here are five UTF-16 units, because the clef is a single char32_t but a
  // surrogate pair in UTF-16.
  EXPECT_EQ(ToU32(s).size(), 4u);
  // A lone surrogate cannot be encoded and becomes U+FFFD.
  EXPECT_EQ(FromU16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextReplaceAll, Table) {
  struct Case {
    std::string s, from, to, want;
  } cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aaa", "aa", "b", "ba"},  // overlapping: left to right, no overlap reuse
      {"ab", "a", "aa", "aab"},  // inserted text is not scanned again
      {"xyz", "", "!", "xyz"},   // empty pattern: unchanged
      {"{0}{0}", "{0}", "이름", "이름이름"},
      {"none", "q", "r", "none"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceAll(c.s, c.from, c.to), c.want) << c.s;
}

TEST(TextSplitTrim, Basics) {
  // N separators give N + 1 fields, and empty ones are kept. That is why the empty string yields
  // one empty field rather than none.
  EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
  EXPECT_EQ(Split("a,", ','), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_EQ(Trim("   "), "");
}

TEST(TextFormat, Table) {
  // The placeholders below index this list from 0 to 5, so {9} is out of range. A width pads to
  // that many characters, on the left when positive and on the right when negative: {1,-6} turns
  // -9876 into five characters and one space.
  const std::vector<FormatArg> args = {1234567LL, -9876LL, std::string("민수"), 2.5, 0LL, -1234.5};
  struct Case {
    std::string fmt, want;
  } cases[] = {
      {"{0}", "1234567"},
      {"{2}님, {0}원", "민수님, 1234567원"},
      {"{0:#,0}", "1,234,567"},
      {"{1:#,0}", "-9,876"},
      {"{4:#,0}", "0"},
      {"{5:#,0}", "-1,235"},  // half away from zero
      {"{3:0.00}", "2.50"},
      {"{3:#,0}", "3"},
      {"{3}", "2.5"},
      {"{2:#,0}", "민수"},  // strings ignore number formats
      {"{0,9}|{1,-6}|", "  1234567|-9876 |"},
      {"{9}", "{9}"},  // no such argument: left as written
      {"{x}", "{x}"},
      {"{0:zz}", "{0:zz}"},
      {"{{0}} {{", "{0} {"},
      {"}} }", "} }"},
      {"{0", "{0"},
      {"{ {1}", "{ -9876"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, args), c.want) << c.fmt;
}

TEST(TextFormat, DoublesPrintShortestLikeDotNet) {
  struct Case {
    double v;
    std::string want;
  } cases[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {1200000.0, "1200000"},
      {0.0001, "0.0001"},
      {1e-5, "1E-05"},
      {1e20, "1E+20"},
      {-2.5, "-2.5"},
      {0.0, "0"},
  };
  // The inner braces build a one-element argument list. The expected text has the fewest digits
  // that still identify the double, and an exponent has a sign and at least two digits, as in
  // 1E-05.
  for (const auto& c : cases) EXPECT_EQ(Format("{0}", {c.v}), c.want) << c.want;
}

TEST(TextFormat, Thousands) {
  EXPECT_EQ(Thousands(0), "0");
  EXPECT_EQ(Thousands(999), "999");
  EXPECT_EQ(Thousands(1000), "1,000");
  EXPECT_EQ(Thousands(-1234567), "-1,234,567");
  // The lowest 64-bit value is written as a subtraction because its magnitude does not fit a long
  // long literal. Its negation does not fit either, so grouping the digits cannot rely on simply
  // flipping the sign.
  EXPECT_EQ(Thousands(-9223372036854775807LL - 1), "-9,223,372,036,854,775,808");
}

TEST(TextParse, Integers) {
  struct Case {
    std::string s;
    std::optional<int> want;
  } cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+3", 3},
      {"\t0\n", 0},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1.0", std::nullopt},
      {"12a", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"+", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.s), c.want) << c.s;
  EXPECT_EQ(ParseInt64("9223372036854775807"), 9223372036854775807LL);
  EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
}

TEST(TextParse, Reals) {
  struct Case {
    std::string s;
    std::optional<double> want;
  } cases[] = {
      {"1.5", 1.5},
      {" -0.25 ", -0.25},
      {"3", 3.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"+4", 4.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1,5", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1e999", std::nullopt},
      {"1.5f", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.s), c.want) << c.s;
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  // The value fits a double, so the range has to be judged for float, whose largest value is about
  // 3.4e38.
  EXPECT_EQ(ParseFloat("1e39"), std::nullopt);  // past float's range
}

TEST(TextParse, RealsIgnoreTheLocale) {
  // A locale with a decimal comma must not change how numbers read or print.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string behind the returned pointer, so the name is
  // copied before the locale changes.
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  // These are EXPECT checks, which carry on after a failure, so the restoring call at the end is
  // still reached.
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseDouble("1,5"), std::nullopt);
  EXPECT_EQ(FloatToString(2.5f), "2.5");
  EXPECT_EQ(Format("{0}", {0.75}), "0.75");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextParse, Bools) {
  EXPECT_EQ(ParseBool("true"), true);
  EXPECT_EQ(ParseBool("TRUE"), true);
  EXPECT_EQ(ParseBool(" False "), false);
  EXPECT_EQ(ParseBool("1"), true);
  // The result must hold false; an empty optional would not compare equal to it.
  EXPECT_EQ(ParseBool("0"), false);
  EXPECT_EQ(ParseBool("yes"), std::nullopt);
  EXPECT_EQ(ParseBool("2"), std::nullopt);
  EXPECT_EQ(ParseBool(""), std::nullopt);
}

TEST(TextFloatToString, ShortestAndReadsBack) {
  EXPECT_EQ(FloatToString(0.1f), "0.1");
  EXPECT_EQ(FloatToString(4.0f), "4");
  EXPECT_EQ(FloatToString(-2.5f), "-2.5");
  EXPECT_EQ(FloatToString(0.0f), "0");
  EXPECT_EQ(FloatToString(1234567.0f), "1234567");
  EXPECT_EQ(FloatToString(1e20f), "1E+20");
  // Values with no short exact decimal form must come back as the same float. 16777217 is one past
  // the 24-bit precision of a float, so the literal itself is already rounded to 16777216.
  for (float v : {1.0f / 3, 3.14159265f, 1e-7f, 16777217.0f, -0.001f, 123.456f}) {
    EXPECT_EQ(ParseFloat(FloatToString(v)), v) << FloatToString(v);
  }
}

}  // namespace
}  // namespace eng::text

TEST(TextJson, QuotesEscapesAndKeepsUtf8) {
  EXPECT_EQ(eng::text::JsonQuote("a\"b\\c\n\t\x01 가"), "\"a\\\"b\\\\c\\n\\t\\u0001 가\"");
  EXPECT_EQ(eng::text::JsonQuote(""), "\"\"");
}
