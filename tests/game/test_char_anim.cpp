// Figures keep their pose across looks; turning to the same pose does not restart it.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/harness.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/char_anim.h"
#include "tests/game/game_fixture.h"

namespace {

struct CharAnimTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene(0.05f)};
  eng::Node* figure = nullptr;
  CharAnim::Info info;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    h.GetScene().Root().FindPath("MainGame/1")->SetActive(true);
    CharAnim::Manager::CreateInstance().Connect(*h.GetScene().Root().FindPath("MainGame/1/2/2"));
    figure = h.GetScene().Root().FindPath("MainGame/1/2/0/0");
    info.Connect(*figure);
    info.Man();
  }
  std::string Picture() { return figure->Get<eng::Sprite>()->picture->name; }
  eng::Animator& Anim() { return *figure->Get<eng::Animator>(); }
};

TEST_F(CharAnimTest, PosesLooksAndRestarts) {
  info.On(CharAnim::state::walk);
  EXPECT_TRUE(info.IsShow());
  EXPECT_EQ(Anim().Current(), "walk");
  h.Frames(4);  // 0.2 s into the walk
  info.Walk();  // already walking: no restart
  EXPECT_FLOAT_EQ(Anim().StateTime(), 0.2f);
  info.Play(CharAnim::state::walk);  // Play always restarts
  EXPECT_FLOAT_EQ(Anim().StateTime(), 0.0f);

  info.Front();
  EXPECT_EQ(Picture(), "man_in_front");
  info.Out();  // shown: the pose plays again in the coat
  EXPECT_FALSE(info.IsIn());
  EXPECT_EQ(info.LookFlag(), 1);
  EXPECT_EQ(Picture(), "man_out_front");
  info.In();
  EXPECT_TRUE(info.IsIn());
  EXPECT_EQ(Picture(), "man_in_front");
}

TEST_F(CharAnimTest, HiddenFigureChangesLookQuietlyAndShowsItOnNextOn) {
  info.Off();
  EXPECT_FALSE(figure->ActiveSelf());
  info.Out();
  info.On(CharAnim::state::left);
  EXPECT_TRUE(figure->ActiveSelf());
  EXPECT_EQ(Anim().Current(), "left");
  EXPECT_EQ(Picture(), "man_out_left");
  // The woman's sets come from child 1 of the animation node.
  info.Woman();
  info.In();
  EXPECT_EQ(Picture(), "woman_in_left");
  EXPECT_STREQ(CharAnim::ClipName(CharAnim::state::nothing), "front");
}

}  // namespace
