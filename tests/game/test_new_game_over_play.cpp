// A new game started over one in play (the development entry, the tools, a benchmark that
// restarts its morning) is the new game alone: the day runs once a frame, and a night of the last
// game that was under way (falling asleep, the dark, waking) does not go on into the first
// morning with its thought, its dark, its steps or a settings button left switched off; nor does
// a touch marker stay up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/views/top_bar.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

struct NewGameOverPlay : ::testing::Test {
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
  std::vector<std::string> began;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
  }
  void NewGame() {
    game::StartNewGame(true, "");
    began.clear();
    Action::Manager::Instance()->SetObserver(
        [this](const Action::iData& s) { began.push_back(s.KindName()); });
  }
  // The first morning's walk without its opening tutorial, from the same place every time.
  void WalkFromTheStart() {
    NewGame();
    Action::Manager::Instance()->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    Player::Manager::Instance()->SetPos(-1);
  }
  static float RowX() {
    Place::Data* first = TimeFlow::Manager::Instance()->CurrentPlace();
    return first ? first->Position().x : 0;
  }
  float WalkOver(int frames) {
    float from = RowX();
    h.Frames(frames);
    return RowX() - from;
  }
};

TEST_F(NewGameOverPlay, TheDayRunsOnceAFrame) {
  WalkFromTheStart();
  const float alone = WalkOver(20);
  ASSERT_NE(alone, 0.0f) << "the row does not move on the first morning";
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE("new game " + std::to_string(restart + 1));
    WalkFromTheStart();
    EXPECT_FLOAT_EQ(WalkOver(20), alone);
  }
}

TEST_F(NewGameOverPlay, ANightUnderWayEndsWithItsGame) {
  struct Case {
    const char* name;
    std::function<void(TimeFlow::Situation&)> begin;
  } cases[] = {
      {"falling asleep", [](TimeFlow::Situation& s) { s.StartSleep(); }},
      {"the dark", [](TimeFlow::Situation& s) { s.Sleep(3); }},
      {"waking", [](TimeFlow::Situation& s) { s.EndSleep(); }},
  };
  const std::vector<std::string> night = {"Thinking", "Sleep", "EndSleep", "SelectWeek", "Morning"};
  eng::Node& black = *h.GetScene().Root().FindPath("MainGame/ingame/updater/black");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    Action::Manager::Instance()->InitInfo();
    TimeFlow::Situation& situation = TimeFlow::Manager::Instance()->m_situation;
    c.begin(situation);
    h.Frames(3);
    ASSERT_TRUE(black.ActiveSelf()) << "the night did not begin";
    NewGame();
    h.Seconds(8);
    for (const std::string& kind : began)
      EXPECT_EQ(std::count(night.begin(), night.end(), kind), 0) << kind << " began";
    EXPECT_FALSE(began.empty()) << "the first morning did not go on";
    EXPECT_FALSE(black.ActiveSelf()) << "the night's dark over the first morning";
    EXPECT_TRUE(GameUI::Top::Manager::Instance()->m_config->Enabled())
        << "the settings button is off";
    TimeFlow::Manager& flow = *TimeFlow::Manager::Instance();
    EXPECT_EQ(flow.Today(), 1);
    EXPECT_TRUE(flow.m_situation.IsMoring());
  }
}

// The marker a touch put up fades with its own routine; a new game that ends the routine takes
// the marker away with it.
TEST_F(NewGameOverPlay, ATouchMarkerShownGoesWithTheGame) {
  NewGame();
  Cursor& marker = *Cursor::Instance();
  marker.X("");
  ASSERT_TRUE(marker.Shown());
  NewGame();
  h.Seconds(1);
  EXPECT_FALSE(marker.Shown());
}

}  // namespace
