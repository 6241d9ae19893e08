// A game saved at different moments of a day comes back through the title's loading page into the
// same state: every manager's published state is compared before the save and after the load.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/app/harness.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "nlohmann/json.hpp"
#include "tests/game/game_fixture.h"

namespace {

class SaveRoundTrip : public ::testing::Test {
 protected:
  eng::Harness h{game_test::GameScene(1.0f / 30.0f)};
  game::World world;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    h.Cloud().SetPoster(h.GetEngine().Poster());
    ASSERT_TRUE(game::BeginBoot(h.GetScene()));
    ASSERT_TRUE(Until([] { return Page() == "title"; }, 60));
    ASSERT_TRUE(h.Tap("MainGame/mainpage/title/buttons/fastnew"));
    ASSERT_TRUE(Until([] { return Page() == "ingame"; }, 60));
  }
  static std::string Page() {
    MainPage::Manager* m = MainPage::Manager::Instance();
    return m ? m->Page() : "";
  }
  bool Until(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      h.Frames(1);
    }
    return done();
  }
  nlohmann::json State(const char* key) {
    return nlohmann::json::parse(h.GetScene().Published().at(key)());
  }
  // What a save must carry: the day, the row, the player, the partner, the things in the rooms,
  // the evidence and the history.
  // At work and at night the loaded game resumes with its step (work turns the day to evening;
  // the night lays the couple in bed and chains the next day's rooms), so the time of day and the
  // rooms are compared for the walking moments only.
  nlohmann::json Snapshot(bool rooms) {
    nlohmann::json s;
    for (const char* key : {"day", "weekend", "evidence", "history"}) s[key] = State(key);
    if (rooms) {
      s["timeOfDay"] = State("timeOfDay");
      s["row"] = State("row");
      // Only the rooms of the day's walk are kept by a save.
      nlohmann::json touch = State("touch");
      for (const auto& place : s["row"])
        s["touch"][place.get<std::string>()] = touch[place.get<std::string>()];
    }
    nlohmann::json player = State("player");
    for (const char* key :
         {"situation", "date", "fight", "money", "affection", "heart", "mood", "isMan", "outdoor"})
      s["player"][key] = player[key];
    nlohmann::json partner = State("partner");
    s["partner"]["name"] = partner["name"];
    // Where the partner waits is drawn again by the step a work or night moment resumes with (the
    // evening's sofa or bed), so it is compared for the walking moments only, like the rooms.
    if (rooms) s["partner"]["state"] = partner["state"];
    return s;
  }
};

TEST_F(SaveRoundTrip, EachMomentOfADayLoadsBackAsItWas) {
  struct Moment {
    const char* name;
    std::function<bool()> reached;
  } moments[] = {
      {"walking to work",
       [] {
         auto& s = TimeFlow::Manager::Instance()->m_situation;
         return s.m_current_Day == 2 && s.IsMoring() &&
                Player::Manager::Instance()->m_anim.IsShow();
       }},
      {"at work", [] { return Player::Manager::Instance()->m_situation.IsWorking(); }},
      {"the evening walk home",
       [] {
         return TimeFlow::Manager::Instance()->m_situation.IsEvening() &&
                Player::Manager::Instance()->m_situation.IsAloneOut();
       }},
      {"the night", [] { return TimeFlow::Manager::Instance()->m_situation.IsMidNight(); }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(Until(m.reached, 200));
    Save::Manager& saves = *Save::Manager::Instance();
    ASSERT_TRUE(saves.Save(1));
    bool rooms = !TimeFlow::Manager::Instance()->m_situation.IsMidNight() &&
                 !Player::Manager::Instance()->m_situation.IsWorking();
    nlohmann::json before = Snapshot(rooms);
    // Back to the title, and the slot loaded from there.
    MainPage::Manager::Instance()->MainPageFromInGame();
    ASSERT_TRUE(Until([] { return Page() == "title"; }, 10));
    saves.LoadFromIO();
    ASSERT_TRUE(saves.Load(1));
    MainPage::Manager::Instance()->Load();
    ASSERT_TRUE(Until([] { return Page() == "ingame"; }, 30));
    nlohmann::json after = Snapshot(rooms);
    EXPECT_EQ(before, after) << before.dump() << "\n" << after.dump();
  }
}

}  // namespace
