// The scene's fixed texts follow the display language, both ways.
#include <gtest/gtest.h>

#include "engine/app/harness.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/manager.h"
#include "game/core/world.h"
#include "game/title/scene_language.h"
#include "tests/game/game_fixture.h"

namespace {

// Loads the game's own scene and texts, applies Japanese and then Korean to the whole node tree,
// and checks two labels after each pass. The font ids read before the first pass are the baseline:
// Japanese has to swap them, and Korean has to bring exactly those ids back.
TEST(SceneLanguage, LabelsTakeTheLanguagesFontsAndImageTexts) {
  eng::Harness h(game_test::GameScene());
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  ASSERT_TRUE(game_test::Content().LoadAll());
  eng::Node& root = h.GetScene().Root();
  const eng::Assets& assets = h.GetEngine().GetAssets();
  auto label = [&](const char* path) {
    eng::Node* n = root.FindPath(path);
    return n ? n->Get<eng::Label>() : nullptr;
  };
  // A label named after an image-text key, inside a view that is not shown.
  const char* title = "MainGame/ingame/views/views/selectdate/panel/ig1_week_title";
  // The texts are looked up by node name, so renaming either node would break its translation as
  // well as this path.
  const char* week = "MainGame/ingame/views/overlay/topbar/info/texts/ig_week";
  ASSERT_NE(label(title), nullptr);
  ASSERT_NE(label(week), nullptr);
  int titleFont = label(title)->font, weekFont = label(week)->font;

  EXPECT_GT(game::ApplySceneLanguage(root, assets, "japanese"), 10);
  EXPECT_EQ(label(week)->text, "週目");
  EXPECT_EQ(label(title)->text, "今度の週末は…");
  // The expected font depends on what the scene gave the label: body_ko becomes body_ja, otherwise
  // title_ja is expected.
  EXPECT_EQ(label(week)->font, weekFont == assets.FontId("body_ko") ? assets.FontId("body_ja")
                                                                    : assets.FontId("title_ja"));
  EXPECT_NE(label(title)->font, titleFont);

  game::ApplySceneLanguage(root, assets, "korean");
  EXPECT_EQ(label(week)->text, "주차");
  EXPECT_EQ(label(week)->font, weekFont);
  EXPECT_EQ(label(title)->font, titleFont);
}

}  // namespace
