// Whole playthroughs, headless, from the first morning to the night of day 17, by touches and
// waits only: weekdays with work, small talk with the partner, each weekend choice, home dates
// and out-dates with their talks, and the nights.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr const char* kPlaces = "MainGame/ingame/places/";
constexpr const char* kSelect = "MainGame/ingame/views/views/selectdate/panel/";

// One weekend's choice: a date by number (0 home, 1 park, 2 cafe, 3 restaurant) or a day alone
// (0 at home, 1 outside); number -1 ends the story there (the end-game button, then "yes").
struct Choice {
  bool date;
  int number;
};

// What a playthrough saw, day by day.
struct Log {
  std::map<int, Player::Situation::State> weekend;  // day → the situation the choice set
  std::map<int, int> money;                         // day → money on the morning
  std::vector<std::string> kinds;                   // every step kind that became current
  int smallTalks = 0, dateTalks = 0, movingLines = 0, nights = 0, works = 0, endingTaps = 0;
  int endedOnDay = 0;
  bool refusedDisabled = false;
};

class Playthrough {
 public:
  explicit Playthrough(std::vector<Choice> weekends)
      : m_h(game_test::GameScene(1.0f / 30.0f)), m_weekends(std::move(weekends)) {}

  // From the boot: the title's direct new game by a tap; then play goes on past day 18's bed,
  // through the ending and the credits, back to the title.
  bool m_fromTitle = false;

  // Plays until the night of day 17 ends (day 18 begins at midnight), or with m_fromTitle until
  // the title shows again after the ending; false on a stall.
  bool Play(Log& log, std::string& why) {
    if (!m_h.Ok()) return why = m_h.Error(), false;
    std::string error;
    if (m_fromTitle) {
      m_h.Cloud().SetPoster(m_h.GetEngine().Poster());
      if (!game::BeginBoot(m_h.GetScene())) return why = "the boot did not start", false;
      if (!Until([] { return Page() == "title"; }, 60)) return why = "no title", false;
      if (!m_h.Tap("MainGame/mainpage/title/buttons/fastnew")) return why = "no new game", false;
      if (!Until([] { return Page() == "ingame"; }, 60)) return why = "no first morning", false;
    } else {
      if (!game::WireGame(&error)) return why = error, false;
      game::StartNewGame(true, "");
    }
    Action::Manager& queue = *Action::Manager::Instance();
    TimeFlow::Manager& flow = *TimeFlow::Manager::Instance();
    Player::Manager& player = *Player::Manager::Instance();
    queue.SetObserver([&log](const Action::iData& step) {
      std::string k = step.KindName();
      log.kinds.push_back(k);
      if (k == "StartSleep") ++log.nights;
      if (k == "WorkingStart") ++log.works;
    });
    std::string last;
    int lastDay = 0, talkedDay = 0, stall = 0, week = 0;
    std::string lastBubble;
    for (int frame = 0; frame < 30 * 60 * 40; ++frame) {
      const TimeFlow::Situation& day = flow.m_situation;
      if (day.m_current_Day >= 18 && !m_fromTitle) return true;
      bool ending = day.m_current_Day >= 18 || log.endedOnDay > 0;
      if (m_fromTitle && ending && Page() == "title") return true;
      // The ending's panel, picture and credits each wait for a touch.
      if (ending && (kindOf(queue) == "EndingScene" || Page() != "ingame") && frame % 20 == 0) {
        m_h.TapAt({0, 0, 0});
        log.endingTaps++;
      }
      if (day.m_current_Day != lastDay) {
        lastDay = day.m_current_Day;
        log.money[lastDay] = player.m_money.GetInt();
      }
      const Action::iData* current = queue.Current();
      std::string kind = current ? current->KindName() : "";
      if (kind != last) {
        last = kind;
        stall = 0;
      }
      // Nothing waits for more than a minute of play without a reason we answer.
      if (++stall > 30 * 60 && !kind.empty()) return why = "stuck on " + kind, false;

      if (kind == "SelectWeek") {
        Choice c = m_weekends.at(static_cast<size_t>(week++));
        if (c.number < 0) {
          if (!m_h.Tap(std::string(kSelect) + "ending")) return why = "no end-game button", false;
          if (!m_h.Tap(std::string(kSelect) + "ask/yes")) return why = "no confirmation", false;
          m_h.Frames(2);
          log.endedOnDay = day.m_current_Day;
          continue;
        }
        if (c.date && !ChooseDate(c.number, log)) return why = "date button refused", false;
        if (!c.date) m_h.Tap(std::string(kSelect) + "alone/" + std::to_string(c.number));
        m_h.Frames(2);
        log.weekend[day.m_current_Day] = player.m_situation.m_eState;
        continue;
      }
      if (kind == "EvidenceInfoBox") {
        if (!game_test::PassEvidenceBox(m_h)) m_h.Frames(1);
        continue;
      }
      if (kind == "InfoMessage") {
        m_h.Tap("MainGame/ingame/views/views/infomessage");
        continue;
      }
      if (kind.empty() && !queue.isWait()) {
        // Small talk with the partner on the morning sofa, once a weekday.
        if (day.IsWeekday() && day.IsMoring() && talkedDay != day.m_current_Day &&
            OnScreen("morningliving/partner") && player.m_situation.IsMove()) {
          Touch::Data* dummy = Touch::Manager::Instance()->Get("morningliving", "partner");
          if (dummy && dummy->IsTouch() &&
              m_h.Tap(std::string(kPlaces) + "morningliving/partner")) {
            talkedDay = day.m_current_Day;
            ++log.smallTalks;
          }
        }
        // A talk at the date table while the date lasts.
        if (player.m_situation.IsDate() &&
            flow.m_scenMover.m_dontmove == TimeFlow::SceneMove::Move::timer) {
          std::string spot =
              player.m_situation.IsDateIn() ? "weekliving/sofa" : "street/" + player.DatePlace();
          Touch::Data* table = Touch::Manager::Instance()->Get(spot.substr(0, spot.find('/')),
                                                               spot.substr(spot.find('/') + 1));
          if (table && !table->m_isTouched && table->m_save && table->m_save->m_isShow == 2 &&
              m_h.Tap(std::string(kPlaces) + spot))
            ++log.dateTalks;
        }
      }
      if (player.m_situation.IsMoveingTalk) {
        std::string text = GameUI::Manager::Instance()->m_bubbleTalk.ShownText();
        if (!text.empty() && text != lastBubble) ++log.movingLines;
        lastBubble = text;
      }
      m_h.Frames(1);
    }
    return why = "out of time", false;
  }

 private:
  static std::string Page() {
    MainPage::Manager* m = MainPage::Manager::Instance();
    return m ? m->Page() : "";
  }
  static std::string kindOf(const Action::Manager& queue) {
    return queue.Current() ? queue.Current()->KindName() : "";
  }
  bool Until(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      m_h.Frames(1);
    }
    return done();
  }
  bool OnScreen(const std::string& path) {
    eng::Node* n = m_h.GetScene().Resolve(std::string(kPlaces) + path);
    return n && n->ActiveInHierarchy() && n->Position().x > -6 && n->Position().x < 6;
  }
  bool ChooseDate(int number, Log& log) {
    std::string button = std::string(kSelect) + std::to_string(number);
    Player::Manager& player = *Player::Manager::Instance();
    int before = player.m_money.GetInt();
    int price = player.m_xmlData.m_date[static_cast<size_t>(number)].money;
    if (before < price) {
      // A date the money does not cover is shown disabled and refuses the press.
      m_h.Tap(button);
      m_h.Frames(2);
      log.refusedDisabled = Action::Manager::Instance()->CheckCurrent("SelectWeek");
      return log.refusedDisabled && m_h.Tap(std::string(kSelect) + "alone/1");
    }
    if (!m_h.Tap(button)) return false;
    m_h.Frames(2);
    return player.m_money.GetInt() == before - price;
  }

  eng::Harness m_h;
  game::World m_world;
  std::vector<Choice> m_weekends;
};

int Count(const std::vector<std::string>& kinds, const std::string& k) {
  int n = 0;
  for (const std::string& s : kinds) n += s == k;
  return n;
}

// Home, park and café dates, then a day out alone and a day at home alone.
TEST(SeventeenDays, DatesAtHomeParkAndCafeThenDaysAlone) {
  Playthrough play({{true, 0}, {true, 1}, {true, 2}, {false, 1}, {false, 0}});
  Log log;
  std::string why;
  ASSERT_TRUE(play.Play(log, why)) << why;
  using S = Player::Situation::State;
  EXPECT_EQ(log.nights, 17);
  EXPECT_EQ(log.works, 12);  // every weekday: 17 days less five weekends
  EXPECT_EQ(log.weekend[3], S::DateIn);
  EXPECT_EQ(log.weekend[6], S::DateOut);
  EXPECT_EQ(log.weekend[9], S::DateOut);
  EXPECT_EQ(log.weekend[12], S::AloneOut);
  EXPECT_EQ(log.weekend[15], S::AloneIn);
  EXPECT_EQ(Count(log.kinds, "InDateStart"), 1);
  EXPECT_EQ(Count(log.kinds, "OutDateStart"), 2);
  // Each date talks twice on the way: setting out, and walking back after the date.
  EXPECT_EQ(Count(log.kinds, "MovingTalkInDate"), 6);
  EXPECT_EQ(Count(log.kinds, "SelectWeek"), 5);
  EXPECT_GE(log.smallTalks, 3);  // the partner is not on the sofa every morning
  EXPECT_EQ(log.dateTalks, 3);
  EXPECT_GE(log.movingLines, 3 * 7);
  EXPECT_EQ(log.money[17], 10000 - 1500 - 3500);
  // The last night saved itself to the automatic slot, the day's walk with it.
  Save::Manager& saves = *Save::Manager::Instance();
  EXPECT_TRUE(saves.Slot(0).isSaved);
  EXPECT_EQ(saves.m_data.m_day, 18);
  EXPECT_FALSE(saves.m_data.m_place.empty());
}

// The restaurant first; later a date the money no longer covers is refused.
TEST(SeventeenDays, RestaurantFirstThenMoneyRunsShort) {
  Playthrough play({{true, 3}, {false, 0}, {true, 0}, {true, 1}, {true, 2}});
  Log log;
  std::string why;
  ASSERT_TRUE(play.Play(log, why)) << why;
  using S = Player::Situation::State;
  EXPECT_EQ(log.nights, 17);
  EXPECT_EQ(log.weekend[3], S::DateOut);
  EXPECT_EQ(log.weekend[6], S::AloneIn);
  EXPECT_EQ(log.weekend[9], S::DateIn);
  EXPECT_EQ(log.weekend[12], S::DateOut);
  EXPECT_TRUE(log.refusedDisabled);  // 500 left: no café
  EXPECT_EQ(log.weekend[15], S::AloneOut);
  EXPECT_EQ(log.money[17], 10000 - 8000 - 1500);
}

// From the title to the last night and its ending, then back to the title: the whole story.
TEST(SeventeenDays, FromTheTitleThroughTheEndingBackToTheTitle) {
  Playthrough play({{true, 1}, {false, 1}, {true, 0}, {false, 0}, {true, 2}, {false, 0}});
  play.m_fromTitle = true;
  Log log;
  std::string why;
  ASSERT_TRUE(play.Play(log, why)) << why;
  EXPECT_EQ(log.nights, 17);
  EXPECT_EQ(Count(log.kinds, "EndingPlayer"), 1);
  EXPECT_EQ(Count(log.kinds, "EndingScene"), 1);
  EXPECT_GT(log.endingTaps, 0);
  // The ending chosen is kept in the cross-playthrough record.
  BaseData::Manager* base = BaseData::Manager::Instance();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->m_cloud.m_EndingData.size(), 1u);
}

// The player ends the story at the first weekend's choice: the player wakes, then the ending
// the rules choose, and back to the title.
TEST(SeventeenDays, EndingTheStoryFromTheWeekendChoice) {
  Playthrough play({{false, -1}});
  play.m_fromTitle = true;
  Log log;
  std::string why;
  ASSERT_TRUE(play.Play(log, why)) << why;
  EXPECT_EQ(log.endedOnDay, 3);
  EXPECT_EQ(log.nights, 2);
  EXPECT_EQ(Count(log.kinds, "EndingScene"), 1);
  // The player wakes first; the ending view opens before the wake-up that morning queued.
  auto at = [&](const char* k) {
    return std::find(log.kinds.begin(), log.kinds.end(), k) - log.kinds.begin();
  };
  EXPECT_LT(at("Morning"), at("EndingScene"));
  EXPECT_EQ(Count(log.kinds, "EndingPlayer"), 0);
}

}  // namespace
