// What the player sees over the world: every view and panel is drawn over every light and shade
// of the places (the night's darkening too), and an enlarged ending picture stands upright and
// covers the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/endings/ending_data.h"
#include "game/endings/ending_manager.h"
#include "game/endings/endings_wire.h"
#include "game/title/new_game.h"
#include "tests/game/game_fixture.h"

namespace {

struct Drawn {
  eng::SortKey key;
  std::string path;
};

bool Below(const eng::SortKey& a, const eng::SortKey& b) {
  return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
}

// Everything `root` draws, inactive parts too.
std::vector<Drawn> DrawnUnder(eng::Node& root) {
  std::vector<Drawn> out;
  root.Walk([&](eng::Node& n) {
    for (auto& c : n.Components()) {
      const eng::SortKey* key = nullptr;
      if (auto* s = eng::ComponentCast<eng::Sprite>(c.get())) key = &s->sort;
      if (auto* i = eng::ComponentCast<eng::Image>(c.get())) key = &i->sort;
      if (auto* l = eng::ComponentCast<eng::Label>(c.get())) key = &l->sort;
      if (auto* m = eng::ComponentCast<eng::SpriteMask>(c.get())) key = &m->sort;
      if (key) out.push_back({*key, n.Path()});
    }
  });
  return out;
}

TEST(ViewsOverWorld, EveryViewAndPanelIsDrawnOverEveryLightAndShadeOfThePlaces) {
  eng::Harness h(game_test::GameScene());
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node& root = h.GetScene().Root();

  // The shades: each place's lights and the night's darkening over the row.
  std::vector<Drawn> shades;
  eng::Node* places = root.FindPath("MainGame/ingame/places");
  ASSERT_NE(places, nullptr);
  for (int i = 0; i < places->ChildCount(); ++i) {
    eng::Node* light =
        places->Child(i)->Child(0) ? places->Child(i)->Child(0)->FindChild("light") : nullptr;
    ASSERT_NE(light, nullptr) << places->Child(i)->Name();
    for (auto& d : DrawnUnder(*light)) shades.push_back(d);
  }
  eng::Node* night = root.FindPath("MainGame/ingame/updater/black");
  ASSERT_NE(night, nullptr);
  for (auto& d : DrawnUnder(*night)) shades.push_back(d);
  ASSERT_GE(shades.size(), 22u);
  const Drawn top = *std::max_element(shades.begin(), shades.end(),
                                      [](auto& a, auto& b) { return Below(a.key, b.key); });

  // The views over the world, the settings and its panels, the endings, the save slots and what
  // shows in place of play. The touch highlight is left out: it dims the world itself, under
  // the light of the time of day, and lifts the touched thing just above its dim.
  int views = 0;
  for (const char* path :
       {"MainGame/mainpage", "MainGame/ingame/views/overlay", "MainGame/ingame/views/views",
        "MainGame/minigames", "MainGame/endings", "MainGame/saveslots", "MainGame/store"}) {
    eng::Node* view = root.FindPath(path);
    ASSERT_NE(view, nullptr) << path;
    for (auto& d : DrawnUnder(*view)) {
      if (d.path.find("/views/views/highlight") != std::string::npos) continue;
      ++views;
      EXPECT_TRUE(Below(top.key, d.key)) << d.path << " is drawn under " << top.path;
    }
  }
  EXPECT_GT(views, 0);

  // The night still darkens the whole world: the places, their touchables and the characters.
  const eng::SortKey dark = DrawnUnder(*night).front().key;
  for (const char* path : {"MainGame/ingame/places", "MainGame/ingame/characters"})
    for (auto& d : DrawnUnder(*root.FindPath(path)))
      EXPECT_TRUE(Below(d.key, dark)) << d.path << " is drawn over the night";
  // Both panels named in the night's complaint are among them.
  for (const char* path : {"MainGame/ingame/views/views/config", "MainGame/saveslots/save"})
    EXPECT_FALSE(DrawnUnder(*root.FindPath(path)).empty()) << path;
}

struct EnlargedPicture : ::testing::Test {
  eng::Harness h{game_test::GameScene()};

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "민지");
    h.Frames(2);
  }
};

// The corners of what a sprite draws, in world units.
std::vector<eng::Vec2> Corners(const eng::Node& n) {
  const eng::Sprite* s = n.Get<eng::Sprite>();
  eng::Vec2 size = s->DrawnSize(), pivot = s->picture->pivot;
  eng::Affine2 w = n.WorldAffine();
  std::vector<eng::Vec2> out;
  for (float fx : {0.0f, 1.0f})
    for (float fy : {0.0f, 1.0f})
      out.push_back(w.Apply({(fx - pivot.x) * size.x, (fy - pivot.y) * size.y}));
  return out;
}

TEST_F(EnlargedPicture, StandsUprightCoversTheScreenAndReturnsToItsPlace) {
  Ending::Manager& endings = *Ending::Manager::Instance();
  Ending::Picture& picture = endings.m_picture;
  ASSERT_FALSE(endings.m_datas.empty());
  for (auto& data : endings.m_datas) {
    SCOPED_TRACE(data->m_name);
    for (bool isMan : {true, false}) {
      picture.Show(*data);
      if (!isMan) picture.Change_Sex();
      eng::Node* node = data->m_ui.m_picture;
      ASSERT_NE(node, nullptr);
      const std::vector<eng::Vec2> normal = Corners(*node);

      picture.ScaleUP();
      ASSERT_TRUE(picture.m_ui_enlargement->ActiveInHierarchy());
      for (eng::Node* n : {node, data->m_ui.m_picture_w}) {
        if (!n || !n->ActiveInHierarchy()) continue;
        eng::Affine2 w = n->WorldAffine();
        // Upright and unmirrored: no turn, both axes the right way up.
        EXPECT_NEAR(w.b, 0, 1e-5);
        EXPECT_NEAR(w.c, 0, 1e-5);
        EXPECT_GT(w.a, 0);
        EXPECT_GT(w.d, 0);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (eng::Vec2 p : Corners(*n)) {
          x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
          y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // The whole 16 × 9 screen, and no more than a hair past it (nothing cropped).
        EXPECT_LE(x0, -8.0f + 1e-3f);
        EXPECT_GE(x1, 8.0f - 1e-3f);
        EXPECT_LE(y0, -4.5f + 1e-3f);
        EXPECT_GE(y1, 4.5f - 1e-3f);
        EXPECT_NEAR(x1 - x0, 16.0f, 0.01f);
        EXPECT_NEAR(y1 - y0, 9.0f, 0.01f);
      }

      picture.ScaleDown();
      const std::vector<eng::Vec2> back = Corners(*node);
      for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].x, normal[i].x, 1e-4);
        EXPECT_NEAR(back[i].y, normal[i].y, 1e-4);
      }
      picture.Close();
    }
  }
}

}  // namespace
