#include <gtest/gtest.h>

#include "engine/core/linebreak.h"
#include "engine/render/backend.h"

namespace eng::text {
namespace {

// Size 10: a Hangul syllable or kana is 10 wide, a Latin letter 5.5, a space 3.
const AdvanceFn kAdvance = [](char32_t cp) { return FixedAdvance(10, cp); };

std::vector<std::string> Texts(const std::vector<BrokenLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineBreak, KoreanBreaksAtSpacesAndDropsThem) {
  const auto lines = BreakLines("안녕 하세요 여러분", 55, kAdvance);
  EXPECT_EQ(Texts(lines), (Lines{"안녕 하세요", "여러분"}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].width, 53);  // no trailing space counted
  EXPECT_FLOAT_EQ(lines[1].width, 30);
  // Never inside a word while a space is available.
  EXPECT_EQ(Texts(BreakLines("가 나다라", 35, kAdvance)), (Lines{"가", "나다라"}));
}

TEST(LineBreak, LatinBreaksAtSpaces) {
  EXPECT_EQ(Texts(BreakLines("hello world", 40, kAdvance)), (Lines{"hello", "world"}));
  EXPECT_EQ(Texts(BreakLines("hello world", 100, kAdvance)), (Lines{"hello world"}));
}

TEST(LineBreak, WordLongerThanALineSplitsBetweenSyllables) {
  EXPECT_EQ(Texts(BreakLines("가나다라마바", 25, kAdvance)), (Lines{"가나", "다라", "마바"}));
  EXPECT_EQ(Texts(BreakLines("가 나다라마바사", 30, kAdvance)), (Lines{"가", "나다라", "마바사"}));
  // A single character wider than the line still goes on a line of its own.
  EXPECT_EQ(Texts(BreakLines("가나", 5, kAdvance)), (Lines{"가", "나"}));
}

TEST(LineBreak, JapaneseRules) {
  struct Case {
    std::string text;
    float width;
    Lines want;
  } cases[] = {
      {"あいうえお", 20, {"あい", "うえ", "お"}},  // any two characters
      {"あいう。", 30, {"あい", "う。"}},          // never before 。
      {"あいう、", 30, {"あい", "う、"}},          // never before 、
      {"あい」う", 20, {"あ", "い」", "う"}},      // never before 」
      {"あいっ", 20, {"あ", "いっ"}},              // never before a small kana
      {"アイャ", 20, {"ア", "イャ"}},
      {"あい「う", 30, {"あい", "「う"}},  // never after 「
      {"日本語です", 30, {"日本語", "です"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(BreakLines(c.text, c.width, kAdvance)), c.want) << c.text;
  }
}

TEST(LineBreak, ExplicitBreaksEmptyTextAndNoWrap) {
  EXPECT_EQ(Texts(BreakLines("가\n\n나", 100, kAdvance)), (Lines{"가", "", "나"}));
  EXPECT_EQ(Texts(BreakLines("가\r\n나\n", 0, kAdvance)), (Lines{"가", "나", ""}));
  const auto empty = BreakLines("", 50, kAdvance);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].text, "");
  EXPECT_EQ(empty[0].width, 0);
  // Width 0 (or less) never wraps, but "\n" still breaks.
  EXPECT_EQ(Texts(BreakLines("아주 긴 문장이 한 줄로 남는다", 0, kAdvance)),
            (Lines{"아주 긴 문장이 한 줄로 남는다"}));
  EXPECT_EQ(Texts(BreakLines("가나다\n라", -1, kAdvance)), (Lines{"가나다", "라"}));
}

TEST(LineBreak, ExactFitDoesNotWrapDespiteFloatSums) {
  const AdvanceFn small = [](char32_t cp) { return FixedAdvance(0.1f, cp); };
  float exact = 0;
  for (int i = 0; i < 10; ++i) exact += FixedAdvance(0.1f, 'a');
  EXPECT_EQ(Texts(BreakLines("aaaaaaaaaa", 10 * FixedAdvance(0.1f, 'a'), small)),
            (Lines{"aaaaaaaaaa"}));
  EXPECT_EQ(Texts(BreakLines("aaaaaaaaaa", exact, small)), (Lines{"aaaaaaaaaa"}));
}

TEST(FixedMetrics, WideNarrowSpace) {
  EXPECT_EQ(FixedAdvance(10, U'한'), 10);
  EXPECT_EQ(FixedAdvance(10, U'あ'), 10);
  EXPECT_EQ(FixedAdvance(10, U'漢'), 10);
  EXPECT_EQ(FixedAdvance(10, U'。'), 10);
  EXPECT_EQ(FixedAdvance(10, U'Ａ'), 10);   // fullwidth A
  EXPECT_EQ(FixedAdvance(10, U'ｱ'), 5.5f);  // halfwidth katakana stays narrow
  EXPECT_EQ(FixedAdvance(10, U'a'), 5.5f);
  EXPECT_EQ(FixedAdvance(10, U' '), 3);
}

}  // namespace
}  // namespace eng::text
