#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/linebreak.h"
#include "engine/core/text.h"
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

float Width(const std::string& utf8) {
  float w = 0;
  for (char32_t c : ToU32(utf8)) w += kAdvance(c);
  return w;
}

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

// Lines of the game's own Japanese, at widths of 8 and 10 characters: every break falls between
// phrases, none inside a word (食べた/くて, しよ/う。, おかしいんだろ/う。, トイ/レ, 起/こさない,
// 長押/しで, 怪し/い were met), and no line starts with 、。！？ or "ー".
TEST(LineBreak, JapaneseBreaksBetweenPhrasesOnRealLines) {
  struct Case {
    std::string text;
    float width;
    Lines want;
  } cases[] = {
      {"まだ！一緒に食べたくて我慢してたの。",
       100,
       {"まだ！一緒に", "食べたくて", "我慢してたの。"}},
      {"今日は家でゆっくりしよう。", 100, {"今日は家で", "ゆっくりしよう。"}},
      {"この人を疑う俺のほうが、おかしいんだろう。",
       100,
       {"この人を疑う俺の", "ほうが、", "おかしいんだろう。"}},
      {"じゃあお前はトイレ、俺はソファな。", 100, {"じゃあお前はトイレ、", "俺はソファな。"}},
      {"十二時ごろかな。起こさないように、そっと入ったよ。",
       100,
       {"十二時ごろかな。", "起こさないように、", "そっと入ったよ。"}},
      {"上のボタンで立ち止まったり歩き出したりでき、長押しで早送りします。",
       100,
       {"上のボタンで", "立ち止まったり", "歩き出したりでき、", "長押しで", "早送りします。"}},
      {"携帯、パソコン、かばん、髪の毛…怪しい物から証拠を探しましょう。",
       100,
       {"携帯、パソコン、", "かばん、髪の毛…", "怪しい物から証拠を", "探しましょう。"}},
      {"エンディング「もう一度、ひとつの傘で」を獲得！",
       150,
       {"エンディング「もう一度、", "ひとつの傘で」を獲得！"}},
      {"ゲームサービスにログインしてください", 100, {"ゲームサービスに", "ログインしてください"}},
      {"「ごめん。終わらせる。…ううん、もう終わらせた」",
       80,
       {"「ごめん。", "終わらせる。", "…ううん、もう", "終わらせた」"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(BreakLines(c.text, c.width, kAdvance)), c.want) << c.text;
  }
}

// A last line of one or two characters takes a word or phrase from the line before when one
// fits; where none does, it stays.
TEST(LineBreak, NoLastLineOfOneOrTwoCharactersWhereABetterBreakExists) {
  struct Case {
    std::string text;
    float width;
    Lines want;
  } cases[] = {
      {"エンディングを見る", 80, {"エンディングを", "見る"}},
      {"見なかったことにした。", 80, {"見なかった", "ことにした。"}},
      {"クラウド読み込みエラー", 100, {"クラウド読み込み", "エラー"}},
      {"俺が家を空けた土曜日の、ㅇㅇの声。", 150, {"俺が家を空けた土曜日の、", "ㅇㅇの声。"}},
      {"…어, 이거? 어디 부딪혔나 봐.", 120, {"…어, 이거? 어디", "부딪혔나 봐."}},
      {"그럼 그 후배한테 지금 전화해 봐.", 150, {"그럼 그 후배한테 지금", "전화해 봐."}},
      // No break of the same kind leaves both lines three characters: as it was.
      {"アッシュブラウンの髪。", 100, {"アッシュブラウンの", "髪。"}},
      {"가나 다", 30, {"가나", "다"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(BreakLines(c.text, c.width, kAdvance)), c.want) << c.text;
  }
}

// Every line of the content tables, in both languages, at a phone's widths: no text is lost,
// no line starts with what must not start one or ends with an opening bracket, Japanese breaks
// only between phrases unless a phrase is longer than the line, Korean only at spaces unless a
// word is.
TEST(LineBreak, EveryContentLineKeepsTheRules) {
  const std::u32string no_start = U"、。，．・：；？！ー）」』】っゃゅょァィゥェォッャュョ)]},.!?";
  const std::u32string no_end = U"（「『【([{";
  size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(EIGHTEEN_SOURCE_DIR) +
                                                               "/assets/doc/ver_1")) {
    if (entry.path().extension() != ".xml") continue;
    std::ifstream in(entry.path());
    std::stringstream all;
    all << in.rdbuf();
    const std::string xml = all.str();
    for (const char* lang : {"korean", "japanese"}) {
      const bool japanese = std::string(lang) == "japanese";
      const std::regex element("<" + std::string(lang) + ">([\\s\\S]*?)</" + lang + ">");
      for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) {
        // Markup (<man>, <woman>) and "/" (the game's line break) separate paragraphs.
        std::string body = std::regex_replace((*it)[1].str(), std::regex("<[^>]*>|/"), "\n");
        for (const std::string& para : eng::text::Split(body, '\n')) {
          const std::u32string p = ToU32(eng::text::Trim(para));
          if (p.size() < 2 || (japanese && p.find(U' ') != std::u32string::npos)) continue;
          const std::vector<std::string> phrases = JapanesePhrases(FromU32(p));
          for (float width : {80.f, 120.f, 200.f}) {
            const auto lines = BreakLines(FromU32(p), width, kAdvance);
            ++seen;
            std::u32string joined;
            for (size_t i = 0; i < lines.size(); ++i) {
              const std::u32string l = ToU32(lines[i].text);
              ASSERT_FALSE(l.empty()) << FromU32(p);
              if (i > 0) {
                EXPECT_EQ(no_start.find(l.front()), std::u32string::npos)
                    << FromU32(p) << " @" << width;
              }
              if (i + 1 < lines.size()) {
                EXPECT_EQ(no_end.find(l.back()), std::u32string::npos) << lines[i].text;
              }
              if (i + 1 < lines.size() && japanese) {
                // The break sits at a phrase boundary, or inside a phrase wider than the line.
                size_t at = joined.size() + l.size(), from = 0;
                bool boundary = false, too_long = false;
                for (const std::string& ph : phrases) {
                  const size_t n = ToU32(ph).size();
                  if (from == at) boundary = true;
                  if (from < at && at < from + n) too_long = Width(ph) > width;
                  from += n;
                }
                EXPECT_TRUE(boundary || too_long) << lines[i].text << " | " << lines[i + 1].text;
              }
              if (!japanese && i + 1 < lines.size() && !ToU32(lines[i + 1].text).empty()) {
                // Korean: the word broken is longer than the line, else the break was a space.
                const size_t at = p.find(ToU32(lines[i + 1].text), joined.size());
                ASSERT_NE(at, std::u32string::npos);
                const size_t word =
                    p.rfind(U' ', at) == std::u32string::npos ? 0 : p.rfind(U' ', at) + 1;
                const size_t word_end = std::min(p.find(U' ', at), p.size());
                EXPECT_TRUE(word == at || Width(FromU32(p.substr(word, word_end - word))) > width)
                    << lines[i].text << " | " << lines[i + 1].text;
              }
              joined += l;
            }
            std::u32string bare = p;
            std::erase(bare, U' ');
            std::erase(joined, U' ');
            EXPECT_EQ(FromU32(joined), FromU32(bare)) << "text lost";
          }
        }
      }
    }
  }
  EXPECT_GT(seen, 1000u) << "the content tables were not found";
}

// A phrase longer than its line is cut where katakana meets other letters before anywhere else,
// else in the line's second half where the phrase model scores nearest a boundary; the line
// says whether it was cut inside a word.
TEST(LineBreak, ALongPhraseBreaksAtItsCompoundSeam) {
  struct Case {
    std::string text;
    float width;
    Lines want;
    bool split;  // of the first line
  } cases[] = {
      {"エンディング条件", 60, {"エンディング", "条件"}, false},
      {"条件エンディング", 60, {"条件", "エンディング"}, false},
      {"エンディング条件", 40, {"エンディ", "ング条件"}, true},  // the seam is past the line
      // No seam: where the model comes nearest to a boundary in the line's second half.
      {"忙しいだけかもしれない。", 90, {"忙しいだけかも", "しれない。"}, true},
      {"照らし合わせてください。", 90, {"照らし合わせて", "ください。"}, true},
      {"浮気しているみたいなんです。", 90, {"浮気している", "みたいなんです。"}, true},
      {"読み込みエラー", 60, {"読み込み", "エラー"}, false},
      {"コーヒー豆", 40, {"コーヒー", "豆"}, false},  // after the long mark
      {"起こさない", 30, {"起こさ", "ない"}, true},   // no seam: a plain cut, and said so
  };
  for (const auto& c : cases) {
    const auto lines = BreakLines(c.text, c.width, kAdvance);
    EXPECT_EQ(Texts(lines), c.want) << c.text;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().split, c.split) << c.text;
    EXPECT_FALSE(lines.back().split) << c.text;
  }
}

TEST(LineBreak, PhrasesOfTheModel) {
  EXPECT_EQ(JapanesePhrases("今日は家でゆっくりしよう。"),
            (Lines{"今日は", "家で", "ゆっくりしよう。"}));
  EXPECT_EQ(JapanesePhrases("まだ！一緒に食べたくて我慢してたの。"),
            (Lines{"まだ！", "一緒に", "食べたくて", "我慢してたの。"}));
  EXPECT_TRUE(JapanesePhrases("").empty());
  EXPECT_EQ(JapanesePhrases("あ"), (Lines{"あ"}));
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
