// Every place takes the light and the window view of the time of day it is laid out at, and the
// bedroom wakes to a day window every morning.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/harness.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

using State = TimeFlow::Situation::State;

struct PlaceLight : ::testing::Test {
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
  }
  static eng::Node* Picture(const char* place) {
    Place::Data* p = Place::Manager::Instance()->Get(place);
    return p && p->m_trans ? p->m_trans->Child(0) : nullptr;
  }
  // "day", or "night" when the night's or the dusk's shade is on.
  static std::string Light(const char* place) {
    eng::Node* light = Picture(place)->FindChild("light");
    bool dark = light->FindChild("night")->ActiveSelf() || light->FindChild("sunset")->ActiveSelf();
    return dark ? "night" : "day";
  }
  // Whether the bedroom's window shows the day's view.
  static bool DayWindow() {
    eng::Node* day = Picture("bed")->FindChild("sky")->FindChild("day");
    auto* sprite = day->Get<eng::Sprite>();
    return day->ActiveSelf() && sprite && sprite->color.a > 0.99f;
  }
};

TEST_F(PlaceLight, APlaceLaidOutTakesTheTimeOfDay) {
  TimeFlow::Manager& flow = *TimeFlow::Manager::Instance();
  struct Case {
    State time;
    const char* light;
    bool dayWindow;
  } cases[] = {{State::morning, "day", true},
               {State::evening, "night", false},
               {State::midnight, "night", false}};
  for (const char* place :
       {"startbed", "morningliving", "inwork", "eveningliving", "bed", "street", "weekliving"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(place) + " at " + std::to_string(int(c.time)));
      flow.m_situation.m_eState = c.time;
      Place::Data* p = Place::Manager::Instance()->Get(place);
      p->Init_First();
      h.Frames(1);
      EXPECT_EQ(Light(place), c.light);
      if (std::string(place) == "bed") {
        EXPECT_EQ(DayWindow(), c.dayWindow);
      }
      p->Close();
    }
  }
}

TEST_F(PlaceLight, TheBedroomWakesToADayWindowEveryMorning) {
  TimeFlow::Situation& day = TimeFlow::Manager::Instance()->m_situation;
  Place::Data* bed = Place::Manager::Instance()->Get("bed");
  for (int morning = 2; morning <= 3; ++morning) {
    SCOPED_TRACE("day " + std::to_string(morning));
    // The night before: the bedroom in the dark.
    for (int i = 0; i < 30 * 300 && !(day.IsMidNight() && day.m_current_Day == morning); ++i)
      h.Frames(1);
    ASSERT_TRUE(day.IsMidNight());
    h.Frames(30);
    EXPECT_FALSE(DayWindow());
    EXPECT_EQ(Light("bed"), "night");
    // Waking up in it; a weekend's choice comes first (a day alone outside).
    Action::Manager& queue = *Action::Manager::Instance();
    for (int i = 0; i < 30 * 60 && !day.IsMoring(); ++i) {
      h.Frames(1);
      if (queue.CheckCurrent("SelectWeek")) {
        TimeFlow::Manager::Instance()->SelectAlone(1);
        queue.Next("SelectWeek");
      }
    }
    ASSERT_TRUE(day.IsMoring());
    ASSERT_TRUE(bed->m_trans->ActiveSelf());
    h.Frames(2);
    EXPECT_TRUE(DayWindow());
    EXPECT_EQ(Light("bed"), "day");
  }
}

}  // namespace
