// The top bar: week display, the activity label, the day bar, money counting, skip.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/views/top_bar.h"
#include "tests/game/game_fixture.h"

namespace {

// Plays on a really started game: WireGame sets up the managers and StartNewGame begins play, so
// bar is the live top bar singleton. The tests change days, money or buttons and read the labels
// back from the scene.
struct TopBarTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  GameUI::Top::Manager* bar = nullptr;
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    bar = GameUI::Top::Manager::Instance();
    ASSERT_NE(bar, nullptr);
  }
  std::string Text(const char* path) {
    return h.GetScene().Root().FindPath(path)->Get<eng::Label>()->text;
  }
  std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
};

TEST_F(TopBarTest, WeekAndDayDisplay) {
  struct Case {
    int day;
    const char* week;
    const char* shown;  // the week and the day in one piece, as the save slots write them
    bool badge;
  } cases[] = {{6, "2", "2주차 주말", true},
               {7, "3", "3주차 평일", false},
               {3, "1", "1주차 주말", true},
               {1, "1", "1주차 평일", false}};
  for (auto& c : cases) {
    bar->m_info.Day(c.day);
    EXPECT_EQ(bar->m_info.m_day.m_week->text, c.week) << c.day;
    EXPECT_EQ(bar->m_info.m_day.m_day->text, c.shown) << c.day;
    EXPECT_EQ(bar->m_info.m_day.m_image->Enabled(), c.badge) << c.day;
    if (!c.badge) {
      EXPECT_EQ(bar->m_info.m_day.m_day->color, (eng::Color{1, 1, 1, 1}));
    }
  }
  bar->Percent(9);
  EXPECT_FLOAT_EQ(bar->m_timeBar->fill_amount, 0.5f);
  EXPECT_EQ(bar->m_timeText->text, "50%");
  // The activity label starts with a blank: the day part is always empty.
  EXPECT_EQ(bar->m_info.Label(),
            std::string(" ").append(Code("time_morning")) + " : " + Code("ui_top_move"));
}

TEST_F(TopBarTest, MoneyCountsUpAndFallsAtOnce) {
  h.Frames(2);
  auto* counter = h.GetScene().Resolve("@s_ui_top_money_v")->Get<s_ui_top_money_v>();
  EXPECT_EQ(counter->Shown(), 10000);
  auto& money = Player::Manager::Instance()->m_money;
  money.Plus(250);
  std::vector<long long> seen;
  for (int i = 0; i < 10; ++i) {
    // Read before the frame runs, so the first sample shows that Plus takes its first step of 100
    // at once. The last step is cut to 50 to end on 10250.
    seen.push_back(counter->Shown());
    h.Frames(1);
  }
  EXPECT_EQ(seen[0], 10100);
  EXPECT_EQ(seen[1], 10200);
  EXPECT_EQ(counter->Shown(), 10250);
  EXPECT_EQ(Text("MainGame/1/1/1/0/2/0"), "10,250");
  money.Minus(5000);
  // Two steps of 100 could not cover a fall of 5000, so 5250 here means the counter jumped.
  h.Frames(2);
  EXPECT_EQ(counter->Shown(), 5250);
}

TEST_F(TopBarTest, SkipHeldRunsTheGameTenTimesFasterAndRestoresTheSpeed) {
  auto& mover = TimeFlow::Manager::Instance()->m_scenMover;
  // Six differs from the 4 used while skipping, so a restored speed can be told from one left
  // behind.
  mover.Init_SpeedAdderValue(6);
  // The buttons answer once the opening walk has brought the player in.
  for (int i = 0; i < 600 && Action::Manager::Instance()->isWait(); ++i) h.Frames(1);
  // The wait gives up after 600 frames; without this check an endless opening would show up as a
  // puzzling button failure.
  ASSERT_FALSE(Action::Manager::Instance()->isWait());
  ASSERT_TRUE(h.Press("MainGame/1/1/1/0/9/3"));
  EXPECT_FLOAT_EQ(h.GetEngine().GetTime().scale, 10);
  EXPECT_FLOAT_EQ(mover.m_speed, 4);
  ASSERT_TRUE(h.Release("MainGame/1/1/1/0/9/3"));
  EXPECT_FLOAT_EQ(h.GetEngine().GetTime().scale, 1);
  EXPECT_FLOAT_EQ(mover.m_speed, 6);
  // The play button stops the walk; the stop button then shown resumes it.
  h.Tap("MainGame/1/1/1/0/9/1");
  EXPECT_FLOAT_EQ(mover.m_speed, 0);
  EXPECT_TRUE(h.GetScene().Root().FindPath("MainGame/1/1/1/0/9/2")->ActiveSelf());
  h.Tap("MainGame/1/1/1/0/9/2");
  EXPECT_FLOAT_EQ(mover.m_speed, 6);
}

}  // namespace
