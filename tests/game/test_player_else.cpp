// Money, affection with its hearts, and the nightly mood.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "game/characters/player_else.h"
#include "game/persistence/base_data.h"

namespace {

// No scene is needed: the hooks stand in for it. Money texts and sounds go into one list, so their
// order relative to each other can be checked too.
struct PlayerElseTest : ::testing::Test {
  game::World world;
  std::vector<std::string> heard;
  std::vector<int> hearts;
  void SetUp() override {
    auto& show = Player::Hooks::Get();
    show.moneyText = [this](const char* r) { heard.push_back(std::string("money ") + r); };
    show.effect = [this](const char* e) { heard.push_back(e); };
    show.heartLevel = [this](int l) { hearts.push_back(l); };
  }
};

TEST_F(PlayerElseTest, MoneyIsCappedButNeverFloored) {
  eng::Node markers("markers");
  // Builds by hand the tree that Info connects to, three groups with an up and a down marker each.
  // All start hidden, so one found active was switched on by a change.
  for (const char* group : {"affection", "money", "gold"}) {
    eng::Node* g = markers.AddChild(group);
    g->AddChild("up")->SetActive(false);
    g->AddChild("down")->SetActive(false);
  }
  Player::ui::Info ui;
  ui.Connect(markers);
  Player::Money money(&ui);
  money.InitInfo();
  EXPECT_EQ(money.GetInt(), 10000);
  EXPECT_EQ(money.GetString(), "10,000");
  money.LoadSave(99990);
  // 99990 + 100 would be 100090; the sum stops at 99999, which is why Check(100000) fails next.
  money.Plus(100);
  EXPECT_EQ(money.GetInt(), 99999);
  EXPECT_TRUE(markers.FindPath("money/up")->ActiveSelf());
  EXPECT_FALSE(money.Check(100000));
  money.Minus(100000);  // callers check first; nothing stops it going below zero
  EXPECT_EQ(money.GetInt(), -1);
  EXPECT_TRUE(markers.FindPath("money/down")->ActiveSelf());
  size_t before = heard.size();
  money.Plus(0);  // nothing at all
  EXPECT_EQ(heard.size(), before);
  // The two resets come from InitInfo and LoadSave, which make no sound. Plus and Minus each give
  // a text first and then their sound.
  EXPECT_EQ(heard, (std::vector<std::string>{"money reset", "money reset", "money up", "money_in",
                                             "money up", "money_out"}));
}

TEST_F(PlayerElseTest, AffectionReportsTheRawChangeThenClampsAndShowsHearts) {
  Player::HeartState heart;
  std::vector<int> reported;
  heart.m_report = [&](int v) { reported.push_back(v); };
  heart.LoadSave(10);
  // Only 10 is left to lose, yet the report carries the full -30; the value is clamped to 0 apart
  // from that. LoadSave reported nothing.
  heart.Affection(-30, true);
  EXPECT_EQ(reported, (std::vector<int>{-30}));
  EXPECT_EQ(heart.m_affection, 0);
  EXPECT_EQ(heart.m_affection_div, 0);
  EXPECT_EQ(hearts.back(), 0);  // the black heart
  heart.Affection(0, false);
  EXPECT_EQ(heard.back(), "affection");  // the sound plays even for no change
  // A level spans 20 points, so 79 gives 3 and 19 gives 0. 100 would make a fifth step but stays
  // at 4, the highest level.
  struct Case {
    int affection, level;
  } cases[] = {{100, 4}, {85, 4}, {80, 4}, {79, 3}, {60, 3}, {59, 2}, {20, 1}, {19, 0}, {0, 0}};
  for (auto& c : cases) EXPECT_EQ(Player::HeartState::LevelOf(c.affection), c.level) << c.affection;
  heart.LoadSave(60);
  EXPECT_EQ(heart.m_remain_affection, 40);
}

TEST_F(PlayerElseTest, MoodFromTheNightsEvidence) {
  // Mood 2 takes both 20 found and 2 important: 25 with 1 and 19 with 3 each miss one and give 1.
  // Without an important one the mood is 0, even at 30 found.
  struct Case {
    int found, important, mood;
  } cases[] = {{25, 1, 1}, {19, 3, 1}, {20, 2, 2}, {30, 0, 0}, {0, 0, 0}};
  for (auto& c : cases)
    EXPECT_EQ(Player::Mood::ValueFor(c.found, c.important), c.mood)
        << c.found << " " << c.important;
  Player::Mood mood;
  int music = -1;
  Player::Hooks::Get().music = [&](int m) { music = m; };
  mood.Change(20, 2);
  EXPECT_EQ(mood.m_value, 2);
  EXPECT_EQ(music, 2);
  EXPECT_FLOAT_EQ(BaseData::Manager::m_camera_gray, 0);  // the screen turns grey
  // The grey value is static and outlasts the mood object, so the reset has to bring it back to 1.
  mood.Reset(0);
  EXPECT_FLOAT_EQ(BaseData::Manager::m_camera_gray, 1);
}

}  // namespace
