// The history checks over the days, and the monologue's shuffle bag.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/characters/player_thoughts.h"
#include "game/content/manager.h"
#include "tests/game/game_fixture.h"

namespace {

struct HistoryTest : ::testing::Test {
  game::World world;
  Save::GameData record;
  Player::History::Manager history;
  int day = 1;
  int found = 0;
  int affection = 100;
  int advised = -2;

  void SetUp() override {
    auto& f = Player::Hooks::Get();
    f.today = [this] { return day; };
    f.evidenceFound = [this] { return found; };
    f.affection = [this] { return affection; };
    f.lawyerAdvice = [this](int n) { advised = n; };
    history.ConnectData(record);
    eng::Log::SetEcho(false);
  }
  void TearDown() override { eng::Log::SetEcho(true); }
  bool Holds(size_t i) { return history.At(i).Check(); }
};

TEST_F(HistoryTest, EvidenceConditionsOverTheDays) {
  // Evidence on day 2 only, check on day 5: nothing found in the last 3 days.
  day = 2;
  history.EvidenceObtained(0);
  day = 5;
  EXPECT_TRUE(Holds(0));
  // Two items on day 4 and a check after work: condition 1, and not again the same day.
  day = 4;
  history.EvidenceObtained(0);
  history.EvidenceObtained(1);
  EXPECT_TRUE(Holds(1));
  EXPECT_FALSE(Holds(1));
  // Five items within three days.
  for (int i = 0; i < 5; ++i) history.EvidenceObtained(0);
  day = 6;
  EXPECT_TRUE(Holds(2));
  day = 7;
  EXPECT_FALSE(Holds(2));  // the day-4 entries are now 3 days old
  found = 13;
  EXPECT_TRUE(Holds(3));
}

TEST_F(HistoryTest, ImportantEvidenceCalendarAndAffection) {
  day = 14;  // no important evidence ever, and day 12 or later
  EXPECT_TRUE(Holds(4));
  day = 3;
  history.EvidenceObtained(1);
  day = 14;
  EXPECT_FALSE(Holds(4));  // important evidence 11 days ago
  EXPECT_FALSE(Holds(5));
  day = 15;
  EXPECT_TRUE(Holds(4));  // now 12 days ago: dropped
  EXPECT_TRUE(Holds(5));
  // -20 on day 7 and -20 on day 8: the sum over the last three days falls below -35 on day 9.
  day = 7;
  history.AffectionChanged(-20);
  day = 8;
  history.AffectionChanged(-20);
  day = 9;
  EXPECT_TRUE(Holds(6));
  day = 10;
  EXPECT_FALSE(Holds(6));
  affection = 30;
  EXPECT_TRUE(Holds(7));
  affection = 31;
  EXPECT_FALSE(Holds(7));
}

TEST_F(HistoryTest, CheckPicksAHoldingConditionOrNone) {
  day = 1;
  history.EvidenceObtained(0);  // condition 0 does not hold on day 1
  history.Check();
  EXPECT_EQ(history.m_number, -1);
  EXPECT_EQ(advised, -2);  // the lawyer keeps the advice shown before
  day = 16;                // conditions 0, 4 and 5 hold
  history.Check();
  EXPECT_EQ(history.m_available, (std::vector<int>{0, 4, 5}));
  EXPECT_NE(std::find(history.m_available.begin(), history.m_available.end(), history.m_number),
            history.m_available.end());
  EXPECT_EQ(advised, history.m_number);
  // The queues are the record's own, so they go with it into a save.
  history.AffectionChanged(-5);
  EXPECT_EQ(record.m_history[6].back().m_v, -5);
  EXPECT_EQ(record.m_history[6].back().m_day, 16);
  history.InitInfo();
  EXPECT_TRUE(record.m_history[6].empty());
}

TEST(Monologue, GroupByEvidenceAndEveryLineBeforeARepeat) {
  game::World world;
  EXPECT_EQ(Player::Monologue::GroupFor(4, 0), 3);
  EXPECT_EQ(Player::Monologue::GroupFor(1, 0), 2);
  EXPECT_EQ(Player::Monologue::GroupFor(0, 7), 1);
  EXPECT_EQ(Player::Monologue::GroupFor(0, 6), 0);
  auto& text = game_test::Content();
  ASSERT_TRUE(text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
  Player::Monologue mono;
  mono.LoadCsv();
  mono.Reconstruction(true);
  size_t lines = mono.m_list[0].m_real_data.size();
  ASSERT_GT(lines, 1u);
  std::set<std::string> seen;
  for (size_t i = 0; i < lines; ++i) seen.insert(mono.RandomText());
  EXPECT_EQ(seen.size(), lines);            // a whole round without a repeat
  EXPECT_FALSE(mono.RandomText().empty());  // then the bag refills
  Player::SelfThink self;
  self.Load();
  ASSERT_NE(self.m_after_fight, nullptr);
  EXPECT_FALSE(self.m_after_fight->GetText().empty());
}

}  // namespace
