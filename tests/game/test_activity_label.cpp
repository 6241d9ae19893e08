// The top bar's activity label through a whole day for every situation, in both languages: the
// weekend choice is made while it is still midnight (the selection comes before the morning), and
// the label must still follow the time of day afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/app/harness.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/content/translate.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/views/top_bar.h"
#include "tests/game/game_fixture.h"

namespace {

struct ActivityLabel : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
  }
  void TearDown() override { TextData::Language::Reset(); }
  static std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
  static std::string Label() { return GameUI::Top::Manager::Instance()->m_info.Label(); }
  // The midnight text carries its own activity after a comma; the time part is shown.
  static std::string Expect(const char* time, const std::string& activity) {
    std::string t = Code(time);
    return std::string(" ").append(t, 0, t.find(',')) + " : " + activity;
  }
};

TEST_F(ActivityLabel, FollowsTheSituationAndTheTimeOfDayInBothLanguages) {
  struct Case {
    const char* name;
    bool weekend;
    std::function<void(TimeFlow::Manager&)> choose;  // the day's choice, made at midnight
    const char* activity;                            // by day; "BUG" stands as it is
  } cases[] = {
      {"home date", true, [](auto& f) { f.SelectDate(0); }, "ui_top_home_date"},
      {"park", true, [](auto& f) { f.SelectDate(1); }, "ui_top_park_date"},
      {"cafe", true, [](auto& f) { f.SelectDate(2); }, "ui_top_cafe_date"},
      {"restaurant", true, [](auto& f) { f.SelectDate(3); }, "ui_top_res_date"},
      {"alone at home", true, [](auto& f) { f.SelectAlone(0); }, "ui_top_move"},
      {"alone outside", true, [](auto& f) { f.SelectAlone(1); }, "ui_top_move"},
      {"weekday", false, [](auto&) {}, "ui_top_move"},
  };
  for (const char* language : {"korean", "japanese"}) {
    TextData::Language::Set(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + ", " + c.name);
      game::StartNewGame(true, "");
      Action::Manager::Instance()->InitInfo();
      TimeFlow::Manager& flow = *TimeFlow::Manager::Instance();
      Player::Situation& self = Player::Manager::Instance()->m_situation;
      // The night before: the player lies down alone, the new day begins at midnight.
      flow.m_situation.SetDay(c.weekend ? 3 : 2);
      flow.m_situation.m_eState = TimeFlow::Situation::State::midnight;
      flow.m_situation.TimeName();
      self.AloneOut();
      EXPECT_EQ(Label(), Expect("time_midnight", Code("ui_top_midght_sleep"))) << "the night";
      c.choose(flow);
      std::string activity = Code(c.activity);
      flow.m_situation.Morning(true);
      EXPECT_EQ(Label(), Expect("time_morning", activity)) << "the morning";
      flow.m_situation.Evening(true);
      EXPECT_EQ(Label(), Expect("time_night", activity)) << "the evening";
      flow.m_situation.StartSleep();
      EXPECT_EQ(Label(), Expect("time_midnight", Code("ui_top_midght_sleep"))) << "in bed";
    }
  }
}

// The rows of the table that no day reaches by its own choices.
TEST_F(ActivityLabel, WorkAnOutDateWithoutAPlaceAndNothing) {
  game::StartNewGame(true, "");
  Player::Situation& self = Player::Manager::Instance()->m_situation;
  self.Work();
  EXPECT_EQ(Label(), Expect("time_morning", Code("ui_top_work")));
  TimeFlow::Manager::Instance()->m_situation.Evening(false);
  EXPECT_EQ(Label(), Expect("time_night", Code("ui_top_work")));
  self.m_eDate = Player::Situation::OutDate::nothing;
  self.m_eState = Player::Situation::State::DateOut;
  self.NameOn();
  EXPECT_EQ(Label(), Expect("time_night", "BUG"));
  self.m_eState = Player::Situation::State::Nothing;
  TimeFlow::Manager::Instance()->m_situation.Morning(false);
  EXPECT_EQ(Label(), Expect("time_morning", "BUG")) << "Nothing leaves the label as it was";
}

}  // namespace
