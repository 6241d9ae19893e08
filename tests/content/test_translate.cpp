/*
 * Checks how a translated text is built from XML and read back. Each text holds a man and a woman
 * variant per language: Korean derives them from slash pairs, Japanese from man and woman
 * children. The variants are fixed when the text is built, while the language is chosen at each
 * GetText call, so the tests switch it on texts that already exist. Several tests also count log
 * lines, because missing parts are logged rather than thrown.
 */
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "game/content/game_value.h"
#include "game/content/translate.h"

namespace {

using content_test::ContentTest;
using content_test::TextOf;
using TextData::Language::Set;

class TextDataTranslate : public ContentTest {};

TEST_F(TextDataTranslate, SlashPairsResolvePerSexInOrder) {
  struct Case {
    const char* korean;
    const char* man;
    const char* woman;
  };
  // In the last row the pair 남편이/와이프 runs first, leaving 남편이/아내가 for the man and 와이프/아내가 for the
  // woman. The later pair 남편이/아내가 then shortens the man's text to 남편이 but finds no match in the
  // woman's, whose slash stays. A pair written in either order, such as 남자/여자 or 여자/남자, still
  // gives the man 남자.
  const Case cases[] = {
      {"나는 남자/여자다", "나는 남자다", "나는 여자다"},
      {"나는 여자/남자다", "나는 남자다", "나는 여자다"},
      {"남편이/와이프 왔다", "남편이 왔다", "와이프 왔다"},
      {"의처증/의부증", "의처증", "의부증"},
      {"남성용/여성용 시계", "남성용 시계", "여성용 시계"},
      {"그/그녀는", "그는", "그녀는"},
      {"아내라고/남편이라고 불렀다", "아내라고 불렀다", "남편이라고 불렀다"},
      {"남편이/아내가 웃었다", "남편이 웃었다", "아내가 웃었다"},
      // Every occurrence, and nothing else with a slash.
      {"그/그녀 그/그녀 1/3", "그 그 1/3", "그녀 그녀 1/3"},
      // Each pair runs on the result of the ones before it.
      {"남편이/와이프/아내가", "남편이", "와이프/아내가"},
  };
  for (const Case& c : cases) {
    const auto t =
        TextOf(std::string("<t><korean>") + c.korean + "</korean><japanese>j</japanese></t>");
    const auto& ko = t.Get("korean");
    EXPECT_EQ(ko.m_man, c.man) << c.korean;
    EXPECT_EQ(ko.m_woman, c.woman) << c.korean;
  }
}

TEST_F(TextDataTranslate, KoreanWithManWomanChildrenJoinsBoth) {
  const auto t =
      TextOf("<t><korean><man>철수</man><woman>영희</woman></korean><japanese>x</japanese></t>");
  // Korean does not split on these children: their texts are joined, and both variants get the
  // same result.
  EXPECT_EQ(t.Get("korean").m_man, "철수영희");
  EXPECT_EQ(t.Get("korean").m_woman, "철수영희");
}

TEST_F(TextDataTranslate, JapaneseRules) {
  const auto plain = TextOf("<t><korean>k</korean><japanese> 同じ </japanese></t>");
  EXPECT_EQ(plain.Get("japanese").m_man, " 同じ ");
  EXPECT_EQ(plain.Get("japanese").m_woman, " 同じ ");

  const auto both =
      TextOf("<t><korean>k</korean><japanese><man>彼</man><woman>彼女</woman></japanese></t>");
  EXPECT_EQ(both.Get("japanese").m_man, "彼");
  EXPECT_EQ(both.Get("japanese").m_woman, "彼女");
  EXPECT_EQ(LinesWith("[Translate] error woman"), 0);

  const auto manOnly = TextOf("<t><korean>k</korean><japanese><man>彼</man></japanese></t>");
  EXPECT_EQ(manOnly.Get("japanese").m_man, "彼");
  // A missing woman child leaves that variant empty; it does not fall back to the man's text.
  EXPECT_EQ(manOnly.Get("japanese").m_woman, "");
  EXPECT_EQ(LinesWith("[Translate] error woman"), 1);
}

TEST_F(TextDataTranslate, MissingLanguageLogsAndStaysEmpty) {
  const auto t = TextOf("<t><korean>안녕</korean></t>");
  // The line names the absent language and quotes the text of the one present, which helps find
  // the row.
  ASSERT_EQ(eng::Log::Lines().size(), 1u);
  EXPECT_EQ(eng::Log::Lines()[0], "[translate] error xml japanese 안녕");
  Set("japanese");
  EXPECT_EQ(t.GetText(), "");
  EXPECT_EQ(t.GetText(false), "");
  Set("korean");
  EXPECT_EQ(t.GetText(), "안녕");

  const auto noKorean = TextOf("<t><japanese>やあ</japanese></t>");
  EXPECT_EQ(eng::Log::Lines().back(), "[translate] error xml korean やあ");
  EXPECT_EQ(noKorean.GetKorean(), "");
}

TEST_F(TextDataTranslate, CreateTranslateFromAbsentChildIsEmptyAndSilent) {
  auto doc = eng::Xml::Parse("<row><there><korean>가</korean><japanese>か</japanese></there></row>",
                             nullptr);
  // An absent element differs from an absent language: both languages answer with empty variants
  // and nothing is logged.
  const auto absent = TextData::Loader::CreateTranslate(doc->Root(), "missing");
  for (const char* lang : {"korean", "japanese"}) {
    EXPECT_EQ(absent.Get(lang).m_man, "");
    EXPECT_EQ(absent.Get(lang).m_woman, "");
  }
  EXPECT_TRUE(eng::Log::Lines().empty());
  EXPECT_EQ(TextData::Loader::CreateTranslate(doc->Root(), "there").GetKorean(), "가");
}

TEST_F(TextDataTranslate, LanguageIsReadAtCallTime) {
  const auto t = TextOf(
      "<t><korean>그/그녀</korean><japanese><man>彼</man><woman>彼女</woman></japanese></t>");
  EXPECT_EQ(t.GetText(), "그");
  EXPECT_EQ(t.GetText(false), "그녀");
  Set("japanese");
  EXPECT_EQ(t.GetText(), "彼");
  EXPECT_EQ(t.GetText(false), "彼女");
  EXPECT_EQ(t.GetKorean(), "그");  // whatever the language

  // A settings record installed as the source wins over the stored code.
  std::string setting = "korean";
  // The lambda captures setting by reference, so the assignment below changes the language of the
  // next GetText without another SetSource. The stored code is still japanese here, which shows
  // that the source wins.
  TextData::Language::SetSource([&setting] { return setting; });
  EXPECT_EQ(t.GetText(), "그");
  setting = "japanese";
  EXPECT_EQ(t.GetText(false), "彼女");
}

TEST_F(TextDataTranslate, ReplaceEditsEveryVariantInPlace) {
  auto t = TextOf(
      "<t><korean>@@원 남자/여자</korean><japanese><man>@@円 男</man><woman>@@円 女</woman>"
      "</japanese></t>");
  const TextData::Translate& shared = t;  // users keep references
  t.Replace("@@", "300");
  // The slash pair was resolved when the text was built, so Replace has to edit the man and woman
  // strings separately in each language.
  EXPECT_EQ(shared.Get("korean").m_man, "300원 남자");
  EXPECT_EQ(shared.Get("korean").m_woman, "300원 여자");
  EXPECT_EQ(shared.Get("japanese").m_man, "300円 男");
  EXPECT_EQ(shared.Get("japanese").m_woman, "300円 女");
}

TEST_F(TextDataTranslate, FreshTranslateAnswersForBothLanguages) {
  const TextData::Translate t;
  // A default-built text already has an entry per language, so a lookup gives an empty string.
  ASSERT_EQ(t.m_datas.size(), 2u);
  EXPECT_TRUE(t.m_datas.count(std::string(GameValue::Language_Korean)));
  EXPECT_TRUE(t.m_datas.count(std::string(GameValue::Language_Japanese)));
  EXPECT_EQ(t.GetText(), "");
}

}  // namespace
