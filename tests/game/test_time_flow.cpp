// The day cycle's row of places and the scene mover that walks it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

using Row = std::vector<std::string>;

std::vector<float> g_fired;
struct At : Place::Location::Data {
  explicit At(float p) { pos = p; }
  void InitData() override {}
  void Do() override { g_fired.push_back(pos); }
};

struct TimeFlowTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene(0.05f)};
  TimeFlow::Manager* flow = nullptr;
  bool ending_seen = false;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst() && text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
    eng::Node& root = h.GetScene().Root();
    root.FindPath("MainGame/1")->SetActive(true);
    Action::Manager::CreateInstance();
    CharAnim::Manager::CreateInstance().Connect(*root.FindPath("MainGame/1/2/2"));
    auto& places = Place::Manager::CreateInstance();
    places.LoadPlaceXml();
    places.LoadPlace(*root.FindPath("MainGame/1/0"));
    auto& player = Player::Manager::CreateInstance();
    player.Connect(*root.FindPath("MainGame/1/2/0"));
    player.LoadData();
    player.InitData();
    Partner::Manager::CreateInstance().Connect(*root.FindPath("MainGame/1/2/1"));
    flow = &TimeFlow::Manager::CreateInstance();
    flow->Connect(*root.FindPath("MainGame/1/3"));
    flow->InitData();
    TimeFlow::Hooks::Get().anyEndingSeen = [this] { return ending_seen; };
    player.InitInfo();
    player.AnimOn(CharAnim::state::front);
    player.SetPos(-1);
  }
  // Frames of the driver: the mover, then the queue.
  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      h.Frames(1);
      flow->m_scenMover.Update();
      Action::Manager::Instance()->Update();
    }
  }
};

TEST_F(TimeFlowTest, FirstDayRowAndSpeedByEndingsSeen) {
  flow->InitFirstDay();
  EXPECT_EQ(flow->RowNames(), (Row{"startbed", "morningliving"}));
  EXPECT_EQ(flow->m_flow_current, 1);
  EXPECT_EQ(flow->m_situation.m_current_Day, 1);
  EXPECT_TRUE(flow->m_situation.IsMoring());
  EXPECT_EQ(flow->m_scenMover.m_speed_adder, 3);  // never reached an ending
  ending_seen = true;
  flow->InitFirstDay();
  EXPECT_EQ(flow->m_scenMover.m_speed_adder, 4);
  flow->m_scenMover.Init_SpeedAdderValue(0);
  EXPECT_EQ(flow->m_scenMover.m_speed_adder, 4);
}

TEST_F(TimeFlowTest, ScrollingChainsTheNextPlaceWhenOneLeaves) {
  flow->InitFirstDay();
  Place::Data* first = flow->m_flow[0];
  float before = first->Position().x;
  Tick(1);
  EXPECT_LT(first->Position().x, before);  // the row scrolls left
  int frames = 0;
  while (flow->RowNames().front() == "startbed" && frames < 2000) {
    Tick(1);
    ++frames;
  }
  EXPECT_EQ(flow->RowNames(), (Row{"morningliving", "inwork"}));  // in the same frame
  EXPECT_FALSE(first->m_trans->ActiveSelf());
  EXPECT_EQ(flow->m_flow_current, 2);
}

TEST_F(TimeFlowTest, WeekendRestartsTheRowAfterTheBed) {
  flow->InitFirstDay();
  // Lay out a night: the bed in the row, then a weekday night chains the morning after it.
  flow->Close();
  Place::Data* bed = Place::Manager::Instance()->Get("bed");
  bed->Init_First();
  flow->m_flow = {bed};
  flow->m_situation.SetDay(2);
  flow->Sleep(8);
  EXPECT_EQ(flow->RowNames(), (Row{"bed", "morningliving"}));  // wraps to the day's start
  flow->m_situation.SetDay(3);  // the weekend: nothing is chained during the night
  flow->Close();
  bed->Init_First();
  flow->m_flow = {bed};
  flow->Sleep(8);
  EXPECT_EQ(flow->RowNames(), (Row{"bed"}));
  flow->SelectDate(0);  // a home date
  EXPECT_EQ(flow->RowNames(), (Row{"bed", "weekliving"}));
  EXPECT_TRUE(Player::Manager::Instance()->m_situation.IsDateIn());
  // The two-place list: "bed" is next but still in the row, so nothing is appended.
  int current = flow->m_flow_current;
  flow->AddLoop(false);
  EXPECT_EQ(flow->RowNames(), (Row{"bed", "weekliving"}));
  EXPECT_EQ(flow->m_flow_current, current);
}

TEST_F(TimeFlowTest, DontMoveTimerRunsOnWalkingDistance) {
  flow->InitFirstDay();
  flow->m_scenMover.Init_SpeedAdderValue(4);
  h.Frames(30);  // let the smoothed frame time settle at 0.05
  flow->m_scenMover.DontmoveTimer(4);
  int frames = 0;
  while (flow->m_scenMover.m_dontmove == TimeFlow::SceneMove::Move::timer && frames < 1000) {
    Tick(1);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.05f, 1.0f, 0.15f);  // 4 units at speed 4: about a second
  flow->m_scenMover.Walk_Stop_Speed();
  flow->m_scenMover.DontmoveTimer(4);
  Tick(100);
  EXPECT_EQ(flow->m_scenMover.m_dontmove, TimeFlow::SceneMove::Move::timer);  // never runs out
}

TEST_F(TimeFlowTest, PassByEventsFireOnePerFrame) {
  flow->InitFirstDay();
  Place::Data* living = Place::Manager::Instance()->Get("morningliving");
  // Two events the player passes in the same frame.
  float x = -1 - living->Position().x - 0.01f;
  living->m_location.Clear();  // only the two events of this test
  living->m_location.Add(std::make_shared<At>(x - 0.001f));
  living->m_location.Add(std::make_shared<At>(x));
  flow->m_scenMover.RecheckLocation();
  g_fired.clear();
  Tick(1);
  EXPECT_EQ(g_fired.size(), 1u);
  Tick(1);
  EXPECT_EQ(g_fired.size(), 2u);
  EXPECT_NE(flow->StateJson().find("\"row\":[\"startbed\",\"morningliving\"]"), std::string::npos);
}

}  // namespace
