// Presses, the two release kinds, drags, hit order and scroll areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"
#include "tests/engine/scene_fixture.h"

namespace {

std::vector<std::string> g_touches;

class s_test_touch : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_test_touch>&) {}
  void OnPress() override { Rec("press"); }
  void OnRelease() override { Rec("release"); }
  void OnReleaseAny() override { Rec("release-any"); }
  void OnDrag() override { ++drags; }
  void Rec(const char* what) { g_touches.push_back(GetNode().Name() + ":" + what); }
  int drags = 0;
};
ENG_SCRIPT(s_test_touch);

TEST(Input, HitOrderNearestZThenSortThenLaterInTree) {
  testutil::TempAssets a;
  a.Write("art/sprites.xml", R"(<sprites><sprite name="p" file="p.svg" size="1 1"/></sprites>)");
  struct Case {
    const char* scene;
    const char* winner;
  } cases[] = {
      // Nearer the camera (smaller z) wins even when it comes earlier in the tree.
      {R"(<node name="near" pos="0 0 -1"><box/><script type="s_test_touch"/></node>
          <node name="far" pos="0 0 2"><box/><script type="s_test_touch"/></node>)",
       "near"},
      // Same z: the higher sorting order wins.
      {R"(<node name="high"><sprite picture="p" order="5"/><box/><script type="s_test_touch"/></node>
          <node name="low"><sprite picture="p" order="1"/><box/><script type="s_test_touch"/></node>)",
       "high"},
      // Same z and sort: the later node in the tree wins.
      {R"(<node name="first"><box/><script type="s_test_touch"/></node>
          <node name="second"><box/><script type="s_test_touch"/></node>)",
       "second"},
      // Disabled colliders and inactive nodes take nothing.
      {R"(<node name="under"><box/><script type="s_test_touch"/></node>
          <node name="off" active="false"><box/><script type="s_test_touch"/></node>
          <node name="disabled"><box enabled="false"/><script type="s_test_touch"/></node>)",
       "under"},
  };
  for (auto& c : cases) {
    g_touches.clear();
    eng::Harness h(testutil::Options(a, std::string("<scene>") + c.scene + "</scene>"));
    ASSERT_TRUE(h.Ok()) << h.Error();
    h.TapAt({0, 0, 0});
    EXPECT_EQ(g_touches, (std::vector<std::string>{std::string(c.winner) + ":press",
                                                   std::string(c.winner) + ":release-any",
                                                   std::string(c.winner) + ":release"}))
        << c.winner;
  }
}

TEST(Input, ReleaseOverOnlyOnTheSameColliderReleaseAnywhereAlways) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="button" pos="-3 0"><box size="2 2"/><script type="s_test_touch"/></node>
    <node name="other" pos="3 0"><box size="2 2"/><script type="s_test_touch"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  g_touches.clear();
  h.PressAt({-3, 0, 0});
  h.Frames(3);
  h.ReleaseAt({3, 0, 0});  // slid off onto another collider
  h.Frames(1);
  EXPECT_EQ(g_touches, (std::vector<std::string>{"button:press", "button:release-any"}));
  EXPECT_EQ(h.GetScene().Resolve("button")->Get<s_test_touch>()->drags, 3);

  // Switched off while held: the hold still hears its release, the button does not fire.
  g_touches.clear();
  h.PressAt({-3, 0, 0});
  h.Frames(1);
  h.GetScene().Resolve("button")->SetActive(false);
  h.ReleaseAt({-3, 0, 0});
  h.Frames(1);
  EXPECT_EQ(g_touches, (std::vector<std::string>{"button:press", "button:release-any"}));

  g_touches.clear();
  h.TapAt({0, 0, 0});  // nothing there
  EXPECT_TRUE(g_touches.empty());
}

TEST(Input, ScrollAreaScrollsUnderAColliderAndTheScrollIsNotATap) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="list">
      <scroll content="list/content" viewport="4 4" content-size="4 10" inertia="false"/>
      <node name="content">
        <node name="row"><box size="4 1"/><script type="s_test_touch"/></node>
      </node>
    </node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* scroll = h.GetScene().Resolve("list")->Get<eng::ScrollArea>();
  g_touches.clear();
  // A drag upward by 2 units scrolls the content by 2 and does not fire the row's release.
  ASSERT_TRUE(h.Drag("list/content/row", {0, 2}, 8));
  EXPECT_NEAR(scroll->Offset().y, 2.0f, 1e-4);
  EXPECT_NEAR(h.GetScene().Resolve("list/content")->LocalPosition().y, 2.0f, 1e-4);
  EXPECT_EQ(g_touches, (std::vector<std::string>{"row:press", "row:release-any"}));
  // Scrolling stops at the end of the content.
  h.Drag("list", {0, 20}, 10);
  EXPECT_NEAR(scroll->Normalized(), 1.0f, 1e-4);
  // A still tap on the row is a tap.
  g_touches.clear();
  h.Tap("list/content/row");
  EXPECT_EQ(g_touches.back(), "row:release");
}

}  // namespace

namespace {

// A mouse hovering (moves with no button): the engine keeps the position, but nothing is pressed,
// dragged or released, before a touch, between two and after one.
TEST(Input, MovesWithoutAPressOnlyMoveThePointer) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="button"><box size="2 2"/><script type="s_test_touch"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  g_touches.clear();
  auto* touch = h.GetScene().Resolve("button")->Get<s_test_touch>();
  for (eng::Vec3 at : {eng::Vec3{3, 2, 0}, eng::Vec3{0.5f, 0, 0}, eng::Vec3{0, 0, 0}})
    ASSERT_TRUE(h.PointerAt(at));
  EXPECT_TRUE(g_touches.empty());
  EXPECT_EQ(touch->drags, 0);
  EXPECT_FALSE(h.GetEngine().GetInput().down);
  EXPECT_NEAR(h.GetEngine().GetInput().world.x, 0, 1e-4);

  h.TapAt({0, 0, 0});
  EXPECT_EQ(g_touches.size(), 3u);
  int drags = touch->drags;
  ASSERT_TRUE(h.PointerAt({-0.5f, 0.5f, 0}));
  h.Frames(3);
  EXPECT_EQ(g_touches.size(), 3u);
  EXPECT_EQ(touch->drags, drags);
  EXPECT_NEAR(h.GetEngine().GetInput().world.x, -0.5f, 1e-4);
  EXPECT_NEAR(h.GetEngine().GetInput().world.y, 0.5f, 1e-4);

  // Held, the pointer does not hover: the move would be a drag.
  h.PressAt({0, 0, 0});
  h.Frames(1);
  EXPECT_FALSE(h.PointerAt({1, 1, 0}));
  h.ReleaseAt({0, 0, 0});
  h.Frames(1);
}

}  // namespace
