// The player: a new game, the walking contract, the activity label, saving and loading.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/harness.h"
#include "engine/scene/animator.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "tests/game/game_fixture.h"

namespace {

// Members are built in the order written, so the world and the scene exist before the player
// manager is created. The tests call InitInfo themselves where they need a new game.
struct PlayerTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene()};
  Player::Manager& player = Player::Manager::CreateInstance();
  std::string activity;
  bool midnight = false;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst() && text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
    h.GetScene().Root().FindPath("MainGame/1")->SetActive(true);
    CharAnim::Manager::CreateInstance().Connect(*h.GetScene().Root().FindPath("MainGame/1/2/2"));
    player.Connect(*h.GetScene().Root().FindPath("MainGame/1/2/0"));
    player.LoadData();
    player.InitData();
    // The hooks write into the fixture's own fields: activity holds the last label text sent, and
    // midnight is what the player is told when it asks. They are set after InitData, so a label
    // sent earlier is not recorded.
    Player::Hooks::Get().activity = [this](const std::string& s) { activity = s; };
    Player::Hooks::Get().midnight = [this] { return midnight; };
  }
  std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
};

TEST_F(PlayerTest, NewGameStartsOutsideTheViewIndoorsWithFullAffection) {
  // Set before the new game so that the front pose must pick the woman's picture, checked by name
  // below.
  player.isMan = false;
  player.InitInfo();
  EXPECT_FLOAT_EQ(player.PosX(), -11);
  EXPECT_EQ(player.m_money.GetInt(), 10000);
  EXPECT_EQ(player.m_heart.m_affection, 100);
  EXPECT_TRUE(player.m_situation.IsAloneOut());
  EXPECT_TRUE(player.m_anim.IsIn());
  player.AnimOn(CharAnim::state::front);
  auto* figure = h.GetScene().Root().FindPath("MainGame/1/2/0/0");
  EXPECT_EQ(figure->Get<eng::Sprite>()->picture->name, "woman_in_front");
  EXPECT_EQ(activity, Code("ui_top_move"));
  // Compared with each other and not with fixed sums, so the table's prices can change as long as
  // this order holds.
  EXPECT_GT(player.m_xmlData.m_date[3].money, player.m_xmlData.m_date[1].money);
}

TEST_F(PlayerTest, ActivityLabelFollowsTheSituation) {
  using S = Player::Situation;
  struct Case {
    S::State state;
    S::OutDate date;
    bool midnight;
    const char* key;
  } cases[] = {
      {S::State::Work, S::OutDate::nothing, false, "ui_top_work"},
      {S::State::DateIn, S::OutDate::nothing, false, "ui_top_home_date"},
      {S::State::DateOut, S::OutDate::Cafe, false, "ui_top_cafe_date"},
      {S::State::DateOut, S::OutDate::nothing, false, "BUG"},
      {S::State::AloneOut, S::OutDate::nothing, true, "ui_top_midght_sleep"},
      {S::State::AloneIn, S::OutDate::nothing, false, "ui_top_move"},
      {S::State::Nothing, S::OutDate::nothing, false, ""},
  };
  // The key is a pure function of state, date and midnight, so all the pairs are tried without
  // touching the player. A date out with no place chosen gives the marker "BUG", and no situation
  // gives an empty key.
  for (auto& c : cases) EXPECT_EQ(S::ActivityKey(c.state, c.date, c.midnight), c.key);
  // Set before AloneOut, because the label is worked out when the situation changes.
  midnight = true;
  player.m_situation.AloneOut();
  EXPECT_EQ(activity, Code("ui_top_midght_sleep"));
  player.m_situation.DatePark();
  EXPECT_EQ(player.DatePlace(), "park");
  // Starts halfway, so the limits of the affection cannot swallow the gain being measured.
  int before = player.m_heart.m_affection = 50;
  player.DateAffection();
  EXPECT_EQ(player.m_heart.m_affection, before + player.m_xmlData.m_date[1].affection);
  player.m_situation.DateIn();
  EXPECT_EQ(player.DatePlace(), "");
  player.DateAffection();  // a home date's affection comes with its own step
  EXPECT_EQ(player.m_heart.m_affection, before + player.m_xmlData.m_date[1].affection);
}

TEST_F(PlayerTest, WalkingInPlaceAndWalkingUpToAnEvent) {
  player.InitInfo();
  player.AnimOn(CharAnim::state::front);
  player.SetPos(0);
  player.Moving(0.5f);  // drifts left with the world until the resting line
  EXPECT_FLOAT_EQ(player.PosX(), -0.5f);
  EXPECT_TRUE(player.IsFollow);
  // At -1, the resting line, the world moves on without the figure: x stays, IsFollow goes false,
  // and the walk animation keeps playing.
  player.SetPos(-1);
  player.Moving(0.5f);
  EXPECT_FLOAT_EQ(player.PosX(), -1);
  EXPECT_FALSE(player.IsFollow);
  EXPECT_EQ(player.m_anim.Current(), CharAnim::state::walk);
  // From -1 the steps lead to -0.4 and then 0.2, past the target 0. The third call finds the
  // target reached, returns false and changes to the front pose.
  EXPECT_TRUE(player.MoveForward(0.6f, 0));
  EXPECT_TRUE(player.MoveForward(0.6f, 0));  // the last step may pass the target
  EXPECT_FALSE(player.MoveForward(0.6f, 0));
  EXPECT_EQ(player.m_anim.Current(), CharAnim::state::front);
  // While hidden, the thought anchor stays where it was put (the desk, the bed).
  player.ThinkPos({4, 2, 0});
  // The figure stands near 0 by now, so reading 4 shows that the anchor was not taken from it.
  player.m_anim.Off();
  EXPECT_FLOAT_EQ(player.ThinkPos().x, 4);
}

TEST_F(PlayerTest, SaveAndLoadRestoreTheFigureButNotItsHeight) {
  player.InitInfo();
  player.AnimOn(CharAnim::state::front);
  // Everything set from here on differs from a new game's values (-11, indoors, 100, 10000), so
  // after the InitInfo below the checks can pass only if LoadSave brought it back.
  player.m_anim.Out();
  player.SetPos(-0.7f);
  player.m_situation.DateRes();
  player.m_heart.LoadSave(60);
  player.m_money.LoadSave(1234);
  Save::GameData data;
  player.SaveCurrent(data);
  data.m_player_y = 2.5f;  // a saved height is ignored
  data.m_player_sex = true;
  player.InitInfo();
  player.LoadSave(data);
  EXPECT_FLOAT_EQ(player.PosX(), -0.7f);
  EXPECT_FLOAT_EQ(player.Pos().y, player.m_pos_start.y);
  EXPECT_FALSE(player.m_anim.IsIn());
  EXPECT_TRUE(player.m_anim.IsShow());
  EXPECT_TRUE(player.m_situation.IsDateOut());
  EXPECT_EQ(player.DatePlace(), "res");
  EXPECT_EQ(player.m_heart.m_affection, 60);
  EXPECT_EQ(player.m_money.GetInt(), 1234);
}

}  // namespace
