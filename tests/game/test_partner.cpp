// The partner: name forms, the location state machine over the dummies, trailing the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "tests/game/game_fixture.h"

namespace {

struct FakeDummy : Partner::Dummy {
  bool shown = false;
  bool man = false;
  void Show(bool s) override { shown = s; }
  void SetSex(bool isMan) override { man = isMan; }
  eng::Vec3 TalkAnchor() const override { return {3, 1, 0}; }
};

struct FakePhone : Partner::Phone {
  std::vector<std::string> calls;
  void Show(bool s) override { calls.push_back(s ? "shown" : "hidden"); }
  void LightOff() override { calls.push_back("dark"); }
};

struct PartnerTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene()};
  FakeDummy morning, evening, bed, weekend;
  FakePhone phone;
  Player::Manager* player = nullptr;
  Partner::Manager* partner = nullptr;

  // What the partner reads from the player.
  void PlayerAt(float x) {
    eng::Vec3 p = player->m_self->LocalPosition();
    player->m_self->SetLocalPosition({x, p.y, p.z});
  }
  float PlayerX() const { return player->PosX(); }
  void Affection(int a) { player->m_heart.m_affection = a; }
  void FightToday(bool on) {
    player->m_situation.m_efight =
        on ? Player::Situation::FightState::day : Player::Situation::FightState::none;
  }
  void AfternoonFight(bool on) { player->m_situation.m_afternoon_fight = on; }

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst());
    h.GetScene().Root().FindPath("MainGame/1")->SetActive(true);
    CharAnim::Manager::CreateInstance().Connect(*h.GetScene().Root().FindPath("MainGame/1/2/2"));
    player = &Player::Manager::CreateInstance();
    player->Connect(*h.GetScene().Root().FindPath("MainGame/1/2/0"));
    player->isMan = true;
    PlayerAt(0);
    partner = &Partner::Manager::CreateInstance();
    partner->Connect(*h.GetScene().Root().FindPath("MainGame/1/2/1"));
    auto& loc = partner->m_location;
    loc.Add(morning, "morningliving");
    loc.Add(evening, "eveningliving");
    loc.Add(bed, "bed");
    loc.Add(weekend, "weekliving");
    loc.SetPhone(&phone);
    partner->InitInfo();
  }
};

TEST_F(PartnerTest, NameFormsAndTheDefaultName) {
  EXPECT_EQ(partner->GetName(), "유진");  // the default name of the content
  EXPECT_EQ(partner->GetNamePostPosition(), "유진이");
  EXPECT_EQ(partner->GetCallName(), "유진아");
  // No name typed: the default follows the display language, and the record keeps it blank.
  TextData::Language::Set("japanese");
  EXPECT_EQ(partner->GetName(), "ひかる");
  EXPECT_EQ(partner->TypedName(), "");
  TextData::Language::Set("korean");
  partner->SetName("하나");
  EXPECT_EQ(partner->GetNamePostPosition(), "하나");
  EXPECT_EQ(partner->GetCallName(), "하나야");
  EXPECT_TRUE(morning.man == false);  // a man player's partner is a woman
}

TEST_F(PartnerTest, DayStatesOverTheDummiesAndThePhone) {
  auto& loc = partner->m_location;
  loc.FirstDay();
  EXPECT_TRUE(morning.shown);
  EXPECT_EQ(loc.m_state, Partner::Location::state::moringsofa);
  EXPECT_EQ(phone.calls.back(), "hidden");
  AfternoonFight(true);  // a fight is due this evening: always in bed
  for (int i = 0; i < 10; ++i) {
    loc.Evening();
    EXPECT_EQ(loc.m_state, Partner::Location::state::bed);
  }
  EXPECT_FALSE(morning.shown);
  EXPECT_TRUE(bed.shown);
  EXPECT_EQ(phone.calls.back(), "dark");
  FightToday(true);  // a fight took place today: the morning leaves the partner where it is
  loc.Moring();
  EXPECT_EQ(loc.m_state, Partner::Location::state::bed);
  FightToday(false);
  bool both[2] = {false, false};
  for (int i = 0; i < 40; ++i) {
    loc.Moring();
    both[loc.m_state == Partner::Location::state::bed] = true;
  }
  EXPECT_TRUE(both[0] && both[1]);  // sofa or bed by chance
  loc.ReadyInDate();
  EXPECT_TRUE(weekend.shown);
  loc.Fight();
  EXPECT_EQ(loc.m_state, Partner::Location::state::fight);
  EXPECT_FLOAT_EQ(partner->Pos().x, PlayerX() + 5);
  EXPECT_TRUE(loc.m_anim.IsShow());
  // The saved state "nothing" is reported and changes nothing else.
  eng::Log::SetEcho(false);
  Save::GameData save;
  save.m_partner_isShow = 0;
  loc.LoadSave(save);
  EXPECT_TRUE(eng::Log::Contains("Partner Data Load Error"));
  eng::Log::SetEcho(true);
}

TEST_F(PartnerTest, TrailsByTheRemainingAffectionAndNeverCatchesUp) {
  struct Case {
    int affection;
    float gap;
  } cases[] = {{100, 1.5f}, {40, 3.0f}, {0, 5.0f}};
  for (auto& c : cases) {
    Affection(c.affection);
    PlayerAt(-1);
    partner->m_location.TogetherWalk();
    EXPECT_FLOAT_EQ(PlayerX() - partner->Pos().x, 1.5f);
    for (int i = 0; i < 200; ++i) partner->Moving(0.05f);  // the player walks in place
    EXPECT_NEAR(PlayerX() - partner->Pos().x, c.gap, 0.051f) << c.affection;
  }
  // A fight's figure stays behind the scrolling world and leaves the view.
  partner->m_location.Fight();
  for (int i = 0; i < 400 && partner->m_location.m_anim.IsShow(); ++i) partner->Moving(0.1f);
  EXPECT_FALSE(partner->m_location.m_anim.IsShow());
  EXPECT_LT(partner->Pos().x + 2, -8);
  // Hidden, the bubble goes to the current dummy's anchor.
  EXPECT_FLOAT_EQ(partner->BubblePos().x, 3);
}

}  // namespace
