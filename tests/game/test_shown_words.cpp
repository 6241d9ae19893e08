// Words as the player reads them, on the real scene and content, in both languages: money with
// its thousands separators wherever it shows, the week and the day in one form, the boot's stages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/endings/album.h"
#include "game/endings/ending_data.h"
#include "game/endings/ending_info.h"
#include "game/endings/ending_manager.h"
#include "game/evidence/evidence.h"
#include "game/persistence/base_data.h"
#include "game/queue/step_queue.h"
#include "game/title/boot.h"
#include "game/title/new_game.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

struct ShownWordsTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "민지");
    Action::Manager::Instance()->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    h.Frames(2);
  }
  void TearDown() override { BaseData::Manager::Instance()->ChangeLanguage("korean"); }
  std::string Label(const std::string& path) {
    eng::Node* n = h.GetScene().Root().FindPath(path);
    eng::Label* l = n ? n->Get<eng::Label>() : nullptr;
    return l ? l->text : "<no label>";
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

// 1000 of money reads "1,000" on every screen that shows an amount, in either language.
TEST_F(ShownWordsTest, MoneyShowsWithThousandsSeparatorsEverywhere) {
  for (const char* language : {"korean", "japanese"}) {
    SCOPED_TRACE(language);
    BaseData::Manager::Instance()->ChangeLanguage(language);
    Player::Manager::Instance()->m_money.LoadSave(1000);
    GameUI::Top::Manager& top = *GameUI::Top::Manager::Instance();
    top.MoneyReset();
    auto& ledger = *GameData::Evidence::Manager::Instance();
    ledger.m_solatium.Value = 12000;
    ledger.m_solatium.TextReset();
    GameUI::Select_Date& dates = GameUI::Manager::Instance()->m_select_date;
    dates.m_data[1].m_money = 1000;
    dates.Open();
    auto* album = h.GetScene()
                      .Root()
                      .FindPath("MainGame/endings/album/select")
                      ->Get<Ending::s_ending_icon_select>();
    album->m_price_ending = 1000;
    album->Select("용서");
    Ending::Condition::Money atLeast, upTo, between;
    atLeast.m_left_value = 1000, atLeast.m_right_value = 99999;
    upTo.m_left_value = 0, upTo.m_right_value = 12000;
    between.m_left_value = 1000, between.m_right_value = 5000;
    GameUI::EndingInfo::CreateInstance().OpenNormal();

    struct Shown {
      const char* where;
      std::string text;
      const char* amount;
    } shown[] = {
        {"top bar money", Label("MainGame/ingame/views/overlay/topbar/money/value"), "1,000"},
        {"top bar compensation", top.m_solatium->text, "12,000"},
        {"weekend date price", dates.m_data[1].m_text->text, "1,000"},
        {"album price", Label("MainGame/endings/album/select/ending/buy/price"), "1,000"},
        {"ending result money", GameUI::EndingInfo::Instance()->m_string_result, "1,000"},
        {"ending result compensation", GameUI::EndingInfo::Instance()->m_string_result, "12,000"},
        {"condition at least", atLeast.ToString(), "1,000"},
        {"condition up to", upTo.ToString(), "12,000"},
        {"condition range", between.ToString(), "5,000"},
    };
    for (const Shown& s : shown) EXPECT_TRUE(Has(s.text, s.amount)) << s.where << ": " << s.text;
    dates.Close();
    GameUI::EndingInfo::Instance()->Next();
  }
}

TEST_F(ShownWordsTest, WeekAndDayReadInOneFormOnTheTopBarAndTheSlots) {
  struct Case {
    const char* language;
    int day;
    const char* shown;
  } cases[] = {
      {"korean", 1, "1주차 평일"},
      {"korean", 6, "2주차 주말"},
      {"japanese", 1, "1週目・平日"},
      {"japanese", 9, "3週目・週末"},
  };
  for (const Case& c : cases) {
    BaseData::Manager::Instance()->ChangeLanguage(c.language);
    GameUI::Top::Manager::Instance()->m_info.Day(c.day);
    EXPECT_EQ(Label("MainGame/ingame/views/overlay/topbar/info/texts/day"), c.shown);
    const int week = c.day % 3 == 0 ? c.day / 3 : c.day / 3 + 1;
    EXPECT_EQ(TextData::Manager::Instance().Code(
                  c.day % 3 == 0 ? "save_month_weekend" : "save_month_weekday",
                  {static_cast<long long>(week)}),
              c.shown)
        << "the save slots write the same";
  }
}

// The words the first players stumbled on, and the boot's sign-in stages as progress.
TEST_F(ShownWordsTest, ReportedWordsAndTheBootsStagesReadAsMeant) {
  auto& text = TextData::Manager::Instance();
  BaseData::Manager::Instance()->ChangeLanguage("korean");
  EXPECT_EQ(text.Code("literal_no_solatium"), "위자료 없음");
  EXPECT_EQ(s_Loader::StageText(4), "게임 준비 중 (4/6)");
  BaseData::Manager::Instance()->ChangeLanguage("japanese");
  ASSERT_NE(text.ImageText("in_conditions"), nullptr);
  EXPECT_EQ(text.ImageText("in_conditions")->GetText(), "エンディング条件");
  EXPECT_EQ(s_Loader::StageText(1), "ゲームを準備中（1/6）");
}

}  // namespace
