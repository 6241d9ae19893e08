// What the player sees in the first frames of a game: from the title's new game, and from a load
// out of play, every frame is either the loading page's cover or the scene laid out for the
// moment being entered: never the player twice, never the partner in two places.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/render/backend.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "tests/game/game_fixture.h"

namespace {

// Who a drawn picture shows, by its node and picture: the player, the partner, both, or nobody.
struct Shown {
  int player = 0, partner = 0;
};
Shown Who(const std::string& node, const std::string& picture) {
  Shown s;
  if (picture == "bed_both") return {1, 1};
  if (picture == "bed_r") return {0, 1};
  if (picture == "bed_l") return {1, 0};
  if (!picture.starts_with("man_") && !picture.starts_with("woman_")) return s;
  if (node.ends_with("characters/player/figure") || node.ends_with("/self/man") ||
      node.ends_with("/self/woman") || node.ends_with("/player") || node.ends_with("work/man") ||
      node.ends_with("work/woman"))
    s.player = 1;
  else if (node.ends_with("characters/partner/figure") ||
           node.find("/partner") != std::string::npos)
    s.partner = 1;
  return s;
}

class FirstFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    ASSERT_TRUE(game_test::BootToTitle(h));
  }
  static std::string Page() { return game_test::Page(); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return game_test::Until(h, seconds, done);
  }

  // The figures the last frame let the player see: what is drawn above the last full-screen
  // page backdrop (the loading page's cover, the info page) is seen; what lies under it is not.
  std::string SeenFault() {
    const auto& sprites = h.GetEngine().GetAssets().Sprites();
    const auto& items = h.Render().Last().items;
    size_t from = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].node.ends_with("mainpage/loading") || items[i].node.ends_with("mainpage/info"))
        from = i + 1;
    Shown total;
    std::string seen;
    for (size_t i = from; i < items.size(); ++i) {
      const eng::DrawItem& it = items[i];
      if (it.kind != eng::DrawKind::Picture || it.picture < 0) continue;
      const std::string& picture = sprites[size_t(it.picture)]->name;
      Shown s = Who(it.node, picture);
      if (!s.player && !s.partner) continue;
      total.player += s.player;
      total.partner += s.partner;
      seen += " " + it.node + "=" + picture;
    }
    if (total.player > 1 || total.partner > 1) return seen;
    return "";
  }

  // Plays frame by frame until the game has run `seconds` after the page went, failing on the
  // first frame that shows a half-built scene. Keeps the player's x on the first frame of play.
  void WatchUntilPlay(const char* what, float seconds) {
    SCOPED_TRACE(what);
    int played = 0;
    for (int f = 0; f < int(40 / h.Dt()) && played < int(seconds / h.Dt()); ++f) {
      h.Frames(1);
      if (Page() == "ingame" && played++ == 0) m_firstX = Player::Manager::Instance()->PosX();
      std::string fault = SeenFault();
      ASSERT_EQ(fault, "") << "frame " << f << " (" << Page() << ") shows:" << fault;
    }
    ASSERT_EQ(Page(), "ingame");
  }

  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
  float m_firstX = 0;
};

TEST_F(FirstFrames, ANewGameAndALoadShowOnlyTheLaidOutScene) {
  ASSERT_TRUE(h.Tap("MainGame/mainpage/title/buttons/fastnew"));
  WatchUntilPlay("the direct new game", 3);
  // The first morning begins when it is first seen: the walk from the left edge has not begun.
  EXPECT_LT(m_firstX, -10.5f);

  // A game saved on the evening walk home, loaded from play at night: the night's row and
  // figures are still in the scene when the loading page comes up.
  TimeFlow::Situation& day = TimeFlow::Manager::Instance()->m_situation;
  ASSERT_TRUE(Until(
      [&] { return day.IsEvening() && Player::Manager::Instance()->m_situation.IsAloneOut(); },
      200));
  Save::Manager& saves = *Save::Manager::Instance();
  ASSERT_TRUE(saves.Save(1));
  ASSERT_TRUE(Until([&] { return day.IsMidNight(); }, 200));
  h.Seconds(2);
  saves.LoadFromIO();
  ASSERT_TRUE(saves.Load(1));
  MainPage::Manager::Instance()->Load();
  WatchUntilPlay("a load from play", 3);
  EXPECT_TRUE(day.IsEvening());

  // The automatic slot, saved as the couple lay down, loaded from the title.
  MainPage::Manager::Instance()->MainPageFromInGame();
  ASSERT_TRUE(Until([] { return Page() == "title"; }, 10));
  saves.LoadFromIO();
  ASSERT_TRUE(saves.Load(0));
  MainPage::Manager::Instance()->Load();
  WatchUntilPlay("the night's automatic save", 3);
  EXPECT_TRUE(day.IsMidNight());
}

}  // namespace
