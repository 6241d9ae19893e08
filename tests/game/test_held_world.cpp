// The world stands still under every view that waits: the settings, the explanation pages, the
// save and load panels, opened on the walk, during work's wait and in the night's dark and dawn,
// hold the walk, the day's timers and the night; closing them lets the world go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/persistence/panels/panels.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/story/moving_talk.h"
#include "game/title/new_game.h"
#include "game/views/config.h"
#include "game/views/explain.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

// What moves when the world goes on.
struct World {
  float placeX = 0, playerX = 0, wait = 0, dark = 0;
  int day = 0, time = 0;
  size_t steps = 0;
  bool operator==(const World&) const = default;
};

struct View {
  const char* name;
  std::function<void()> open;   // through its step, as its button does
  std::function<void()> close;  // its own close
};

struct HeldWorld : ::testing::Test {
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
  std::vector<std::string> began;
  eng::Image* black = nullptr;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    black = h.GetScene().Root().FindPath("MainGame/ingame/updater/black")->Get<eng::Image>();
  }
  void NewDay() {
    game::StartNewGame(true, "");
    Action::Manager::Instance()->InitInfo();  // the first morning's tutorial is not ours here
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    Player::Manager::Instance()->SetPos(-1);
    began.clear();
    Action::Manager::Instance()->SetObserver(
        [this](const Action::iData& s) { began.push_back(s.KindName()); });
  }
  World Now() {
    TimeFlow::Manager& flow = *TimeFlow::Manager::Instance();
    World w;
    Place::Data* first = flow.CurrentPlace();
    w.placeX = first ? first->Position().x : 0;
    w.playerX = Player::Manager::Instance()->PosX();
    w.wait = flow.m_scenMover.m_wait_time;
    w.dark = black->GetNode().ActiveSelf() ? black->color.a : 0;
    w.day = flow.m_situation.m_current_Day;
    w.time = static_cast<int>(flow.m_situation.m_eState);
    w.steps = began.size();
    return w;
  }
  bool Began(const char* kind) const {
    return std::find(began.begin(), began.end(), kind) != began.end();
  }
  // Plays on until the moment is reached with the queue free, so that a view may open.
  bool Until(const std::function<bool()>& reached, float seconds) {
    Action::Manager& queue = *Action::Manager::Instance();
    for (int i = 0; i < int(seconds * 30); ++i) {
      if (reached() && !queue.isWait()) return true;
      h.Frames(1);
    }
    return false;
  }
};

const View kViews[] = {
    {"settings", [] { Action::Scene::OpenConfig(); },
     [] { GameUI::ConfigView::Instance()->Off(); }},
    {"explain", [] { Action::Scene::OpenExplain(false); },
     [] { GameUI::Explain::Instance()->Close(); }},
    {"save", [] { Action::Scene::OpenConfigSave(); },
     [] { Save::Panels::Instance()->CloseSaveUI(); }},
    {"load", [] { Action::Scene::OpenConfigLoad(); },
     [] { Save::Panels::Instance()->CloseLoadUI(); }},
};

// The moments a view can open at (the queue free), found by what the day has done so far.
enum MomentKind { kWalk, kWork, kHome, kDark, kDawn };
const char* const kMomentNames[] = {"walk", "work", "home", "dark", "dawn"};

struct HeldWorldCase : HeldWorld, ::testing::WithParamInterface<std::tuple<int, int>> {
  bool Reached(int moment) {
    TimeFlow::SceneMove& mover = TimeFlow::Manager::Instance()->m_scenMover;
    switch (moment) {
      case kWalk:
        return mover.m_dontmove == TimeFlow::SceneMove::Move::nothing &&
               h.GetEngine().GetTime().frame > 60;
      case kWork:
        return Began("Working") && mover.m_wait_time > 1;
      case kHome:  // the evening walk from the office, out on the street
        return Began("WorkingEnd") && mover.m_dontmove == TimeFlow::SceneMove::Move::nothing &&
               Player::Manager::Instance()->m_anim.IsShow();
      case kDark:
        return Began("Sleep") && !Began("EndSleep");
      case kDawn:
        return Began("EndSleep") && black->color.a < 0.45f && black->color.a > 0.1f;
    }
    return false;
  }
};

TEST_P(HeldWorldCase, TheViewHoldsTheWalkTheTimersAndTheNight) {
  const int moment = std::get<0>(GetParam());
  const View& view = kViews[std::get<1>(GetParam())];
  NewDay();
  ASSERT_TRUE(Until([&] { return Reached(moment); }, 200))
      << Action::Manager::Instance()->StateJson() << TimeFlow::Manager::Instance()->StateJson();
  view.open();
  h.Frames(2);
  ASSERT_TRUE(Action::Manager::Instance()->isWait()) << "the view's step does not wait";
  World held = Now();
  h.Seconds(8);
  World after = Now();
  EXPECT_EQ(after.placeX, held.placeX) << "the row scrolled";
  EXPECT_EQ(after.playerX, held.playerX) << "the player walked";
  EXPECT_EQ(after.wait, held.wait) << "the don't-move timer ran";
  EXPECT_EQ(after.dark, held.dark) << "the night's shade faded";
  EXPECT_EQ(after.steps, held.steps) << "a step began: " << began.back();
  EXPECT_EQ(after.time, held.time);
  EXPECT_NE(Player::Manager::Instance()->m_anim.Current(), CharAnim::state::walk)
      << "the player walks on the spot";
  view.close();
  h.Seconds(4);
  EXPECT_NE(Now(), held) << "closing lets the world go on";
}

// A walking talk or a walking thought is one of the day's timers: under the settings it neither
// types on nor runs out, and it goes on once they close.
TEST_F(HeldWorld, AWalkingTalkOrThoughtWaitsUnderTheSettings) {
  struct Case {
    const char* name;
    std::function<void()> start;
  } cases[] = {
      {"walking thought",
       [] {
         Player::Manager::Instance()->m_situation.Remind(
             "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사");
       }},
      {"walking talk", [] { GameData::MovingTalk::Manager::Instance()->DateIn(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDay();
    h.Seconds(3);
    c.start();
    h.Seconds(0.5f);
    auto bubble = [this] { return h.GetScene().Published().at("bubble")(); };
    ASSERT_NE(bubble().find("\"kind\":\""), std::string::npos) << bubble();
    Action::Scene::OpenConfig();
    h.Frames(2);
    std::string held = bubble();
    h.Seconds(8);
    EXPECT_EQ(bubble(), held);
    EXPECT_TRUE(Player::Manager::Instance()->m_situation.IsMoveingTalk);
    GameUI::ConfigView::Instance()->Off();
    h.Seconds(1);
    EXPECT_NE(bubble(), held);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, HeldWorldCase,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(kMomentNames[std::get<0>(info.param)]) + "_" +
                                  kViews[std::get<1>(info.param)].name;
                         });

}  // namespace
