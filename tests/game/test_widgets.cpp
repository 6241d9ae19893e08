// The shared widgets: warning popup, scrolling box, button feedback and the touch marker.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/manager.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"
#include "game/views/widgets.h"
#include "tests/engine/scene_fixture.h"
#include "tests/game/game_fixture.h"

namespace {

// The picture p and the controller marker named here must match the assets SetUp writes. The popup
// and the cursor start inactive, so a test can tell that its own call showed them.
const char* kScene = R"(<scene>
  <node name="popup" active="false">
    <box size="16 9"/>
    <script type="s_warning">
      <field name="m_text" ref="./text"/>
      <field name="m_image" ref="./close"/>
    </script>
    <node name="text"><label/></node>
    <node name="close"/>
  </node>
  <node name="view">
    <scroll viewport="4 2"/>
    <node name="contents"><node name="text" scale="0.01 0.01"><label rect="400 100" size="40"/></node></node>
    <node name="bar"><node name="marker"/></node>
  </node>
  <node name="button" pos="5 3">
    <sprite picture="p"/><box size="2 1"/>
    <script type="s_click"><field name="m_data" value="1"/></script>
  </node>
  <node name="updater">
    <node name="black"/>
    <node name="cursor" active="false"><sprite picture="p"/><animator controller="marker"/>
      <node name="label"><label/></node></node>
  </node>
</scene>)";

// Members are destroyed in reverse order: harness, assets, then world. Single instances belong to
// the world, so those a test creates outlive the scene.
struct WidgetTest : ::testing::Test {
  game::World world;
  testutil::TempAssets assets;
  std::unique_ptr<eng::Harness> h;
  void SetUp() override {
    assets.Write("art/sprites.xml",
                 R"(<sprites><sprite name="p" file="p.svg" size="1 1"/></sprites>)");
    assets.Write("anim/a.xml", R"(<animations><controller name="marker" default="o">
      <state name="o" length="0"/><state name="t" length="0"/><state name="x" length="0"/>
      </controller></animations>)");
    h = std::make_unique<eng::Harness>(testutil::Options(assets, kScene));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a harness
    // that failed to load.
    ASSERT_TRUE(h->Ok()) << h->Error();
    // The code texts of the real content, for the texts the widgets show.
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst());
  }
  eng::Node* N(const char* path) { return h->GetScene().Resolve(path); }
};

TEST_F(WidgetTest, WarningShowsDotsClosesByTouchOnlyWhenAllowed) {
  auto* w = N("popup")->Get<s_warning>();
  int closed = 0;
  w->Active([&] { ++closed; }, false, "wait", false);
  EXPECT_TRUE(w->isActive());
  EXPECT_EQ(N("popup/text")->Get<eng::Label>()->text, "wait");
  h->Frames(6);  // 0.1 s: one more dot
  EXPECT_EQ(N("popup/text")->Get<eng::Label>()->text, "wait.");
  h->TapAt({0, 0, 0});
  EXPECT_TRUE(w->isActive());  // not closable yet
  // A second warning over the first turns the message into the error text.
  w->Active(nullptr, true, "other", false);
  h->Frames(6);
  // m_string is compared here, not the label, because the label's text gains dots as time passes.
  EXPECT_EQ(w->m_string, TextData::Manager::Instance().Code("literal_error"));
  EXPECT_EQ(w->m_string, "오류");
  w->ActiveTouch();
  h->TapAt({0, 0, 0});
  EXPECT_FALSE(w->isActive());
  // This counts the first callback: the second Active passed nullptr and did not replace it.
  EXPECT_EQ(closed, 1);
}

TEST_F(WidgetTest, ScrollBoxFitsOrScrollsWithItsMarker) {
  Util::Scroll scroll(3);
  scroll.Connect(*N("view"));
  EXPECT_TRUE(scroll.MoveToBottom(0.1f));  // closed: the bottom at once
  // At scale 0.01 the label's 400 by 100 rect covers 4 by 1. One short word stays inside the 4 by
  // 2 viewport, so nothing scrolls.
  scroll.Open("짧다");
  EXPECT_FALSE(scroll.Draggable());
  EXPECT_FALSE(N("view/bar/marker")->ActiveSelf());
  scroll.Off();
  std::string longer;
  for (int i = 0; i < 40; ++i) longer += "가나다라 ";
  scroll.Open(longer);
  EXPECT_TRUE(scroll.Draggable());
  EXPECT_TRUE(N("view/bar/marker")->ActiveSelf());
  EXPECT_FLOAT_EQ(N("view/bar/marker")->LocalPosition().y, 0);  // at rest at the top
  // The cap of 100 turns a scroll that never arrives into a failed check instead of an endless
  // loop. More than 0 steps shows that an open box moves gradually.
  int steps = 0;
  while (!scroll.MoveToBottom(0.5f) && steps < 100) ++steps;
  EXPECT_GT(steps, 0);
  EXPECT_LT(steps, 100);
  scroll.SetCursor();
  EXPECT_FLOAT_EQ(N("view/bar/marker")->LocalPosition().y, -3);  // the whole travel down
}

// A step that holds the queue until released.
struct Hold : Action::Step<Hold> {
  static constexpr const char* kName = "Hold";
  void Do() override { isWait = true; }
};

TEST_F(WidgetTest, ButtonHighlightAndTheWaitingQueue) {
  h->Frames(1);
  auto* sprite = N("button")->Get<eng::Sprite>();
  EXPECT_FALSE(sprite->Enabled());  // the highlight is hidden until pressed
  h->PressAt({5, 3, 0});
  h->Frames(1);
  EXPECT_TRUE(sprite->Enabled());
  h->ReleaseAt({5, 3, 0});
  h->Frames(1);
  EXPECT_FALSE(sprite->Enabled());
  // A "wait" button does nothing while a step holds the queue.
  auto& q = Action::Manager::CreateInstance();
  q.Add(std::make_unique<Hold>());
  q.Update();
  h->PressAt({5, 3, 0});
  h->Frames(1);
  EXPECT_FALSE(sprite->Enabled());
  h->ReleaseAt({5, 3, 0});
  h->Frames(1);
}

TEST_F(WidgetTest, TouchMarkerShowsAtTheTouchFollowsTheWalkAndFades) {
  auto& cursor = Cursor::CreateInstance();
  cursor.Connect(*N("updater"));
  EXPECT_FALSE(cursor.Shown());
  // The tap comes first because X takes no position: the marker appears at the last touch, here x
  // = 2.
  h->TapAt({2, -1, 0});
  cursor.X("nothing");
  EXPECT_TRUE(cursor.Shown());
  EXPECT_EQ(N("updater/cursor")->Get<eng::Animator>()->Current(), "x");
  EXPECT_EQ(N("updater/cursor/label")->Get<eng::Label>()->text, "nothing");
  EXPECT_NEAR(N("updater/cursor")->Position().x, 2, 1e-4);
  // Move shifts the marker to the left by the distance given: 2 - 0.5 = 1.5.
  cursor.Move(0.5f);
  EXPECT_NEAR(N("updater/cursor")->Position().x, 1.5, 1e-4);
  // Each pass runs one frame so that time advances between updates. At 60 frames a second, half a
  // second is about 30 passes.
  int frames = 0;
  while (cursor.Update()) {
    h->Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * h->Dt(), 0.5f, 2 * h->Dt());  // about half a second
  cursor.Off();
  EXPECT_FALSE(cursor.Shown());
  EXPECT_EQ(cursor.AcceptedPicture()->name, "p");
}

// On the game's scene the marker's name stands on a plate that spans it, whatever its length,
// so that it reads over a figure; with no name there is no plate.
TEST(TouchMarker, TheNameStandsOnAPlateSizedToIt) {
  eng::Harness h(game_test::GameScene());
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  eng::Node* updater = h.GetScene().Root().FindPath("MainGame/ingame/updater");
  ASSERT_NE(updater, nullptr);
  auto& cursor = Cursor::CreateInstance();
  cursor.Connect(*updater);
  const eng::Label* label = updater->FindPath("cursor/label")->Get<eng::Label>();
  ASSERT_NE(cursor.Plate(), nullptr);
  float last = 0;
  for (const char* name : {"우체통", "録音機売り", "정체불명의 녹음기 장수"}) {
    cursor.O(name);
    ASSERT_TRUE(cursor.Plate()->Enabled()) << name;
    ASSERT_EQ(label->Layout().size(), 1u) << name;
    const float text = label->Layout()[0].width, plate = cursor.Plate()->size.x;
    EXPECT_GT(plate, text) << name;
    EXPECT_LT(plate, text + 60) << name;
    EXPECT_GT(plate, last) << name;
    last = plate;
  }
  cursor.X("");
  EXPECT_FALSE(cursor.Plate()->Enabled());
}

}  // namespace
