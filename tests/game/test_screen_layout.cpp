// The playfield fitted to screens narrower and wider than 16:9.
#include <gtest/gtest.h>

#include "engine/app/harness.h"
#include "engine/render/frontend.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/content/game_value.h"
#include "game/title/screen_layout.h"
#include "tests/game/game_fixture.h"

namespace {

TEST(ScreenLayout, NarrowScreensGetBarsWideOnesMoreWorld) {
  struct Case {
    float r, half, helf, bar;
  } cases[] = {
      {4.0f / 3.0f, 6.0f, 8.0f, 3.0f},  // bars of 3 at ±6
      {16.0f / 9.0f, 4.5f, 8.0f, 0},    // nothing changes
      {19.5f / 9.0f, 4.5f, 9.75f, 0},   // a long phone sees 19.5 units
      {21.0f / 9.0f, 4.5f, 10.5f, 0},
  };
  for (const Case& c : cases) {
    eng::Harness h(game_test::GameScene());
    ASSERT_TRUE(h.Ok()) << h.Error();
    eng::Node& root = h.GetScene().Root();
    eng::Node* bars = root.FindChild("letterbox");
    eng::Node* full = root.FindPath("MainGame")->AddChild("full");
    auto& image = full->Add<eng::Image>();
    image.size = {16, 9};
    auto& box = full->Add<eng::BoxCollider>();
    box.size = {16, 9};
    auto& almost = root.FindPath("MainGame")->AddChild("almost")->Add<eng::Image>();
    almost.size = {16, 9.5f};

    float half = Layout::ApplyCamera(h.GetEngine(), bars, c.r);
    Layout::WidenFullScreen(*root.FindPath("MainGame"), c.r, half);
    EXPECT_FLOAT_EQ(half, c.half) << c.r;
    EXPECT_FLOAT_EQ(h.GetEngine().CameraHalfHeight(), c.half) << c.r;
    EXPECT_NEAR(GameValue::Camera_Helf, c.helf, 1e-4) << c.r;
    EXPECT_EQ(bars->ActiveSelf(), c.bar > 0) << c.r;
    if (c.bar > 0) {
      EXPECT_FLOAT_EQ(bars->Child(0)->Get<eng::Image>()->size.y, c.bar);
      EXPECT_FLOAT_EQ(bars->Child(0)->LocalPosition().y, c.half);
      EXPECT_FLOAT_EQ(bars->Child(1)->LocalPosition().y, -c.half);
      EXPECT_FLOAT_EQ(image.size.x, 16);  // narrower screens widen nothing
    } else {
      EXPECT_NEAR(image.size.x, c.r * 9, 1e-4) << c.r;
      EXPECT_NEAR(box.size.x, c.r * 9, 1e-4) << c.r;
    }
    EXPECT_FLOAT_EQ(almost.size.x, 16);  // not exactly full-screen: left alone
    GameValue::Reset();
  }
}

// The pages shown before play draw their backdrops as 16 × 9 sprites: on a long phone they must
// reach both screen edges, with children and smaller sprites left as drawn.
TEST(ScreenLayout, BackdropSpritesFillALongPhone) {
  for (eng::Vec2 px : {eng::Vec2{844, 390}, eng::Vec2{1920, 1080}}) {
    eng::Harness h(game_test::GameScene());
    ASSERT_TRUE(h.Ok()) << h.Error();
    h.Device().screen = px;
    Layout::Apply(h.GetEngine());
    eng::Node& root = h.GetScene().Root();
    for (const char* page : {"startup", "title", "loading", "info"})
      root.FindPath(std::string("MainGame/mainpage/") + page)->SetActive(true);

    eng::RenderFrontEnd front(h.GetEngine());
    front.SetRecordPaths(true);
    const eng::DrawList& list = front.Build();
    auto drawn = [&](const std::string& suffix) -> const eng::DrawItem* {
      for (const eng::DrawItem& it : list.items)
        if (it.node.ends_with(suffix)) return &it;
      return nullptr;
    };
    for (const char* backdrop : {"mainpage/startup", "title/art", "mainpage/info"}) {
      const eng::DrawItem* it = drawn(backdrop);
      ASSERT_NE(it, nullptr) << backdrop;
      eng::Vec2 left = it->xf.Apply({it->rect.x, 0});
      eng::Vec2 right = it->xf.Apply({it->rect.x + it->rect.w, 0});
      EXPECT_NEAR(left.x, 0, 0.5) << backdrop << " at " << px.x;
      EXPECT_NEAR(right.x, px.x, 0.5) << backdrop << " at " << px.x;
    }
    const eng::DrawItem* button = drawn("buttons/new");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->rect.w, 4);
    float width = px.x / px.y * 9;
    EXPECT_NEAR(root.FindPath("MainGame/mainpage/loading")->Get<eng::BoxCollider>()->size.x, width,
                1e-3);
    EXPECT_NEAR(root.FindPath("MainGame/mainpage/title/art")->Get<eng::Sprite>()->WorldSize().x,
                width, 1e-3);
    eng::Vec2 band =
        root.FindPath("MainGame/mainpage/loading/band")->Get<eng::Sprite>()->WorldSize();
    EXPECT_NEAR(band.x, width, 1e-3);
    EXPECT_FLOAT_EQ(band.y, 1.6f);
    GameValue::Reset();
  }
}

}  // namespace

// The top bar's side controls follow the screen's edges on long phones, stop short of a notch,
// and stay where they are on 16:9; laying out again (the boot does it twice) moves nothing more.
TEST(ScreenLayout, TopBarControlsMoveOutwardsClearOfTheNotch) {
  struct Case {
    eng::Vec2 px;
    eng::SafeArea insets;
    float moved;
  } cases[] = {
      {{1920, 1080}, {}, 0},                        // 16:9
      {{1440, 1080}, {}, 0},                        // 4:3: letterboxed, nothing moves
      {{1950, 900}, {}, 1.75f},                     // 19.5:9
      {{1950, 900}, {0, 0, 0, 100}, 1.75f - 1.0f},  // a notch of one unit on the left
      {{2520, 1080}, {0, 120, 0, 0}, 2.5f - 1.0f},  // 21:9, a notch on the right
  };
  for (const Case& c : cases) {
    eng::Harness h(game_test::GameScene());
    ASSERT_TRUE(h.Ok()) << h.Error();
    h.Device().screen = c.px;
    h.Device().insets = c.insets;
    eng::Node* bar = h.GetScene().Root().FindPath("MainGame/ingame/views/overlay/topbar");
    ASSERT_NE(bar, nullptr);
    auto x = [&](const char* name) { return bar->FindChild(name)->LocalPosition().x; };
    const float info = x("info"), config = x("config"), money = x("money"), mid = x("affection");
    for (int pass = 0; pass < 2; ++pass) {
      Layout::Apply(h.GetEngine());
      EXPECT_NEAR(x("info"), info - c.moved, 1e-4) << c.px.x << " pass " << pass;
      EXPECT_NEAR(x("config"), config + c.moved, 1e-4) << c.px.x << " pass " << pass;
      EXPECT_NEAR(x("money"), money + c.moved, 1e-4) << c.px.x;
      EXPECT_FLOAT_EQ(x("affection"), mid);
      const auto* panel = bar->Get<eng::Sprite>();
      EXPECT_NEAR(panel->DrawnSize().x, 16 + 2 * c.moved, 1e-4) << c.px.x;
    }
    // The settings button stays inside what the screen shows, clear of the right inset.
    float visible = GameValue::Camera_Helf - c.insets.right * 9 / c.px.y;
    EXPECT_LT(x("config") + 0.475f, visible) << c.px.x;
    GameValue::Reset();
  }
}

// The store badge stands in the bar between the affection bar and the money's figures, on a
// 16:9 screen, a phone and a long screen: so it clears the shop's panel, the item bubble (kept
// under the bar) and the icon row below.
TEST(ScreenLayout, TheStoreBadgeSitsInTheBarBeforeTheMoney) {
  for (eng::Vec2 px : {eng::Vec2{1920, 1080}, eng::Vec2{1688, 780}, eng::Vec2{2520, 1080}}) {
    eng::Harness h(game_test::GameScene());
    ASSERT_TRUE(h.Ok()) << h.Error();
    h.Device().screen = px;
    Layout::Apply(h.GetEngine());
    eng::Node* bar = h.GetScene().Root().FindPath("MainGame/ingame/views/overlay/topbar");
    ASSERT_NE(bar, nullptr);
    eng::Node* badge = bar->FindPath("money/popup");
    ASSERT_NE(badge, nullptr);
    const eng::Vec2 size = badge->Get<eng::Sprite>()->WorldSize();
    const eng::Vec3 at = badge->Position();
    const auto* panel = bar->Get<eng::Sprite>();
    const float bar_bottom = bar->Position().y - panel->WorldSize().y / 2;
    EXPECT_GE(at.y - size.y / 2, bar_bottom - 1e-3f) << px.x;
    // Clear of the affection bar's frame on its left and of a six-figure sum on its right.
    const eng::Node* frame = bar->FindPath("affection/frame");
    const float frame_right = frame->Position().x + frame->Get<eng::Image>()->size.x / 2;
    EXPECT_GT(at.x - size.x / 2, frame_right) << px.x;
    eng::Node* value = bar->FindPath("money/value");
    auto* label = value->Get<eng::Label>();
    label->text = "100,000";
    const float figures_left =
        value->Position().x + (label->size.x / 2 - label->Layout()[0].width) * 0.01f;
    EXPECT_LT(at.x + size.x / 2, figures_left) << px.x;
    GameValue::Reset();
  }
}
