// Places: laying out the row, parallax, leaving the view, light; the event lists' two modes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/persistence/save_manager.h"
#include "game/world/location.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

// ---- the event lists --------------------------------------------------------------------------

std::vector<float> g_fired;

struct At : Place::Location::Data {
  explicit At(float p) { pos = p; }
  void InitData() override {}
  void Do() override { g_fired.push_back(pos); }
};

TEST(PlaceLocation, RelayingDuringPlayKeepsFiredEventsFired) {
  eng::Node place("place");
  place.SetLocalPosition({10, 0, 0});
  Place::Location::Manager list(&place);
  list.Add(std::make_shared<At>(-5));  // a new list fills in the loading mode
  list.Add(std::make_shared<At>(2));
  list.Add(std::make_shared<At>(6));
  list.InitInfo();
  EXPECT_FLOAT_EQ(list.LocationPos(), 5);  // the event's x plus the place's
  EXPECT_TRUE(list.CheckLocation(6));
  EXPECT_FALSE(list.IsCharacterMove());  // not yet left of the stop line
  g_fired.clear();
  EXPECT_FALSE(list.CurrentEvent());
  EXPECT_FALSE(list.CurrentEvent());
  // Re-laid in play: what lies at or behind the last fired event (2) counts as fired.
  list.Clear();
  EXPECT_FLOAT_EQ(list.Befor(), 2);
  list.Add(std::make_shared<At>(-1));
  list.Add(std::make_shared<At>(2));
  EXPECT_EQ(list.Index(), 2);
  list.Add(std::make_shared<At>(4));
  EXPECT_EQ(list.Index(), 2);
  EXPECT_TRUE(list.CurrentEvent());  // the last one
  EXPECT_EQ(g_fired, (std::vector<float>{-5, 2, 4}));
  EXPECT_TRUE(list.IsAllClearEvent());

  // Applying a save keeps the saved index while the lists are re-laid.
  list.LoadSave(1);
  list.Clear();
  list.Add(std::make_shared<At>(-3));
  list.Add(std::make_shared<At>(3));
  EXPECT_EQ(list.Index(), 1);
  list.Current();
  list.Clear();
  EXPECT_FLOAT_EQ(list.Befor(), -3);
}

// ---- places -----------------------------------------------------------------------------------

struct PlaceTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene()};
  Place::Manager& places = Place::Manager::CreateInstance();

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
    h.GetScene().Root().FindPath("MainGame/1")->SetActive(true);
    Save::Manager::CreateInstance();
    places.LoadPlaceXml();
    places.LoadPlace(*h.GetScene().Root().FindPath("MainGame/1/0"));
  }
  Place::Data& P(const char* key) { return *places.Get(key); }
};

TEST_F(PlaceTest, EveryKeyConnectedHiddenWithItsEdges) {
  ASSERT_EQ(places.m_order.size(), 7u);
  for (auto& key : places.m_order) {
    Place::Data& p = P(key.c_str());
    ASSERT_NE(p.m_trans, nullptr) << key;
    EXPECT_FALSE(p.m_trans->ActiveSelf()) << key;
    EXPECT_FLOAT_EQ(p.m_left_x, -p.m_right_x) << key;
    EXPECT_EQ(p.m_save->m_name, key);
  }
  EXPECT_FLOAT_EQ(P("inwork").m_right_x, 32);
  // Each place's record element is the one the save manager writes.
  EXPECT_EQ(Save::Manager::Instance()->m_dic_place.at("inwork"), P("inwork").m_save);
  EXPECT_NE(dynamic_cast<Place::Street*>(&P("street")), nullptr);
  EXPECT_NE(P("startbed").m_callName, nullptr);
}

TEST_F(PlaceTest, RowChainsEdgeToEdgeAndLeavesTheViewAtItsRightEdge) {
  Place::Data& first = P("startbed");
  first.Init_First();
  EXPECT_FLOAT_EQ(first.Position().x + first.m_left_x, -GameValue::Camera_Helf);
  Place::Data& next = P("morningliving");
  next.Init(first);
  EXPECT_FLOAT_EQ(next.Position().x + next.m_left_x, first.Position().x + first.m_right_x);
  EXPECT_TRUE(next.m_trans->ActiveSelf());
  // Scroll until the first place's right edge sits exactly on the view's left edge.
  float to_edge = first.Position().x + first.m_right_x + GameValue::Camera_Helf;
  first.Moving(to_edge - 0.5f);
  EXPECT_FALSE(first.OutOfCamera());
  first.Moving(0.5f);
  EXPECT_TRUE(first.OutOfCamera());
  EXPECT_FALSE(first.m_trans->ActiveSelf());
  first.Save();
  EXPECT_FLOAT_EQ(first.m_save->m_pos, first.Position().x);
}

TEST_F(PlaceTest, MovingPicturesScrollAtTheirParallaxRate) {
  Place::Data& inwork = P("inwork");
  inwork.Init_First();
  eng::Node* sky = inwork.m_trans->FindPath("0/0");
  ASSERT_EQ(sky->Name(), "back");
  EXPECT_FLOAT_EQ(inwork.m_backgroud->Ratio(), (72.0f - 64.0f) / 64.0f);
  float start = sky->LocalPosition().x;
  // The start depends only on where the place starts: x = (place x + 4 - 36 - 8) x 0.125 + 4.
  EXPECT_FLOAT_EQ(start, (inwork.Position().x + 4 - 36 - 8) * 0.125f + 4);
  inwork.Moving(8);
  EXPECT_FLOAT_EQ(sky->LocalPosition().x, start - 1);  // 8 x 0.125 further left
  // While the place fills the view, the 72-unit sky covers whatever of it is in view (its
  // last stretch, once the right edge is in view, is covered by the house drawn there).
  while (inwork.Position().x + inwork.m_right_x >= GameValue::Camera_Helf) {
    float px = inwork.Position().x, sx = sky->LocalPosition().x;
    float seen_left = std::max(inwork.m_left_x, -GameValue::Camera_Helf - px);
    float seen_right = std::min(inwork.m_right_x, GameValue::Camera_Helf - px);
    ASSERT_LE(sx - 36, seen_left + 1e-3f) << px;
    ASSERT_GE(sx + 36, seen_right - 1e-3f) << px;
    inwork.Moving(0.5f);
  }
  Place::Data& living = P("morningliving");
  living.Init(inwork);
  EXPECT_FLOAT_EQ(living.m_backgroud->Ratio(), 0.09051724f);
}

TEST_F(PlaceTest, LightFollowsTheTimeOfDay) {
  Place::Data::SetEveningSource([] { return true; });
  Place::Data& bed = P("bed");
  bed.Init_First();
  EXPECT_TRUE(bed.m_trans->FindPath("0/light/night")->ActiveSelf());
  bed.m_backLight.Morning();
  EXPECT_FALSE(bed.m_trans->FindPath("0/light/night")->ActiveSelf());
  Place::Data::SetEveningSource(nullptr);
  // The evening living room's dusk view is hidden when it is laid out.
  Place::Data& evening = P("eveningliving");
  evening.Init(bed);
  EXPECT_FALSE(evening.m_trans->FindPath("0/0")->Get<eng::Sprite>()->Enabled());
}

TEST_F(PlaceTest, APlaceWithoutAPictureChainsAtThePreviousRightEdge) {
  eng::Node* bare = h.GetScene().Root().FindPath("MainGame/1/0")->AddChild("bare");
  bare->AddChild("picture");
  Place::Data plain;
  plain.Connect(*bare);
  EXPECT_FLOAT_EQ(plain.m_left_x, 0);
  EXPECT_FLOAT_EQ(plain.m_right_x, 0);
  Place::Data& first = P("startbed");
  first.Init_First();
  plain.Init(first);
  EXPECT_FLOAT_EQ(plain.Position().x, first.Position().x + first.m_right_x);
}

}  // namespace
