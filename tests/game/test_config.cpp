// The settings view and the explanation pages on the real scene: the top bar's button, the
// view's buttons and the steps they release, the speed slider, the sound switch, the pages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/title/new_game.h"
#include "game/views/config.h"
#include "game/views/explain.h"
#include "game/views/top_bar.h"
#include "tests/game/game_fixture.h"

namespace {

const std::string kConfig = "MainGame/ingame/views/views/config";
const std::string kPanel = kConfig + "/panel";
const std::string kExplain = "MainGame/ingame/views/views/explain";
const std::string kWarning = "MainGame/cloud/warning";

// Stands in for a step whose start opens a view, and holds the queue until the view ends it.
using Opening = game_test::Waiting;

// Members are built in this order and destroyed in reverse, so the world goes away while the
// harness still stands. The raw pointers are borrowed, stay null until Start fills them and are
// not deleted here.
struct ConfigTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  Action::Manager* queue = nullptr;
  GameUI::ConfigView* view = nullptr;
  TimeFlow::SceneMove* mover = nullptr;
  std::vector<std::string> began;  // the kinds of the steps begun, in order

  void SetUp() override { Start(true); }

  // The wiring needs a loaded scene and the new game needs the wiring, hence the order. A failed
  // ASSERT returns from here, and gtest then skips the test body because the setup failed fatally.
  void Start(bool isMan) {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(isMan, "");
    queue = Action::Manager::Instance();
    queue->InitInfo();  // the first morning's tutorial is not these tests' business
    mover = &TimeFlow::Manager::Instance()->m_scenMover;
    mover->m_event = nullptr;
    Player::Manager::Instance()->SetPos(-1);
    // Set after the queue is emptied, so began holds what starts from here on and nothing from the
    // new game's own setup.
    queue->SetObserver([this](const Action::iData& s) { began.push_back(s.KindName()); });
    view = GameUI::ConfigView::Instance();
    ASSERT_NE(view, nullptr);
    h.Frames(2);
    // The tests add their step and expect it to hold the queue one frame later, which needs an
    // idle queue now. The state is printed on failure to show what is in the way.
    ASSERT_EQ(queue->Current(), nullptr) << queue->StateJson();
  }

  // Needs a free queue, or the step would not be current after the single frame. The ASSERTs leave
  // this helper but not the calling test, which goes on with its next line.
  void OpenSettings() {
    queue->Add(std::make_unique<Opening>("Config", [this] { view->On(); }));
    h.Frames(1);
    ASSERT_TRUE(view->IsOpen());
    ASSERT_EQ(Holding(), "Config");
  }
  // fromMenu decides where closing leads: true goes back to the settings, false to play. It is
  // captured by value because the step keeps the lambda.
  void OpenExplain(bool fromMenu) {
    queue->Add(std::make_unique<Opening>(
        "Explain", [fromMenu] { GameUI::Explain::Instance()->Open(fromMenu); }));
    h.Frames(1);
    ASSERT_EQ(Holding(), "Explain");
  }
  // The kind of the step holding the queue, "" when none.
  std::string Holding() const {
    const Action::iData* c = queue->Current();
    // A current step that is not waiting gives "" too, so "" does not prove the queue is empty.
    // Tests that need that look at Current().
    return c && c->isWait ? c->KindName() : "";
  }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  bool Shown(const std::string& path) {
    // A path that finds no node reads as not shown, the same as a hidden node or one under a
    // hidden parent. Keep paths exact where false is expected.
    eng::Node* n = Node(path);
    return n && n->ActiveInHierarchy();
  }
  // The scene holds a function for the key, run at this call, so the text is that moment's state
  // and has to be fetched again after a change.
  std::string Published(const std::string& key) { return h.GetScene().Published().at(key)(); }
};

TEST_F(ConfigTest, TopBarButtonQueuesTheSettingsOnlyWhenPlayIsFree) {
  ASSERT_TRUE(h.Tap("MainGame/ingame/views/overlay/topbar/config"));
  h.Frames(2);
  EXPECT_EQ(began, std::vector<std::string>{"Config"});
  EXPECT_TRUE(view->IsOpen());
  view->Off();  // closing releases the step
  h.Frames(2);
  ASSERT_EQ(queue->Current(), nullptr) << queue->StateJson();

  began.clear();
  // The empty lambda opens nothing; the step is there just to hold the queue while the button is
  // tapped.
  queue->Add(std::make_unique<Opening>("InfoMessage", [] {}));
  h.Frames(1);
  ASSERT_TRUE(h.Tap("MainGame/ingame/views/overlay/topbar/config"));
  h.Frames(2);
  EXPECT_EQ(began, std::vector<std::string>{"InfoMessage"}) << "refused while a step waits";
  // The refused request must not be put behind the waiting step either, or the settings would open
  // once that step ends.
  EXPECT_EQ(queue->QueuedCount(), 0u);
}

TEST_F(ConfigTest, ProgressShowsTheDayOfEighteen) {
  // The text cuts the percentage down instead of rounding: day 1 is 5.55 and reads "5%", day 17 is
  // 94.4 and reads "94%". The bar keeps the exact fraction.
  struct Case {
    int day;
    const char* text;
    float fill;
  } cases[] = {{9, "50%", 0.5f}, {1, "5%", 1 / 18.0f}, {18, "100%", 1}, {17, "94%", 17 / 18.0f}};
  for (const Case& c : cases) {
    TimeFlow::Manager::Instance()->m_situation.m_current_Day = c.day;
    // On works out text and fill from the day as it stands, so it runs again after each change of
    // day.
    view->m_process.On();
    EXPECT_EQ(view->m_process.m_process_text->text, c.text) << c.day;
    EXPECT_FLOAT_EQ(view->m_process.m_process_image->fill_amount, c.fill) << c.day;
  }
}

// Each button that leaves the settings ends the "Config" step first; its own step runs after.
// A fresh game per button: the view a button opens may stay over the settings.
struct ButtonCase {
  const char* button;
  std::vector<std::string> then;  // steps begun after the settings
};
struct ConfigButtonTest : ConfigTest, ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ConfigButtonTest, ClosesTheViewAndReleasesTheStep) {
  const ButtonCase& c = GetParam();
  OpenSettings();
  // Forgets the "Config" step that OpenSettings began, leaving just what the button sets off.
  began.clear();
  ASSERT_TRUE(h.Tap(kPanel + "/" + c.button));
  h.Frames(3);
  EXPECT_FALSE(view->IsOpen());
  // Compared with "Config" and not with "", since the button's own step may be holding the queue
  // by now.
  EXPECT_NE(Holding(), "Config");
  EXPECT_EQ(began, c.then);
}

// The last argument names each case after its button. gtest takes only letters, digits and
// underscores there, and the names must differ from one another.
INSTANTIATE_TEST_SUITE_P(Buttons, ConfigButtonTest,
                         ::testing::Values(ButtonCase{"close", {}}, ButtonCase{"save", {"SaveUI"}},
                                           ButtonCase{"load", {"LoadUI"}},
                                           ButtonCase{"explain", {"Explain"}}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(ConfigTest, AlbumAndTitleGoThroughTheirHooks) {
  int album = 0, title = 0, down = 0, up = 0;
  auto& hooks = GameUI::Hooks::Get();
  // These lambdas hold the local counters by reference, so they are meant for calls made while
  // this test body runs.
  hooks.album = [&] { ++album; };
  hooks.mainPage = [&] { ++title; };
  hooks.musicDown = [&] { ++down; };
  hooks.musicUp = [&] { ++up; };
  OpenSettings();
  EXPECT_EQ(down, 1);
  ASSERT_TRUE(h.Tap(kPanel + "/album"));
  EXPECT_EQ(album, 1);
  EXPECT_TRUE(view->IsOpen()) << "the album shows over the settings";

  // Any value other than 1 would do; without it the check for 1 after leaving would pass with no
  // reset at all.
  h.GetEngine().SetGrey(0.5f);
  ASSERT_TRUE(h.Tap(kPanel + "/mainpage"));
  ASSERT_TRUE(h.Tap(kWarning + "/yes"));
  EXPECT_EQ(title, 1);
  EXPECT_EQ(up, 1);
  EXPECT_FLOAT_EQ(h.GetEngine().Grey(), 1)
      << "the grey of a sad scene does not follow to the title";
  EXPECT_FALSE(view->IsOpen());
}

// Leaving for the title loses what happened since the last save, so the button asks first; the
// settings and their step hold the world behind the question, which takes every press.
TEST_F(ConfigTest, TheTitleButtonAsksAndOnlyYesLeaves) {
  int title = 0;
  GameUI::Hooks::Get().mainPage = [&] { ++title; };
  OpenSettings();
  ASSERT_TRUE(h.Tap(kPanel + "/mainpage"));
  ASSERT_TRUE(Shown(kWarning));
  EXPECT_TRUE(Shown(kWarning + "/yes"));
  EXPECT_TRUE(Shown(kWarning + "/no"));
  h.Frames(2);
  EXPECT_EQ(Node(kWarning + "/text")->Get<eng::Label>()->text,
            TextData::Manager::Instance().Code("config_to_title_ask"));
  EXPECT_EQ(title, 0);
  EXPECT_EQ(Holding(), "Config") << "the world stays still while asked";
  EXPECT_NE(Published("settings").find("\"asking\":true"), std::string::npos);

  // The settings' own buttons lie behind the question.
  h.TapAt(Node(kPanel + "/close")->Position());
  // Had the press reached the close button, the view would be shut. The question must take it and
  // stay up itself.
  EXPECT_TRUE(view->IsOpen());
  EXPECT_TRUE(Shown(kWarning));

  ASSERT_TRUE(h.Tap(kWarning + "/no"));
  EXPECT_FALSE(Shown(kWarning));
  EXPECT_TRUE(view->IsOpen()) << "no keeps the game";
  EXPECT_EQ(Holding(), "Config");
  EXPECT_EQ(title, 0);

  // Asked a second time to show that an earlier no leaves the button and the question working.
  ASSERT_TRUE(h.Tap(kPanel + "/mainpage"));
  ASSERT_TRUE(h.Tap(kWarning + "/yes"));
  EXPECT_FALSE(Shown(kWarning));
  EXPECT_EQ(title, 1);
  EXPECT_FALSE(view->IsOpen());
  h.Frames(2);
  EXPECT_NE(Holding(), "Config");
}

TEST_F(ConfigTest, SoundSwitchGoesThroughTheHook) {
  bool on = true;
  std::vector<bool> set;
  auto& hooks = GameUI::Hooks::Get();
  // The local on plays the part of the sound system: the view reads it through soundOn and changes
  // it through setSound, and set keeps the history of the changes.
  hooks.soundOn = [&] { return on; };
  hooks.setSound = [&](bool v) {
    set.push_back(v);
    on = v;
  };
  OpenSettings();
  EXPECT_TRUE(Shown(kPanel + "/sound/on"));
  EXPECT_FALSE(Shown(kPanel + "/sound/off"));
  ASSERT_TRUE(h.Press(kPanel + "/sound"));
  h.Frames(1);
  // Checked before the release, so it is the press that switches.
  EXPECT_EQ(set, std::vector<bool>{false});
  EXPECT_FALSE(Shown(kPanel + "/sound/on"));
  EXPECT_TRUE(Shown(kPanel + "/sound/off"));
  h.Release(kPanel + "/sound");
  h.Frames(1);
  ASSERT_TRUE(h.Press(kPanel + "/sound"));
  h.Frames(1);
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(set, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Shown(kPanel + "/sound/on"));

  // Switched elsewhere while closed: opening shows the sound as it is now.
  h.Release(kPanel + "/sound");
  view->Off();
  on = false;
  h.Frames(1);
  OpenSettings();
  EXPECT_TRUE(Shown(kPanel + "/sound/off"));
  view->SoundOff();
  // The last press recorded true and on was then changed directly, without the hook. A false at
  // the end therefore shows that SoundOff went through setSound.
  EXPECT_EQ(set.back(), false);
}

TEST_F(ConfigTest, SoundSwitchWithTheGamesSound) {
  std::string error;
  ASSERT_TRUE(Sound::WireIntoGame(h.GetScene().Root(), &error)) << error;
  OpenSettings();
  ASSERT_TRUE(Shown(kPanel + "/sound/on"));
  ASSERT_TRUE(h.Press(kPanel + "/sound"));
  h.Frames(1);
  EXPECT_FLOAT_EQ(h.GetEngine().ListenerVolume(), 0);
  EXPECT_TRUE(Shown(kPanel + "/sound/off"));
  h.Release(kPanel + "/sound");
  // Switched by the sound itself: the settings show it.
  Sound::Manager::Instance()->On();
  Sound::Manager::Instance()->InitUI();
  // The view is not reopened here; On and InitUI alone have to bring its icons up to date.
  EXPECT_TRUE(Shown(kPanel + "/sound/on"));
  EXPECT_FLOAT_EQ(h.GetEngine().ListenerVolume(), 1);
}

TEST_F(ConfigTest, SliderStartsAtTheSpeedAndKeepsItWhenLeftAlone) {
  auto& slider = view->m_speed_bar;
  for (int speed = 1; speed <= 11; ++speed) {
    mover->Set_SpeedAdder(speed, false);
    OpenSettings();
    // Eleven speeds lie on ten equal steps: speed 1 sits at min, 6 at the centre and 11 at min +
    // m_total. With a track of 5.6, one speed is 0.56 wide.
    EXPECT_NEAR(slider.m_bar->Position().x, slider.min + slider.m_total * (speed - 1) * 0.1f, 1e-4)
        << speed;
    // Released with no press or move before it, so rounding the knob's place must give back the
    // speed it was set from.
    slider.MouseUp();
    EXPECT_EQ(mover->m_speed_adder, speed) << "released where it started";
    view->Off();
    h.Frames(1);
  }
  EXPECT_NEAR(slider.m_total, 5.6f, 1e-4) << "the track's ends come from the scene";
}

TEST_F(ConfigTest, SliderReleaseRoundsToTheNearestSpeed) {
  OpenSettings();
  auto& slider = view->m_speed_bar;
  // The place is rounded to a whole step and 1 is added, with an exact half going down: 0.5 gives
  // 1, 0.51 gives 2, 9.5 gives 10. Places past the ends, such as -3 and 14, stop at 1 and 11.
  struct Case {
    float p;  // the knob's place on the track, 0 to 10
    int speed;
  } cases[] = {{-3, 1},   {0, 1},     {0.5f, 1},  {0.51f, 2}, {2.49f, 3},
               {2.6f, 4}, {9.5f, 10}, {9.7f, 11}, {10, 11},   {14, 11}};
  for (const Case& c : cases) {
    slider.MouseDown(slider.min + slider.m_total * c.p / 10);
    slider.MouseUp();
    EXPECT_EQ(mover->m_speed_adder, c.speed) << c.p;
    // The knob itself must stay on the track as well, even when the pointer was at 14 tenths of
    // it.
    EXPECT_GE(slider.KnobX(), slider.min);
    EXPECT_LE(slider.KnobX(), slider.max);
  }
}

// m_speed_adder is the speed chosen on the slider and m_speed the one in use. While walking, a new
// choice reaches both.
TEST_F(ConfigTest, DraggingTheKnobSetsTheWalkingSpeed) {
  mover->Walk_Normal_Speed();
  ASSERT_TRUE(GameUI::Top::Manager::Instance()->m_speed.IsPlay());
  OpenSettings();
  // The knob sits at speed 4 (the track's centre is speed 6): a drag far right ends at 11.
  ASSERT_TRUE(h.Drag(kPanel + "/speed", {10, 0}, 6));
  EXPECT_EQ(mover->m_speed_adder, 11);
  EXPECT_FLOAT_EQ(mover->m_speed, 11) << "walking: the new speed at once";
  // Ten units are more than the whole 5.6 track, so the drag runs into the left end from wherever
  // the knob stands.
  ASSERT_TRUE(h.Drag(kPanel + "/speed", {-10, 0}, 6));
  EXPECT_EQ(mover->m_speed_adder, 1);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_EQ(Holding(), "Config");
}

TEST_F(ConfigTest, SpeedChangedWhilePausedWaitsForPlay) {
  mover->Walk_Stop_Speed();
  ASSERT_FALSE(GameUI::Top::Manager::Instance()->m_speed.IsPlay());
  // Kept as found, so the test does not depend on what value standing still has.
  float standing = mover->m_speed;
  OpenSettings();
  ASSERT_TRUE(h.Drag(kPanel + "/speed", {10, 0}, 4));
  EXPECT_EQ(mover->m_speed_adder, 11);
  EXPECT_FLOAT_EQ(mover->m_speed, standing) << "nobody starts walking";
  view->Off();
  mover->Walk_Normal_Speed();
  // The choice made during the pause was stored, and starting to walk takes it up.
  EXPECT_FLOAT_EQ(mover->m_speed, 11);
}

TEST_F(ConfigTest, DumpShowsTheSettingsAndThePages) {
  EXPECT_NE(Published("settings").find("\"open\":false"), std::string::npos);
  mover->Set_SpeedAdder(7, false);
  OpenSettings();
  std::string s = Published("settings");
  EXPECT_NE(s.find("\"open\":true"), std::string::npos) << s;
  EXPECT_NE(s.find("\"speed\":7"), std::string::npos) << s;
  view->Off();
  // Gives the "Config" step time to go, so that the next step can become current.
  h.Frames(1);
  OpenExplain(false);
  std::string e = Published("explain");
  // One unbroken piece of text, so the order of the fields counts too. The page is counted from 0
  // here, while the label on the view counts from 1.
  EXPECT_NE(e.find("\"open\":true,\"page\":0,\"pages\":7,\"set\":\"man\""), std::string::npos) << e;
}

// ---- explanation pages -----------------------------------------------------------------------

TEST_F(ConfigTest, ExplainTurnsPagesAndEndsAfterTheLast) {
  OpenExplain(false);
  auto* pages = GameUI::Explain::Instance();
  ASSERT_TRUE(pages->IsOpen());
  EXPECT_TRUE(Shown(kExplain + "/panel/man/0"));
  EXPECT_FALSE(Shown(kExplain + "/panel/woman"));
  EXPECT_EQ(Node(kExplain + "/panel/number")->Get<eng::Label>()->text, "1 / 7");
  // Filled in the display language at boot.
  EXPECT_FALSE(Node(kExplain + "/panel/man/0/ig_explain_b0")->Get<eng::Label>()->text.empty());

  // The next button and a tap on the page area both turn one page, 0 to 1 to 2.
  ASSERT_TRUE(h.Tap(kExplain + "/panel/next"));
  ASSERT_TRUE(h.Tap(kExplain));
  EXPECT_EQ(pages->Page(), 2);
  ASSERT_TRUE(h.Tap(kExplain + "/panel/prev"));
  EXPECT_EQ(pages->Page(), 1);
  EXPECT_FALSE(Shown(kExplain + "/panel/man/0"));
  EXPECT_TRUE(Shown(kExplain + "/panel/man/1"));
  EXPECT_FALSE(Shown(kExplain + "/panel/man/2"));
  // Five taps lead from page 1 to page 6, the last of the seven; the tap after that closes the
  // view.
  for (int page = 1; page < 6; ++page) ASSERT_TRUE(h.Tap(kExplain));
  EXPECT_EQ(pages->Page(), 6);
  EXPECT_EQ(Holding(), "Explain");
  began.clear();
  ASSERT_TRUE(h.Tap(kExplain));
  h.Frames(2);
  EXPECT_FALSE(pages->IsOpen());
  EXPECT_EQ(Holding(), "");
  EXPECT_TRUE(began.empty()) << "opened from play: play goes on";

  // Opened again it starts from the first page.
  OpenExplain(false);
  EXPECT_EQ(pages->Page(), 0);
}

TEST_F(ConfigTest, ExplainFromTheMenuReturnsToTheSettings) {
  // The settings were not open before, so it is the flag alone that brings them up, as a new
  // "Config" step.
  OpenExplain(true);
  began.clear();
  ASSERT_TRUE(h.Tap(kExplain + "/panel/close"));
  h.Frames(2);
  EXPECT_FALSE(GameUI::Explain::Instance()->IsOpen());
  EXPECT_EQ(began, std::vector<std::string>{"Config"});
}

// Replaces the base SetUp instead of adding to it, so that just one game is started, with a woman
// as the player.
struct ExplainWomanTest : ConfigTest {
  void SetUp() override { Start(false); }
};

TEST_F(ExplainWomanTest, ShowsThePagesDrawnForAWoman) {
  OpenExplain(false);
  EXPECT_TRUE(Shown(kExplain + "/panel/woman/0"));
  EXPECT_FALSE(Shown(kExplain + "/panel/man"));
  EXPECT_EQ(GameUI::Explain::Instance()->StateJson().find("\"set\":\"woman\"") != std::string::npos,
            true);
  ASSERT_TRUE(h.Tap(kExplain));
  EXPECT_TRUE(Shown(kExplain + "/panel/woman/1"));
}

}  // namespace
