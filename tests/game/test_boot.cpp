// The boot from the start-up page to the title: its stages, the network wait, the sign-in
// answers, and a broken content table stopping it with a readable message.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/manager.h"
#include "game/core/world.h"
#include "game/persistence/base_data.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "game/views/widgets.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr const char* kStartup = "MainGame/mainpage/startup";

// Neither the node lookup nor the component is checked, so the start-up page must exist in the
// scene. The reference points into the scene of `h` and must not outlive it.
s_Loader& Loader(eng::Harness& h) {
  return *h.GetScene().Root().FindPath(kStartup)->Get<s_Loader>();
}

std::string Code(const char* key) {
  return TextData::Manager::Instance().Code(key);
}

// Runs the boot until it ends or stops, remembering every status text shown.
std::set<std::string> RunBoot(eng::Harness& h, float seconds = 30) {
  // Stops on success, on failure or when the time is up, and doesn't say which, so callers check
  // Done() or Failure() afterwards. At 1/30 s a frame, 30 seconds is about 900 frames. The status
  // is read once after each frame: a text set and replaced within one frame is missed, and repeats
  // collapse in the set.
  std::set<std::string> seen;
  s_Loader& loader = Loader(h);
  for (int i = 0; i < int(seconds / h.Dt()) && !loader.Done() && loader.Failure().empty(); ++i) {
    h.Frames(1);
    seen.insert(loader.Status());
  }
  return seen;
}

std::string Page() {
  auto* m = MainPage::Manager::Instance();
  return m ? m->Page() : "";
}

// One scripted sign-in and what must follow from it. An entry of `shown` is split at its '|', so
// the bar is needed even when the suffix is empty.
struct SignInCase {
  const char* name;
  bool signedIn;
  bool signInOk;
  std::vector<std::string> shown;  // code-text keys (with their suffix) the player sees
  // Sign-in requests expected at the cloud; a refused one counts too.
  int signIns;
};

TEST(Boot, ReachesTheTitleWhateverTheSignInAnswers) {
  const std::vector<SignInCase> cases = {
      {"signs in",
       false,
       true,
       {"loader_ready_game|1", "loader_ready_game|4", "loader_login_ing|."},
       1},
      {"already signed in", true, true, {"loader_ready_game|1", "loader_auth|"}, 0},
      {"sign-in fails", false, false, {"loader_ready_game|4", "loader_ready_game|6"}, 1},
  };
  for (const SignInCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Harness h(game_test::GameScene(1.0f / 30));
    ASSERT_TRUE(h.Ok()) << h.Error();
    game::World world;
    h.Cloud().SetPoster(h.GetEngine().Poster());
    // The cloud's answers are set before the boot begins, so no stage can run against the
    // defaults.
    h.Cloud().signed_in = c.signedIn;
    h.Cloud().sign_in_ok = c.signInOk;
    h.Cloud().sign_in_message = "refused";
    // An opaque black label takes the status label's colour; any other colour stays.
    eng::Node& root = h.GetScene().Root();
    eng::Label* black =
        root.FindPath("MainGame/ingame/views/overlay/topbar/info/texts/name")->Get<eng::Label>();
    eng::Label* week =
        root.FindPath("MainGame/ingame/views/overlay/topbar/info/texts/ig_week")->Get<eng::Label>();
    black->color = {0, 0, 0, 1};
    // A copy, not a reference: the boot may recolour labels, and the check at the end needs the
    // colour from before it.
    const eng::Color weekColour = week->color;

    ASSERT_TRUE(game::BeginBoot(h.GetScene()));
    std::set<std::string> seen = RunBoot(h);
    s_Loader& loader = Loader(h);
    ASSERT_TRUE(loader.Done()) << loader.Failure();
    EXPECT_EQ(Page(), "title");
    EXPECT_TRUE(seen.count("초기화"));
    EXPECT_TRUE(seen.count(Code("loader_check_internet")));
    // The loading text may carry a trailing dot when a frame samples it, so either form passes.
    EXPECT_TRUE(seen.count(Code("loader_read_data")) || seen.count(Code("loader_read_data") + "."));
    for (const std::string& shown : c.shown) {
      // "loader_login_ing|." becomes the text of loader_login_ing plus "."; "loader_auth|" has an
      // empty suffix and stays bare. For loader_ready_game the suffix is a stage number: "4" goes
      // through std::stoi to StageText(4), so a non-numeric suffix there would throw.
      std::string key = shown.substr(0, shown.find('|'));
      std::string suffix = shown.substr(shown.find('|') + 1);
      // The sign-in stages read as progress of all the stages, e.g. "(4/6)".
      std::string text = key == "loader_ready_game" ? s_Loader::StageText(std::stoi(suffix))
                                                    : Code(key.c_str()) + suffix;
      EXPECT_TRUE(seen.count(text)) << shown;
    }
    EXPECT_EQ(h.Cloud().sign_ins, c.signIns);
    // No request leaves the answer empty, a success gives the table's text, and a failure passes
    // on the cloud's own message, "refused" as set above. The boot reaches the title in all three
    // cases.
    EXPECT_EQ(loader.LoginAnswer(), c.signIns == 0 ? ""
                                    : c.signInOk   ? Code("loader_login_success")
                                                   : "refused");
    EXPECT_TRUE(h.Device().keep_awake);
    EXPECT_EQ(h.Device().target_fps, 60);
    EXPECT_TRUE(h.Ads().initialized);
    EXPECT_EQ(root.FindPath("MainGame/mainpage/startup/version")->Get<eng::Label>()->text,
              "version " + h.Device().version);
    eng::Label* status = root.FindPath("MainGame/mainpage/startup/status")->Get<eng::Label>();
    EXPECT_EQ(black->color, status->color);
    EXPECT_EQ(week->color, weekColour);
    // The boot's end: every manager wired, the game not yet shown.
    EXPECT_FALSE(root.FindPath("MainGame/ingame")->ActiveSelf());
    EXPECT_TRUE(root.FindPath("MainGame/mainpage/title")->ActiveInHierarchy());
    EXPECT_FALSE(root.FindPath(kStartup)->ActiveSelf());
  }
}

TEST(Boot, WaitsForTheNetworkWithAPopupThatCannotBeClosed) {
  eng::Harness h(game_test::GameScene(1.0f / 30));
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  h.Cloud().SetPoster(h.GetEngine().Poster());
  // Cut before the boot begins, so the network check meets no connection from its first frame.
  h.SetNetwork(false);
  ASSERT_TRUE(game::BeginBoot(h.GetScene()));
  h.Seconds(5);
  eng::Node* popup = h.GetScene().Root().FindPath("MainGame/mainpage/startup/warning");
  ASSERT_TRUE(popup->ActiveInHierarchy());
  EXPECT_EQ(popup->Get<s_warning>()->m_string, Code("connect_internet"));
  EXPECT_EQ(Loader(h).Status(), Code("loader_check_internet"));
  h.Tap("MainGame/mainpage/startup/warning");
  EXPECT_TRUE(popup->ActiveSelf()) << "touch must not close the network warning";
  EXPECT_FALSE(Loader(h).Done());

  h.SetNetwork(true);
  // The frame counts are part of the check: the popup must be gone within two frames of the
  // network's return, and the next stage's text must show after the third.
  h.Frames(2);
  EXPECT_FALSE(popup->ActiveSelf());
  h.Frames(1);
  EXPECT_EQ(Loader(h).Status(), Code("loader_ready_game_ing"));
  RunBoot(h);
  EXPECT_TRUE(Loader(h).Done()) << Loader(h).Failure();
  EXPECT_EQ(Page(), "title");
}

TEST(Boot, ABrokenTableStopsOnTheStartUpPageNamingFileAndLine) {
  eng::Harness h(game_test::GameScene(1.0f / 30));
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  h.Cloud().SetPoster(h.GetEngine().Poster());
  // The lambda below captures this reader by copy, so it can serve the other tables from the real
  // folder after this scope's variable is gone.
  auto folder = TextData::FolderReader(std::string(EIGHTEEN_SOURCE_DIR) + "/assets/doc/ver_1");
  TextData::Manager::CreateInstance().SetReader(
      [folder](std::string_view path) -> std::optional<std::string> {
        // Matches by substring, so any path containing "place" gets the broken text, in which root
        // closes while the place element is still open.
        if (path.find("place") != std::string_view::npos)
          return std::string("<?xml version=\"1.0\"?>\n<root>\n<place name=\"x\">\n</root>\n");
        return folder(path);
      });
  ASSERT_TRUE(game::BeginBoot(h.GetScene()));
  RunBoot(h);
  s_Loader& loader = Loader(h);
  EXPECT_FALSE(loader.Done());
  ASSERT_FALSE(loader.Failure().empty());
  // "…/place.xml:<line>: what is wrong"
  size_t at = loader.Failure().find("place.xml:");
  ASSERT_NE(at, std::string::npos) << loader.Failure();
  // "place.xml:" is 10 characters long, so at + 10 is the first character of the line number. Were
  // the message to end there, indexing at size() yields '\0' and the check fails without reading
  // out of bounds. The cast is needed because std::isdigit is undefined for negative char values.
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(loader.Failure()[at + 10])))
      << loader.Failure();
  EXPECT_EQ(loader.Status(), loader.Failure());
  // RunBoot stops at the first frame with a failure, so later frames must be run here to show that
  // the message stays.
  h.Seconds(1);
  EXPECT_EQ(loader.Status(), loader.Failure()) << "no animation writes over the message";
  EXPECT_TRUE(h.GetScene().Root().FindPath(kStartup)->ActiveInHierarchy());
}

TEST(Boot, QuitClosesTheDeviceRecord) {
  eng::Harness h(game_test::GameScene(1.0f / 30));
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  h.Cloud().SetPoster(h.GetEngine().Poster());
  ASSERT_TRUE(game::BeginBoot(h.GetScene()));
  RunBoot(h);
  ASSERT_TRUE(Loader(h).Done());
  BaseData::Manager::Instance()->m_local.ChangeLangugae("japanese");
  h.GetEngine().Quit();
  // A fresh record on the same folder reads what the quit stored.
  BaseData::Manager again(h.Storage(), h.Clock(), "ko-KR");
  // This second manager is built directly on the harness's storage, apart from the instance
  // changed above, so the language it reports has to come through the stored record.
  again.Init_Local();
  EXPECT_EQ(again.m_local.m_language, "japanese");
}

}  // namespace
