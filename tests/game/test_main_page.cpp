// The title after the boot: the direct new game by taps, the return to the title leaving nothing
// behind, and the language switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/harness.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/title/boot.h"
#include "game/title/language_switch.h"
#include "game/title/main_page.h"
#include "tests/game/game_fixture.h"

namespace {

// Boots the game in a harness, taps the title's buttons, and reads the outcome from the page name,
// the published values and the scene nodes. The fixture boots to the title before each of its
// tests, and most of them then go through the direct new game, by way of the loading page, into
// play. From there they return to the title to start afresh or to load a slot, and compare the
// state with what was captured earlier. The game managers are reached through their shared
// instances, so a change made in play would show up later unless a new start or a load replaced
// it. The last test boots by hand, because it needs another device language.
constexpr const char* kTitle = "MainGame/mainpage/title";

class MainPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can take a booted
    // title for granted.
    ASSERT_TRUE(h.Ok()) << h.Error();
    ASSERT_TRUE(game_test::BootToTitle(h));
  }

  static std::string Page() { return game_test::Page(); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return game_test::Until(h, seconds, done);
  }
  // Calls the published entry each time, so two results are snapshots of their own moments. Text
  // values come with their quotes, which is why the tests compare with "\"title\"" and not with
  // title.
  std::string Published(const std::string& key) { return h.GetScene().Published().at(key)(); }
  // Gives null when no node has this path.
  eng::Label* Label(const std::string& path) {
    eng::Node* n = h.GetScene().Root().FindPath(path);
    return n ? n->Get<eng::Label>() : nullptr;
  }
  // A direct new game started by a tap on the title, up to play.
  void DirectNewGameByTap() {
    ASSERT_TRUE(h.Tap(std::string(kTitle) + "/buttons/fastnew"));
    // The tap needs frames to take effect before the page name can be checked.
    h.Frames(2);
    EXPECT_EQ(Page(), "loading");
    ASSERT_TRUE(Until([] { return Page() == "ingame"; }, 20));
  }

  // Members are destroyed in reverse order, so world goes before the harness.
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
};

TEST_F(MainPageTest, DirectNewGameReachesTheFirstMorningWithoutATouch) {
  EXPECT_EQ(Published("page"), "\"title\"");
  EXPECT_NE(Published("boot").find("\"done\":true"), std::string::npos) << Published("boot");
  EXPECT_EQ(Published("language"), "\"korean\"");
  DirectNewGameByTap();
  auto& flow = *TimeFlow::Manager::Instance();
  EXPECT_EQ(flow.m_situation.m_current_Day, 1);
  EXPECT_TRUE(flow.m_situation.IsMoring());
  eng::Node& root = h.GetScene().Root();
  // ActiveInHierarchy also requires every parent to be active, while ActiveSelf below reads only
  // the node's own flag.
  EXPECT_TRUE(root.FindPath("MainGame/ingame/updater")->ActiveInHierarchy());
  EXPECT_FALSE(root.FindPath(kTitle)->ActiveSelf());
  EXPECT_FALSE(root.FindPath("MainGame/mainpage/loading")->ActiveSelf());
  // The day runs: the player walks off the morning's start.
  float x = Player::Manager::Instance()->PosX();
  h.Seconds(6);
  EXPECT_NE(Player::Manager::Instance()->PosX(), x);
  EXPECT_EQ(Published("page"), "\"ingame\"");
}

TEST_F(MainPageTest, ReturningToTheTitleAndStartingAgainLeavesNothingBehind) {
  DirectNewGameByTap();
  // Taken as soon as play starts, before any time passes, so the second new game can be compared
  // at the same point.
  const std::string player = Published("player"), partner = Published("partner"),
                    day = Published("day");
  // Play changes things, then the player leaves for the title.
  h.Seconds(10);
  auto& flow = *TimeFlow::Manager::Instance();
  // Day 6 and 900 extra money would show in the published values if the next new game kept them.
  flow.m_situation.m_current_Day = 6;
  Player::Manager::Instance()->m_money.Plus(900);
  MainPage::Manager::Instance()->MainPageFromInGame();
  h.Frames(1);
  EXPECT_EQ(Page(), "title");
  EXPECT_FALSE(h.GetScene().Root().FindPath("MainGame/ingame")->ActiveSelf());

  DirectNewGameByTap();
  EXPECT_EQ(Published("player"), player);
  EXPECT_EQ(Published("partner"), partner);
  EXPECT_EQ(Published("day"), day);
}

TEST_F(MainPageTest, ASavedGameLoadsBackThroughTheLoadingPage) {
  DirectNewGameByTap();
  h.Seconds(4);
  // A reference, not a copy: the last money check reads this same object after the load.
  auto& money = Player::Manager::Instance()->m_money;
  money.Plus(700);
  const int saved = money.GetInt();
  ASSERT_TRUE(Save::Manager::Instance()->Save(1));
  const std::string day = Published("day");
  MainPage::Manager::Instance()->MainPageFromInGame();
  h.Frames(1);
  // The slot holds the amount with the 700 added, while the live amount has now lost it again.
  // Only a load that restores the money can make the two equal.
  money.Minus(700);

  // Loading the slot comes first, then the page's own Load takes the game through the loading page
  // into play.
  ASSERT_TRUE(Save::Manager::Instance()->Load(1));
  MainPage::Manager::Instance()->Load();
  h.Frames(1);
  EXPECT_EQ(Page(), "loading");
  ASSERT_TRUE(Until([] { return Page() == "ingame"; }, 20));
  EXPECT_EQ(money.GetInt(), saved);
  EXPECT_EQ(Published("day"), day);
  // Play goes on by itself after a load: the driver runs.
  EXPECT_TRUE(h.GetScene().Root().FindPath("MainGame/ingame/updater")->ActiveInHierarchy());
}

TEST_F(MainPageTest, LanguageSwitchRewritesTheLabelsAndIsKept) {
  const std::string name = std::string(kTitle) + "/buttons/new/in_newgame";
  const eng::Assets& assets = h.GetEngine().GetAssets();
  ASSERT_EQ(Label(name)->text, "새 게임");
  eng::Node& root = h.GetScene().Root();
  eng::Node* select = root.FindPath(std::string(kTitle) + "/language/select");
  eng::Node* overlay = root.FindPath(std::string(kTitle) + "/language/overlay");
  // The language in use: the window closes and nothing changes.
  ASSERT_TRUE(h.Tap(std::string(kTitle) + "/language/current"));
  EXPECT_TRUE(select->ActiveSelf());
  // Korean is already in use, so the overlay must stay hidden, unlike in the switch to Japanese
  // below.
  ASSERT_TRUE(h.Tap(std::string(kTitle) + "/language/select/korean"));
  EXPECT_FALSE(select->ActiveSelf());
  EXPECT_FALSE(overlay->ActiveSelf());

  ASSERT_TRUE(h.Tap(std::string(kTitle) + "/language/current"));
  ASSERT_TRUE(h.Tap(std::string(kTitle) + "/language/select/japanese"));
  EXPECT_TRUE(overlay->ActiveSelf());
  EXPECT_NE(Label(std::string(kTitle) + "/language/overlay/message")
                ->text.find(TextData::Manager::Instance().Code("language_change_ing")),
            std::string::npos);
  // The switch runs over several frames, so the labels are read only once the overlay is gone.
  ASSERT_TRUE(Until([&] { return !overlay->ActiveSelf(); }, 20));
  EXPECT_EQ(Label(name)->text, "ニューゲーム");
  EXPECT_EQ(Label(name)->font, assets.FontId("body_ja"));
  // This label belongs to the in-game page, so the switch must reach labels outside the title too.
  EXPECT_EQ(Label("MainGame/ingame/views/overlay/topbar/info/texts/ig_week")->text, "週目");
  EXPECT_TRUE(root.FindPath(std::string(kTitle) + "/language/current/japan")->ActiveSelf());
  EXPECT_FALSE(root.FindPath(std::string(kTitle) + "/language/current/korea")->ActiveSelf());
  EXPECT_EQ(Published("language"), "\"japanese\"");
  // Kept on the device: a fresh record reads it back.
  BaseData::Manager again(h.Storage(), h.Clock(), "ko-KR");
  again.Init_Local();
  EXPECT_EQ(again.m_local.m_language, "japanese");
}

TEST(MainPageBoot, AJapaneseDeviceBootsInJapanese) {
  auto options = game_test::GameScene(1.0f / 30);
  // Must be set before the harness is built from these options.
  options.language = "ja-JP";
  eng::Harness h(options);
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  h.Cloud().SetPoster(h.GetEngine().Poster());
  ASSERT_TRUE(game::BeginBoot(h.GetScene()));
  // The page manager appears only during the boot, so its existence is awaited before its page is
  // asked for. Each loop gives up after 900 frames, 30 seconds at a step of 1/30, and the
  // assertion after them tells arrival from running out.
  for (int i = 0; i < 900 && MainPage::Manager::Instance() == nullptr; ++i) h.Frames(1);
  for (int i = 0; i < 900 && MainPage::Manager::Instance()->Page() != "title"; ++i) h.Frames(1);
  ASSERT_EQ(MainPage::Manager::Instance()->Page(), "title");
  eng::Label* label = h.GetScene()
                          .Root()
                          .FindPath("MainGame/mainpage/title/buttons/fastnew/in_direct")
                          ->Get<eng::Label>();
  EXPECT_EQ(label->text, "すぐに始める");
  EXPECT_EQ(label->font, h.GetEngine().GetAssets().FontId("body_ja"));
}

}  // namespace
