/*
 * Checks how a partner's name is worked into Korean and Japanese text, and also covers the tuned
 * constants and the profile label. The text tests parse a small XML fragment, give it to a
 * GameString or EndingString, call Reconstruction and compare String(). GameString asks a static
 * partner source for the name, while EndingString takes it as an argument. That source, the
 * current language and the TextData manager are shared state, so a test sets what it needs before
 * it rebuilds or looks up a text.
 */
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/content/game_string.h"
#include "game/content/game_value.h"
#include "game/content/profile_text.h"

namespace {

using content_test::ContentTest;
using content_test::TextOf;

class GameStringTest : public ContentTest {};

// A Hangul syllable has no final consonant when its code point less 0xAC00 divides evenly by 28: 수
// gives 5656, remainder 0, and 민 gives 4092, remainder 4. The range has to be tested as well,
// because the d of Fred gives 100 - 44032 = -43932, which 28 also divides evenly.
TEST_F(GameStringTest, FinalConsonantFollowsTheSixteenBitRule) {
  struct Case {
    const char* name;
    const char* call;
    const char* subject;
  };
  const Case cases[] = {
      {"지수", "지수야", "지수"},    // no final consonant
      {"지민", "지민아", "지민이"},  // final consonant
      {"가", "가야", "가"},          // first syllable of the block
      {"힣", "힣아", "힣이"},        // last syllable of the block
      {"Tom", "Tom아", "Tom이"},     // every other character counts as having one,
      {"Fred", "Fred아", "Fred이"},  // even where the bare remainder would be 0
      {"ゆうき", "ゆうき아", "ゆうき이"},
      {"", "아", "이"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Korean::CallForm(c.name), c.call) << c.name;
    EXPECT_EQ(Korean::SubjectForm(c.name), c.subject) << c.name;
  }
}

TEST_F(GameStringTest, ReconstructionFillsNameParticlesAndLineBreaks) {
  struct Case {
    const char* name;
    const char* korean;
    const char* shown;
  };
  // The 이 stays after a final consonant and goes without one, and then 이었다 contracts: ㅇㅇ이었다
  // becomes 지수였다 but 지민이었다.
  const Case cases[] = {
      {"지수", "ㅇㅇ야, ㅇㅇ이가 ㅇㅇ의 것", "지수야, 지수가 지수의 것"},
      {"지민", "ㅇㅇ야, ㅇㅇ이가 ㅇㅇ의 것", "지민아, 지민이가 지민의 것"},
      {"지수", "범인은 ㅇㅇ이었다", "범인은 지수였다"},
      {"지민", "범인은 ㅇㅇ이었다", "범인은 지민이었다"},
      {"지수", "하나/둘\\셋", "하나\n둘\n셋"},
      // Slash pairs are resolved at load, before any line break.
      {"지수", "그/그녀가 왔다", "그가 왔다"},
  };
  for (const Case& c : cases) {
    // The source holds a reference to the current row, so a new one is set for each row before
    // Reconstruction asks for the name.
    GameString::SetPartnerSource([&c] { return PartnerName::Of(c.name); });
    const auto t =
        TextOf(std::string("<t><korean>") + c.korean + "</korean><japanese>j</japanese></t>");
    GameString s(t);
    EXPECT_EQ(s.String(), "");  // nothing built yet
    s.Reconstruction(true);
    EXPECT_EQ(s.String(), c.shown) << c.korean;
  }
}

TEST_F(GameStringTest, ReconstructionPicksSexAndCurrentLanguage) {
  GameString::SetPartnerSource([] { return PartnerName::Of("유진"); });
  // The two languages mark sex differently: Korean with a slash pair, Japanese with man and woman
  // children. Passing false picks the second half of the pair or the woman child.
  const auto t = TextOf(
      "<t><korean>그/그녀</korean><japanese><man>ㅇㅇさんと彼</man><woman>ㅇㅇさんと彼女</woman>"
      "</japanese></t>");
  GameString s(t);
  s.Reconstruction(false);
  EXPECT_EQ(s.String(), "그녀");
  TextData::Language::Set("japanese");
  EXPECT_EQ(s.String(), "그녀");  // built strings stay until their owner rebuilds them
  s.Reconstruction(false);
  EXPECT_EQ(s.String(), "유진さんと彼女");
}

TEST_F(GameStringTest, EndingStringKeepsSlashesAndSkipsTheEotdaFix) {
  const auto t = TextOf("<t><korean>ㅇㅇ야/ㅇㅇ이었다 ㅇㅇ</korean><japanese>ㅇㅇ</japanese></t>");
  EndingString e(t);
  e.Reconstruction("지수", true);
  // ㅇㅇ이 turns into 지수 and the 었다 after it is left alone, where GameString would go on to 지수였다. The
  // slash is neither a line break nor a choice by sex here.
  EXPECT_EQ(e.String(), "지수야/지수었다 지수");
  // The same object is rebuilt from its original text, so nothing of the earlier name is left in
  // the result.
  e.Reconstruction("지민", true);
  EXPECT_EQ(e.String(), "지민아/지민이었다 지민");
  e.Reconstruction("", true);
  EXPECT_EQ(e.String(), "빈칸아/빈칸이었다 빈칸");
  EXPECT_EQ(e.Ori(), "ㅇㅇ야/ㅇㅇ이었다 ㅇㅇ");

  // Once the code texts are there the blank name is theirs, in the player's language.
  auto& m = TextData::Manager::CreateInstance();
  m.SetReader(content_test::One("code_text0",
                                "<root><text name=\"literal_blank_name\"><korean>빈칸</korean>"
                                "<japanese>空欄</japanese></text></root>"));
  ASSERT_TRUE(m.LoadFirst());
  TextData::Language::Set("japanese");
  const auto ja = TextOf("<t><korean>k</korean><japanese>ㅇㅇさん</japanese></t>");
  EndingString j(ja);
  j.Reconstruction("", false);
  EXPECT_EQ(j.String(), "空欄さん");
}

TEST_F(GameStringTest, ABlankOrStandInNameShowsInTheLanguageOfTheMoment) {
  auto& m = TextData::Manager::CreateInstance();
  m.SetReader(content_test::One(
      "code_text0",
      "<root><text name=\"partner_default_name\"><korean>유진</korean><japanese>ひかる</japanese>"
      "</text><text name=\"ending_yes_wife\"><korean>아내</korean><japanese>妻</japanese></text>"
      "<text "
      "name=\"ending_yes_husband\"><korean>남편</korean><japanese>夫</japanese></text></root>"));
  ASSERT_TRUE(m.LoadFirst());
  struct Case {
    const char* kept;
    const char* korean;
    const char* japanese;
  };
  // 유진 is also the Korean default name, yet once typed it is not translated; the blank, the 없음
  // mark and the two bought names do follow the language.
  const Case ending[] = {
      {"", "유진", "ひかる"},      // no name typed
      {"없음", "유진", "ひかる"},  // the record's mark of an ending kept without a name
      {"아내", "아내", "妻"},      // bought in the album in Korean
      {"夫", "남편", "夫"},        // bought in Japanese
      {"유진", "유진", "유진"},    // typed: as typed, in either language
      {"ゆうき", "ゆうき", "ゆうき"},
  };
  // Japanese is left set after the last row, and the ShownPartnerName check on a blank name below
  // depends on it.
  for (const Case& c : ending) {
    TextData::Language::Set("korean");
    EXPECT_EQ(ShownEndingPartnerName(c.kept), c.korean) << c.kept;
    TextData::Language::Set("japanese");
    EXPECT_EQ(ShownEndingPartnerName(c.kept), c.japanese) << c.kept;
  }
  // In play only a blank name is the default: a typed "아내" is a name.
  EXPECT_EQ(ShownPartnerName(""), "ひかる");
  EXPECT_EQ(ShownPartnerName("아내"), "아내");
}

TEST_F(GameStringTest, NoPartnerYetMeansAnEmptyName) {
  const auto t = TextOf("<t><korean>ㅇㅇ이었다</korean><japanese>j</japanese></t>");
  GameString s(t);
  s.Reconstruction(true);
  // The whole ㅇㅇ이 goes when the name is empty, although Korean::SubjectForm of an empty name
  // returns 이.
  EXPECT_EQ(s.String(), "었다");
}

TEST(GameValueTest, ConstantsAsTuned) {
  // The values are writable statics, so start from Reset in case something else in the process
  // changed one.
  GameValue::Reset();
  EXPECT_FLOAT_EQ(GameValue::Camera_Helf, 8.0f);
  EXPECT_EQ(GameValue::Timeflow_WeekDay, 3);
  EXPECT_EQ(GameValue::Timeflow_EndingDay, 18);
  EXPECT_EQ(GameValue::Timeflow_Speed_Basic, 4);
  EXPECT_FLOAT_EQ(GameValue::Speed_Talk, 0.05f);
  EXPECT_FLOAT_EQ(GameValue::Player_Moving_Left, -1.0f);
  EXPECT_FLOAT_EQ(GameValue::Partner_Fight_X, 5.0f);
  EXPECT_FLOAT_EQ(GameValue::MiniGame_DontMove_Move, 0.1f);
  EXPECT_EQ(GameValue::NPC_Coffee, 3);
  EXPECT_EQ(GameValue::Advertis_Max, 5);
  EXPECT_EQ(GameValue::Money_Start, 10000);
  EXPECT_EQ(GameValue::Language_Korean, "korean");
  EXPECT_EQ(GameValue::Language_Japanese, "japanese");
  GameValue::Camera_Helf = 9.75f;  // the layout rule's one write
  GameValue::Reset();
  EXPECT_FLOAT_EQ(GameValue::Camera_Helf, 8.0f);
}

TEST_F(GameStringTest, ProfileTextWritesOnlyWhileItsLabelIsActive) {
  eng::HarnessOptions options;
  options.assets_dir = "";
  eng::Harness h(options);
  eng::Node& root = h.GetScene().Root();
  eng::Node* holder = root.AddChild("profile");
  holder->AddChild("bg");
  eng::Node* line = holder->AddChild("line");
  auto& label = line->Add<eng::Label>();
  label.text = "old";
  h.GetScene().Begin();
  EXPECT_EQ(ProfileText::Instance(), nullptr);
  ProfileText& p = ProfileText::Create();
  p.Connect(*holder);
  EXPECT_EQ(label.text, "");
  p.Log("Admob init");
  EXPECT_EQ(label.text, "Admob init");
  // With the node inactive, Log leaves the label alone, so the text of the earlier call stays.
  line->SetActive(false);
  p.Log("Show");
  EXPECT_EQ(label.text, "Admob init");
}

}  // namespace
