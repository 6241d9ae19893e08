// The minigames on the real scene, seeded, at 1/60 s a frame: the number lock typed on its
// shuffled keys, "don't move" read from the sensor, the pointer or nothing yet, the stakes of a
// lost game (a fight while it was never started, else the partner catches the player), the
// developer panel and its switch, and a wrong scene stopping the boot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/harness.h"
#include "engine/platform/headless.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/devtools/dev_switch.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/fight.h"
#include "game/minigames/minigame.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/touch/touch.h"
#include "game/views/config.h"
#include "game/views/view_manager.h"
#include "game/views/minigame_menu.h"
#include "tests/game/game_fixture.h"

namespace {

// Plays both minigames through the real scene by taps, tilts and stepped frames, then reads their
// members to judge the outcome. A game is queued through Action::Scene, begins on a following
// frame, and holds the step queue until its result has been shown. An observer on the queue
// records the steps that begin, so a test can tell a fight from a catch after a loss. Fight
// scripts must be in their table before the minigames' InitData, which is why tests add or erase a
// script first and call InitData next. The last tests leave the fixture: one runs the built
// program, the other boots from damaged scenes.
const std::string kNumber = "MainGame/minigames/numberlock";
const std::string kDontmove = "MainGame/minigames/dontmove";
const std::string kMenu = "MainGame/ingame/views/views/minigamemenu";
const std::string kConfigButton = "MainGame/ingame/views/views/config/panel/minigame";

struct MiniGameTest : ::testing::Test {
  // Declared before the world, so it is built first and destroyed last; the scene therefore
  // outlives the game objects wired to it.
  eng::Harness h{game_test::GameScene()};
  game::World world;
  Action::Manager* queue = nullptr;
  MiniGame::Manager* games = nullptr;
  std::vector<std::string> began;
  std::vector<GameData::Fight::Data*> fightsStarted;

  // The order matters: the scene must have loaded before WireGame, and a new game must be running
  // before the queue is fetched, cleared and observed.
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    queue = Action::Manager::Instance();
    queue->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    // The observer captures this fixture. It notes the kind of each step reported to it, and for a
    // StartFight also the script it carries, so tests can compare the exact fight by pointer.
    queue->SetObserver([this](const Action::iData& s) {
      began.push_back(s.KindName());
      if (auto* f = dynamic_cast<const Action::Helper::StartFight*>(&s))
        fightsStarted.push_back(f->manager);
    });
    games = MiniGame::Manager::Instance();
    ASSERT_NE(games, nullptr);
    h.Frames(2);
    // Tests count on an idle queue. A step left from starting the game would show up in Holding(),
    // and its name in the record, which is why the record is cleared next.
    ASSERT_EQ(queue->Current(), nullptr) << queue->StateJson();
    began.clear();
  }
  // The switch is static and outlives the fixture, so a test that turned it on would otherwise
  // leave it on for the tests after it.
  void TearDown() override { DevTools::Switch::SetTools(false); }

  MiniGame::Number& Number() { return games->m_number; }
  MiniGame::Dontmove& Dontmove() { return games->m_dontmove; }
  // Empty means no step is making the queue wait: either nothing is current, or the current step
  // is not a waiting one. Callers use it to see that a game has let go.
  std::string Holding() const {
    const Action::iData* c = queue->Current();
    return c && c->isWait ? c->KindName() : "";
  }
  std::string TimerLabel() { return Number().m_timer_text->text; }
  // Joins the labels in order. A place not yet typed reads as a star, so after typing 4 and 7 the
  // result is "47**".
  std::string Input() {
    std::string s;
    for (eng::Label* l : Number().m_input_text) s += l->text;
    return s;
  }
  // Types a digit on its key, wherever the shuffle put it.
  void Key(int digit) { ASSERT_TRUE(h.Tap(kNumber + "/keys/" + std::to_string(digit))); }
  // An ASSERT inside Key leaves Key alone, so after a failed tap the loop still goes on to the
  // remaining digits; the failure is recorded all the same.
  void Type(const std::vector<int>& digits) {
    for (int d : digits) Key(d);
  }
  // Runs until the timer label reads `label`.
  bool UntilLabel(const std::string& label) {
    // The limit of 8 outlasts the five-second game, so a label that never comes gives false
    // instead of an endless run.
    return game_test::Until(h, 8, [&] { return TimerLabel() == label; });
  }
  // The fight script of `situation` the minigames find: the table's own, or a bare one.
  GameData::Fight::Data* AddFight(const std::string& situation) {
    // A script already in the table is returned as it is, keeping its own m_count. A new one is
    // owned by m_list, while m_dic holds a plain pointer to it; the raw pointer is taken first
    // because the move empties the unique_ptr.
    auto& fights = GameData::Fight::Manager::CreateInstance();
    if (GameData::Fight::Data* table = fights.Find(situation)) return table;
    auto d = std::make_unique<GameData::Fight::Data>();
    d->m_situation = situation;
    GameData::Fight::Data* raw = d.get();
    fights.m_list.push_back(std::move(d));
    fights.m_dic[situation] = raw;
    return raw;
  }
  GameData::Evidence::Data* Item(const char* name) {
    return GameData::Evidence::Manager::Instance()->Find(name);
  }
  // Which touchable it is does not matter to the callers; it must just not be null, since a null
  // touch means a game without stakes. Both map levels must have an entry.
  Touch::Data* SomeTouchable() {
    return Touch::Manager::Instance()->m_dic.begin()->second.begin()->second.get();
  }
  // The step begins on the next frame, not in the call, hence the single frame before the checks.
  // That frame is already part of the game's time.
  void StartNumber(Touch::Data* touch) {
    Action::Scene::Play_MiniGame_Number(touch);
    h.Frames(1);
    ASSERT_EQ(Holding(), "MiniGameNumber");
    ASSERT_TRUE(Number().IsShown());
  }
  // Plays the number lock to its end: won with the right code typed at once, or lost by time.
  void PlayNumber(Touch::Data* touch, bool win) {
    StartNumber(touch);
    // The code can be read only after the start, because starting the game deals it.
    if (win) Type(Number().m_password);
    // A loss by time needs about five seconds of play and two of result, seven in all, so 9 leaves
    // room.
    ASSERT_TRUE(game_test::Until(h, 9, [&] { return !Number().IsShown(); }));
    // These frames give the queue time to begin whatever the result has queued, such as a fight or
    // a catch.
    h.Frames(2);
  }
};

// ---- the number lock ----------------------------------------------------------------------------

TEST_F(MiniGameTest, NumberLockDealsFourDifferentDigitsAndAShuffledKeypad) {
  StartNumber(nullptr);
  const auto& code = Number().m_password;
  // Stops the test here on a wrong size, because the loop below indexes the code up to 3.
  ASSERT_EQ(code.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Number().m_password_text[i]->text, std::to_string(code[i]));
    // Comparing each digit with the ones before it covers all six pairs.
    for (int j = 0; j < i; ++j) EXPECT_NE(code[i], code[j]);
  }
  // Every key stands on one of the ten starting places, each place taken once.
  std::vector<int> used(10, 0);
  // Counts the keys on each starting place. The comparison is exact, so a key standing between
  // places counts nowhere.
  for (eng::Node* key : Number().m_numbers)
    for (int p = 0; p < 10; ++p)
      if (key->LocalPosition().x == Number().m_pos[p].x &&
          key->LocalPosition().y == Number().m_pos[p].y)
        ++used[p];
  // Ten ones prove a true shuffle: two keys on one place would give a 2 there and leave a 0
  // elsewhere.
  EXPECT_EQ(used, std::vector<int>(10, 1));
  EXPECT_EQ(Input(), "****");
  // With 4 shown at once and one step a second, 0 shows from about the fourth second until the
  // loss at the fifth.
  EXPECT_EQ(TimerLabel(), "4") << "the first tick comes at once";

  // A key looks pressed while the finger is on it.
  const std::string key = kNumber + "/keys/" + std::to_string(code[0]);
  // The pressed look is a child node of the key, switched on and off; its state is read a frame
  // after the press and again after the release.
  eng::Node* down = h.GetScene().Root().FindPath(key + "/down");
  ASSERT_TRUE(h.Press(key));
  h.Frames(1);
  EXPECT_TRUE(down->ActiveSelf());
  ASSERT_TRUE(h.Release(key));
  h.Frames(1);
  EXPECT_FALSE(down->ActiveSelf());
  EXPECT_EQ(Input(), std::to_string(code[0]) + "***");
}

TEST_F(MiniGameTest, TheRightCodeWhileOneShowsWinsAndKeysAtZeroAreDead) {
  StartNumber(nullptr);
  // The last second in which keys still count: 1 is showing, and 0 comes next.
  ASSERT_TRUE(UntilLabel("1"));
  Type(Number().m_password);
  EXPECT_TRUE(Number().m_isSuccess);
  EXPECT_EQ(Number().m_success_text->text, TextData::Manager::Instance().Code("minigame_success"));
  EXPECT_FALSE(Number().m_input_Object->ActiveSelf());
  EXPECT_FALSE(Number().m_reset->ActiveSelf()) << "restart hides with the result";
  // The result stays for two seconds; the extra tenth carries the test past its end.
  h.Seconds(2.1f);
  EXPECT_FALSE(Number().IsShown());
  EXPECT_EQ(Holding(), "");

  began.clear();
  StartNumber(nullptr);
  // At 0 the game is not lost yet, but typing is already closed, so even the right code leaves
  // four stars and no success.
  ASSERT_TRUE(UntilLabel("0"));
  Type(Number().m_password);
  EXPECT_FALSE(Number().m_isSuccess);
  EXPECT_EQ(Input(), "****") << "keys are dead while 0 shows";
}

TEST_F(MiniGameTest, TheGameIsLostFiveSecondsAfterItsStart) {
  StartNumber(nullptr);
  float t = 0;
  // The cap of 8 ends the loop if the result never comes; the check after it then fails, as 8 is
  // far from 5.
  while (!Number().m_success_Object->ActiveSelf() && t < 8) {
    h.Frames(1);
    t += h.Dt();
  }
  // StartNumber has already used a frame that t does not count, so two frames, about 0.033 s, are
  // allowed either way.
  EXPECT_NEAR(t, 5.0f, 2 * h.Dt());
  EXPECT_EQ(Number().m_success_text->text, TextData::Manager::Instance().Code("minigame_fail"));
  EXPECT_FALSE(Number().m_input_Object->ActiveSelf());
  h.Seconds(2.1f);
  EXPECT_EQ(Holding(), "") << "released two seconds after the result";
}

TEST_F(MiniGameTest, AWrongFourthDigitClearsAllFour) {
  StartNumber(nullptr);
  std::vector<int> wrong = Number().m_password;
  // Looks for a fourth digit that is neither the right one nor among the first three. With the
  // code 3 7 1 6 it tries 7, which is taken, and stops at 8. Three digits can block at most three
  // tries, so it never comes round to the right digit again.
  wrong[3] = (wrong[3] + 1) % 10;
  while (std::find(wrong.begin(), wrong.end() - 1, wrong[3]) != wrong.end() - 1)
    wrong[3] = (wrong[3] + 1) % 10;
  // Three digits are not judged yet; they stay visible beside the last star. The fourth one
  // triggers the comparison.
  Type({wrong[0], wrong[1], wrong[2]});
  EXPECT_EQ(Input(),
            std::to_string(wrong[0]) + std::to_string(wrong[1]) + std::to_string(wrong[2]) + "*");
  Key(wrong[3]);
  EXPECT_EQ(Input(), "****");
  EXPECT_FALSE(Number().m_isSuccess);
  // This works only if the wrong try emptied all four places; leftover digits would shift the new
  // ones.
  Type(Number().m_password);
  EXPECT_TRUE(Number().m_isSuccess) << "the player tries again while time remains";
}

TEST_F(MiniGameTest, RestartAfterThreeDigitsDealsAgainAndLosesFiveToSixSecondsLater) {
  StartNumber(nullptr);
  // Some time must be gone before the restart. Without a new clock the loss would come about 3.5 s
  // later, which the lower bound of 5 below rules out.
  h.Seconds(1.5f);
  std::vector<int> code = Number().m_password;
  std::vector<eng::Vec3> places;
  for (eng::Node* key : Number().m_numbers) places.push_back(key->LocalPosition());
  Type({code[0], code[1], code[2]});
  ASSERT_TRUE(h.Tap(kNumber + "/restart"));
  std::vector<eng::Vec3> after;
  for (eng::Node* key : Number().m_numbers) after.push_back(key->LocalPosition());
  // The fixed seed keeps this steady: a new deal could by chance repeat one of the 5040 ordered
  // codes of four different digits.
  EXPECT_NE(Number().m_password, code);
  EXPECT_NE(after.size(), 0u);
  // One key on another place is enough, since a shuffle may leave some keys where they were.
  bool moved = false;
  for (size_t k = 0; k < places.size(); ++k)
    moved = moved || places[k].x != after[k].x || places[k].y != after[k].y;
  EXPECT_TRUE(moved) << "a new keypad";
  EXPECT_EQ(Input(), "****");
  // A fresh start shows 4 at once, while a restart puts the count back to 5. That is why the loss
  // may take up to a second longer here than after a normal start.
  EXPECT_EQ(Number().m_timer, 5);
  float t = 0;
  while (!Number().m_success_Object->ActiveSelf() && t < 8) {
    h.Frames(1);
    t += h.Dt();
  }
  EXPECT_GT(t, 5.0f);
  // The extra frame allows for the loop, which notices the result only after a whole frame has
  // been added.
  EXPECT_LE(t, 6.0f + h.Dt());
}

TEST_F(MiniGameTest, AWonDateMakesTheNextGameForAir) {
  Touch::Data* computer = SomeTouchable();
  // The first win gives the date, so the second game from the same touchable plays for the air
  // item.
  PlayNumber(computer, true);
  EXPECT_TRUE(Item("date")->IsRealGet());
  EXPECT_FALSE(Item("air")->IsGet());
  h.Seconds(8);  // the found-item box and the thought pass
  // Clears what is left in the queue, so that the second game can begin on the next frame as
  // StartNumber expects.
  queue->InitInfo();
  PlayNumber(computer, true);
  EXPECT_TRUE(Item("air")->IsRealGet());
}

TEST_F(MiniGameTest, ALossFailsTheItemThenFightsOnceThenTheCatch) {
  GameData::Fight::Data* fight = AddFight("컴퓨터");
  // Must follow AddFight, so that the minigames find the script just added.
  games->InitData();
  Touch::Data* computer = SomeTouchable();
  PlayNumber(computer, false);
  EXPECT_TRUE(Item("date")->IsFail()) << "the chance is spent before the quarrel";
  ASSERT_EQ(fightsStarted.size(), 1u);
  EXPECT_EQ(fightsStarted[0], fight);
  GameUI::Manager::Instance()->m_fight.End();  // the quarrel is not played out here
  queue->InitInfo();

  // The fight has been started in this game: the next loss ends in the partner's catch, by day.
  fight->m_count = 1;
  // Cleared so that a MiniGame_Fail found below can come only from the second loss.
  began.clear();
  PlayNumber(computer, false);
  EXPECT_TRUE(Item("air")->IsFail());
  ASSERT_NE(std::find(began.begin(), began.end(), "MiniGame_Fail"), began.end());
  EXPECT_EQ(Partner::Manager::Instance()->m_location.m_state, Partner::Location::state::fight);
  EXPECT_TRUE(Player::Manager::Instance()->m_situation.IsFightToday());
  EXPECT_EQ(Holding(), "MiniGame_Fail");
  ASSERT_TRUE(game_test::Until(h, 20, [&] { return Holding().empty(); }))
      << "the fail bubble's end releases it";
}

TEST_F(MiniGameTest, WithoutAFightTableALossIsCaught) {
  // Removes the script from the lookup alone; the list still owns it, so no pointer to it dangles.
  GameData::Fight::Manager::Instance()->m_dic.erase("컴퓨터");
  games->InitData();
  // With no script to start, the very first loss goes straight to the catch, though no fight has
  // been started before.
  PlayNumber(SomeTouchable(), false);
  EXPECT_TRUE(fightsStarted.empty());
  EXPECT_NE(std::find(began.begin(), began.end(), "MiniGame_Fail"), began.end());
}

TEST_F(MiniGameTest, StartedFromThePanelNothingChanges) {
  // A fight is made available on purpose: its absence from the record below then shows that a null
  // touch, not a missing script, kept the loss free of stakes.
  AddFight("컴퓨터");
  games->InitData();
  PlayNumber(nullptr, false);
  PlayNumber(nullptr, true);
  EXPECT_FALSE(Item("date")->IsGet());
  EXPECT_FALSE(Item("air")->IsGet());
  // The exact list also rules out any other step reported to the observer, such as a fight or a
  // catch.
  EXPECT_EQ(began, (std::vector<std::string>{"MiniGameNumber", "MiniGameNumber"}));
}

// ---- don't move ---------------------------------------------------------------------------------

struct DontmoveTest : MiniGameTest {
  eng::HeadlessDevice& Device() { return h.Device(); }
  // Sets the absolute reading. The game judges the change from the reading it took as baseline, so
  // what is set before the start decides what a later tilt means.
  void Tilt(float x, float y) { Device().acceleration = {x, y, -1}; }
  void StartDontmove(GameData::Evidence::Data* evidence) {
    Action::Scene::Play_MiniGame_DontMove(evidence);
    h.Frames(1);
    ASSERT_EQ(Holding(), "MiniGameDontmove");
    ASSERT_TRUE(Dontmove().IsShown());
  }
  // Runs until the game's routine stops asking for updates; the seconds that took.
  float UntilOver(float limit = 8) {
    float t = 0;
    // The running flag falls when the outcome is decided, before the result has been shown;
    // callers step about another second for the game to close.
    while (Dontmove().m_isRunning && t < limit) {
      h.Frames(1);
      t += h.Dt();
    }
    return t;
  }
  // Moves the pointer, unpressed, to a world point.
  void PointerTo(float x, float y) {
    // Tests give positions in world units, the same units in which the phone is moved, so the
    // expected offsets can be compared directly.
    h.GetEngine().PointerMove(h.GetEngine().WorldToScreen({x, y, 0}));
    h.Frames(1);
  }
  std::string Arrow(eng::Label* l) { return l->text; }
};

// The press on the computer or the phone leaves its marker; the game drawn over it takes it away.
TEST_F(DontmoveTest, AGameOpenedByAPressTakesItsTouchMarkerAway) {
  Cursor* cursor = Cursor::Instance();
  ASSERT_NE(cursor, nullptr);
  cursor->O("computer");
  ASSERT_TRUE(cursor->Shown());
  StartNumber(nullptr);
  EXPECT_FALSE(cursor->Shown());
  // The first game is left to run out, because the queue must be free before the second one can
  // begin.
  ASSERT_TRUE(game_test::Until(h, 9, [&] { return !Number().IsShown(); }));
  h.Frames(2);
  cursor->O("phone");
  ASSERT_TRUE(cursor->Shown());
  StartDontmove(nullptr);
  EXPECT_FALSE(cursor->Shown());
}

TEST_F(DontmoveTest, HeldStillTheGameIsWonAfterThreeSeconds) {
  // The phone is held at an angle, not level: being still means no change from this baseline, so
  // the angle itself costs nothing.
  Tilt(0.2f, -0.1f);
  StartDontmove(Item("pic1"));
  EXPECT_EQ(Dontmove().m_sleeper, &Dontmove().m_woman) << "a man player's partner";
  EXPECT_FALSE(Dontmove().m_man.m_gameOjbect->ActiveSelf());
  float t = UntilOver();
  EXPECT_TRUE(Dontmove().m_isSuccess);
  // The frame spent in StartDontmove is not in t, so the win may seem to come one frame, 1/60 s,
  // early.
  EXPECT_GE(t, 3.0f - h.Dt());
  EXPECT_LT(t, 3.0f + 2 * h.Dt());
  EXPECT_EQ(Dontmove().m_timer_text->text, "OK");
  h.Seconds(1.1f);
  EXPECT_FALSE(Dontmove().IsShown());
  EXPECT_TRUE(Item("pic1")->IsRealGet());
}

// State 0 is asleep, 1 stirring and 2 awake, which loses at once. The changes count by size and
// not sign, as (-0.03, -0.03) stirs, and the axes work together: (0.06, 0.05) wakes, while the
// restart test's 0.07 on one axis only stirs.
TEST_F(DontmoveTest, TiltsStirOrWakeTheSleeper) {
  struct Case {
    float dx, dy;
    int state;
    bool lost;
  } cases[] = {{0.04f, 0.03f, 1, false},
               {0.06f, 0.05f, 2, true},
               {0.02f, -0.02f, 0, false},
               {-0.03f, -0.03f, 1, false},
               {0.0f, 0.12f, 2, true}};
  for (const Case& c : cases) {
    // Level before the start, so that the values in the table are the changes themselves.
    Tilt(0, 0);
    StartDontmove(nullptr);
    h.Frames(10);
    Tilt(c.dx, c.dy);
    h.Frames(1);
    EXPECT_EQ(Dontmove().m_sleeper->State(), c.state) << c.dx << "," << c.dy;
    EXPECT_EQ(!Dontmove().m_isRunning, c.lost) << c.dx << "," << c.dy;
    // The black background is there only while the sleeper is fully asleep.
    EXPECT_EQ(Dontmove().m_background_black->ActiveSelf(), c.state == 0);
    UntilOver();
    EXPECT_EQ(Dontmove().m_isSuccess, !c.lost);
    // Waits out the result, so the next case starts on a free queue.
    h.Seconds(1.2f);
    ASSERT_EQ(Holding(), "");
  }
}

TEST_F(DontmoveTest, TheCompassAndThePhoneFollowTheTilt) {
  Tilt(0, 0);
  StartDontmove(nullptr);
  Tilt(-0.04f, 0);
  h.Frames(1);
  // An arrow shows its side's tilt in hundredths: x at -0.04 gives 4 on the west and 0 on the
  // east.
  EXPECT_EQ(Arrow(Dontmove().m_west), "4");
  EXPECT_EQ(Arrow(Dontmove().m_east), "0");
  eng::Vec3 home = Dontmove().m_phone_pos_ori;
  // The phone moves ten units for each unit of tilt, so -0.04 becomes -0.4.
  EXPECT_NEAR(Dontmove().m_phone->LocalPosition().x, home.x - 0.4f, 1e-4);
  Tilt(0, 0.03f);
  h.Frames(1);
  EXPECT_EQ(Arrow(Dontmove().m_north), "3");
  EXPECT_EQ(Arrow(Dontmove().m_south), "0");
  EXPECT_EQ(Arrow(Dontmove().m_east), "0");
  EXPECT_EQ(Arrow(Dontmove().m_west), "0") << "no tilt reads on the west";
  EXPECT_NEAR(Dontmove().m_phone->LocalPosition().y, home.y + 0.3f, 1e-4);
  // A hard tilt wakes the sleeper with the whole reading, but the phone stops where the arms'
  // picture still reaches past the screen's bottom.
  Tilt(0.7f, 0.9f);
  h.Frames(1);
  EXPECT_NEAR(Dontmove().m_reading.y, 0.9f, 1e-4);
  EXPECT_NEAR(Dontmove().m_phone->LocalPosition().y, home.y + 4, 1e-4);
  EXPECT_NEAR(Dontmove().m_phone->LocalPosition().x, home.x + 4, 1e-4);
}

TEST_F(DontmoveTest, RestartTakesANewBaselineAndTheFullTime) {
  Tilt(0, 0);
  StartDontmove(nullptr);
  h.Seconds(1.5f);
  // Enough to stir the sleeper but not to wake him, so the game is still running when restart is
  // tapped.
  Tilt(0.07f, 0);
  h.Frames(1);
  ASSERT_EQ(Dontmove().m_sleeper->State(), 1);
  ASSERT_TRUE(h.Tap(kDontmove + "/restart"));
  // The tilt held at the restart becomes the new baseline, which is why the sleeper is calm a
  // frame later though the phone has not moved.
  EXPECT_FLOAT_EQ(Dontmove().m_x_ori, 0.07f);
  h.Frames(1);
  EXPECT_EQ(Dontmove().m_sleeper->State(), 0);
  // Without a restart the clock would stand near 2.5 after the 1.5 s already played.
  EXPECT_GT(Dontmove().m_timer, 3.9f);
  float t = UntilOver();
  EXPECT_TRUE(Dontmove().m_isSuccess);
  EXPECT_GT(t, 2.9f);
}

TEST_F(DontmoveTest, GivingUpLosesAtTheNextFrameAndIsForgottenByTheNextGame) {
  Tilt(0, 0);
  StartDontmove(nullptr);
  // The tap only asks for the loss; the game's routine acts on it at the next frame.
  ASSERT_TRUE(h.Tap(kDontmove + "/giveup"));
  h.Frames(1);
  EXPECT_FALSE(Dontmove().m_isRunning);
  EXPECT_FALSE(Dontmove().m_isSuccess);
  EXPECT_EQ(Dontmove().m_timer_text->text, TextData::Manager::Instance().Code("minigame_fail"));
  // Restart during the result keeps the outcome.
  ASSERT_TRUE(h.Tap(kDontmove + "/restart"));
  EXPECT_EQ(Dontmove().m_timer_text->text, TextData::Manager::Instance().Code("minigame_fail"));
  h.Seconds(1.2f);
  ASSERT_EQ(Holding(), "");

  // A give-up flag left standing does not reach the next game.
  Dontmove().m_force_failed = true;
  StartDontmove(nullptr);
  UntilOver();
  EXPECT_TRUE(Dontmove().m_isSuccess);
}

TEST_F(DontmoveTest, ALossStartsTheFightOfTheAffection) {
  // Affection picks the script, and the cases sit on the border: 70 still gives the first one, 71
  // already the second.
  GameData::Fight::Data* calm = AddFight("폰확인0");
  GameData::Fight::Data* warm = AddFight("폰확인1");
  games->InitData();
  struct Case {
    int affection;
    GameData::Fight::Data* fight;
  } cases[] = {{70, calm}, {71, warm}, {80, warm}};
  for (const Case& c : cases) {
    Player::Manager::Instance()->m_heart.m_affection = c.affection;
    // Both counts go back to zero, because a fight that has been started would turn the loss into
    // a catch and leave nothing to compare.
    calm->m_count = warm->m_count = 0;
    fightsStarted.clear();
    Tilt(0, 0);
    StartDontmove(Item("pic2"));
    // A change of 0.2 is far beyond what wakes the sleeper, so the game is lost almost at once.
    Tilt(0.2f, 0);
    UntilOver();
    h.Seconds(1.2f);
    ASSERT_EQ(fightsStarted.size(), 1u) << c.affection;
    EXPECT_EQ(fightsStarted[0], c.fight) << c.affection;
    EXPECT_FALSE(Item("pic2")->IsGet()) << "a don't-move loss does not fail the item";
    GameUI::Manager::Instance()->m_fight.End();  // the quarrel is not played out here
    queue->InitInfo();
  }
}

TEST_F(DontmoveTest, WaitingForTheSensorHoldsTheClockAtFour) {
  Device().motion = eng::MotionState::Waiting;
  // A tilt is present even while the sensor is waiting; it must neither start the clock nor stir
  // the sleeper.
  Tilt(0.3f, 0.2f);
  StartDontmove(nullptr);
  h.Frames(2);
  EXPECT_FALSE(Dontmove().m_hint_text->GetNode().ActiveInHierarchy())
      << "a quick answer leaves no stray dot";
  // Dots are held back at first and appear only after a longer wait.
  h.Seconds(1);
  EXPECT_EQ(Dontmove().m_timer_text->text, "4");
  EXPECT_FLOAT_EQ(Dontmove().m_timer, 4.0f);
  EXPECT_TRUE(Dontmove().m_hint_text->GetNode().ActiveInHierarchy()) << "dots while asked";
  Device().motion = eng::MotionState::Ready;
  h.Frames(1);
  EXPECT_FLOAT_EQ(Dontmove().m_x_ori, 0.3f) << "the first real reading is the baseline";
  EXPECT_FLOAT_EQ(Dontmove().m_y_ori, 0.2f);
  EXPECT_EQ(Dontmove().m_sleeper->State(), 0);
  EXPECT_FALSE(Dontmove().m_hint_text->GetNode().ActiveInHierarchy());
  float t = UntilOver();
  EXPECT_TRUE(Dontmove().m_isSuccess);
  // The second spent waiting is not charged: nearly the full three seconds are still to be played.
  EXPECT_GT(t, 2.9f);
}

TEST_F(DontmoveTest, WithoutMotionThePointerIsThePhone) {
  Device().motion = eng::MotionState::Absent;
  // The pointer's offsets are about ten times the tilts that give the same state, in line with the
  // phone following the pointer one to one.
  struct Case {
    float x, y;
    int state;
  } cases[] = {{0.3f, 0.25f, 1}, {-0.2f, 0.1f, 0}, {0.55f, -0.5f, 2}};
  for (const Case& c : cases) {
    // The pointer's place at the start is the baseline. Starting from x = 1 shows that the
    // distance moved counts, not the position on the screen.
    PointerTo(1, 0);
    StartDontmove(nullptr);
    EXPECT_EQ(Dontmove().m_hint_text->text,
              TextData::Manager::Instance().Code("minigame_dontmove_pointer"));
    EXPECT_TRUE(Dontmove().m_hint_text->GetNode().ActiveInHierarchy());
    PointerTo(1 + c.x, c.y);
    EXPECT_EQ(Dontmove().m_sleeper->State(), c.state) << c.x << "," << c.y;
    eng::Vec3 home = Dontmove().m_phone_pos_ori;
    // In the waking case the game is already over, so the phone's place is checked only for the
    // other two.
    if (c.state < 2) {
      EXPECT_NEAR(Dontmove().m_phone->LocalPosition().x, home.x + c.x, 1e-3) << "one to one";
      EXPECT_NEAR(Dontmove().m_phone->LocalPosition().y, home.y + c.y, 1e-3);
    }
    // The scene publishes its dumps as functions by name; calling this one gives the minigames'
    // present state as text.
    std::string dump = h.GetScene().Published().at("minigame")();
    EXPECT_NE(dump.find("\"source\":\"pointer\""), std::string::npos) << dump;
    // Ends the case early instead of playing out the full time.
    ASSERT_TRUE(h.Tap(kDontmove + "/giveup"));
    h.Seconds(1.3f);
    ASSERT_EQ(Holding(), "");
  }
}

TEST_F(MiniGameTest, CaughtAtMidnightThePartnerSitsUpThenSleepsOnTheSofa) {
  // The hour decides the scene of the catch: at midnight the partner is in bed, while the daytime
  // catch above puts the partner in the fight state.
  TimeFlow::Manager::Instance()->m_situation.m_eState = TimeFlow::Situation::State::midnight;
  Partner::Manager* partner = Partner::Manager::Instance();
  // Queues the catch directly with the game's own text, so no game has to be lost first.
  Action::Scene::MiniGame_Fail(games->Find("dontmove")->FailText());
  h.Frames(1);
  ASSERT_EQ(Holding(), "MiniGame_Fail");
  EXPECT_EQ(partner->m_location.m_state, Partner::Location::state::bed) << "sitting up in bed";
  EXPECT_TRUE(Touch::Manager::Instance()->Get("bed", "self")->IsShown());
  EXPECT_TRUE(Player::Manager::Instance()->m_situation.IsFightToday());
  ASSERT_TRUE(game_test::Until(h, 20, [&] { return Holding().empty(); }));
  // The move to the sofa comes when the step ends, not when it begins, so it is checked after the
  // queue has let go.
  EXPECT_EQ(partner->m_location.m_state, Partner::Location::state::moringsofa);
  EXPECT_FALSE(Touch::Manager::Instance()->Get("bed", "self")->IsShown());
  EXPECT_FALSE(Player::Manager::Instance()->m_anim.IsShow());
}

// ---- the panel and the switch -------------------------------------------------------------------

TEST_F(MiniGameTest, TheSettingsButtonShowsOnlyUnderTheDeveloperSwitch) {
  // The fixture never turns the switch on, so this is the button as the normal boot leaves it:
  // present in the scene but inactive.
  eng::Node* button = h.GetScene().Root().FindPath(kConfigButton);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->ActiveSelf()) << "a player never sees it";
}

TEST_F(MiniGameTest, UnderTheSwitchThePanelOpensOverClosedSettingsAndActsWhileFree) {
  DevTools::Switch::SetTools(true);
  std::string error;
  // The boot wired the panel while the switch was off and left the button hidden. It is wired
  // again after the switch, since changing the switch is not enough here.
  ASSERT_TRUE(GameUI::WireMiniGameMenu(h.GetScene().Root(), &error)) << error;
  Action::Scene::OpenConfig();
  h.Frames(2);
  ASSERT_EQ(Holding(), "Config");
  ASSERT_TRUE(h.Tap(kConfigButton));
  h.Frames(1);
  EXPECT_FALSE(GameUI::ConfigView::Instance()->IsOpen()) << "the settings close first";
  GameUI::MiniGame* menu = GameUI::MiniGame::Instance();
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_EQ(Holding(), "");

  // The fight flag flips both ways.
  bool before = Player::Manager::Instance()->m_situation.IsFightToday();
  // Compared with the value before the tap, not with a fixed one, so the test does not depend on
  // how a new game starts.
  ASSERT_TRUE(h.Tap(kMenu + "/panel/fight"));
  EXPECT_NE(Player::Manager::Instance()->m_situation.IsFightToday(), before);
  ASSERT_TRUE(h.Tap(kMenu + "/panel/fight"));
  EXPECT_EQ(Player::Manager::Instance()->m_situation.IsFightToday(), before);
  // The tracker steps on (the items test follows its states); the salary game plays out (the
  // salary tests follow it).
  ASSERT_TRUE(h.Tap(kMenu + "/panel/tracker"));
  ASSERT_TRUE(h.Tap(kMenu + "/panel/salary"));
  h.Frames(1);
  EXPECT_EQ(Holding(), "MiniGameSalary");
  // While its game runs the panel and its dim stand aside (its title and close would peek out
  // round the envelopes' board), the view still open; they come back once the game is over.
  eng::Node* view = h.GetScene().Root().FindPath(kMenu);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(menu->IsOpen());
  // The first child is the panel and the image on the view itself is the dim. They are hidden one
  // by one, so the view stays active and open.
  EXPECT_FALSE(view->Child(0)->ActiveSelf());
  EXPECT_FALSE(view->Get<eng::Image>()->Enabled());
  ASSERT_TRUE(game_test::Until(h, 8, [&] { return Holding().empty(); }));
  h.Frames(1);
  EXPECT_TRUE(view->Child(0)->ActiveSelf());
  EXPECT_TRUE(view->Get<eng::Image>()->Enabled());

  began.clear();
  ASSERT_TRUE(h.Tap(kMenu + "/panel/number"));
  h.Frames(1);
  EXPECT_EQ(Holding(), "MiniGameNumber");
  EXPECT_EQ(Number().m_touch, nullptr);
  // While the game runs, the panel's buttons do nothing (the game lies over them anyway).
  menu->Dontmove();
  menu->FightFlag();
  EXPECT_EQ(Player::Manager::Instance()->m_situation.IsFightToday(), before);
  // A refused button must not leave its game in the queue either, or it would start as soon as
  // this one ended.
  EXPECT_EQ(queue->QueuedCount(), 0u);
  ASSERT_TRUE(game_test::Until(h, 9, [&] { return Holding().empty(); }));
  // Losing by time added neither a fight nor a catch, because the panel starts the game without a
  // touchable.
  EXPECT_EQ(began, std::vector<std::string>{"MiniGameNumber"});
  h.Frames(1);
  ASSERT_TRUE(h.Tap(kMenu + "/panel/close"));
  EXPECT_FALSE(menu->IsOpen());
}

// Headless, `eighteen run --dev-tools` is the switch: the settings' button opens the panel and
// its number lock; without the flag the button is not there to tap.
TEST(MiniGameRun, TheRunToolsFlagIsTheDeveloperSwitch) {
  namespace fs = std::filesystem;
  // The build passes in its directory as a macro, so this test runs the built program itself and
  // needs it to be there.
  const std::string bin = std::string(EIGHTEEN_BUILD_DIR) + "/eighteen";
  fs::path dir = fs::temp_directory_path() / "eighteen-minigame-run";
  fs::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the whole script is on
  // disk before the program reads it.
  std::ofstream(dir / "panel.txt")
      << "seconds 12\ntap MainGame/ingame/views/overlay/topbar/config\nframes 2\n"
         "tap MainGame/ingame/views/views/config/panel/minigame\nframes 2\n"
         "tap MainGame/ingame/views/views/minigamemenu/panel/number\nframes 2\ndump "
      << (dir / "a.json").string() << "\n";
  // Only zero or not zero is used from the result, since the form of a nonzero status depends on
  // the platform. The program's output is thrown away.
  auto run = [&](const std::string& flags) {
    return std::system((bin + " run " + flags + " --dev-new-game " + (dir / "panel.txt").string() +
                        " >/dev/null 2>&1")
                           .c_str());
  };
  EXPECT_NE(run(""), 0) << "a player's game has no minigame button";
  // An ASSERT, because the dump read below is written only by a run that reached the script's end.
  ASSERT_EQ(run("--dev-tools"), 0);
  std::ifstream in(dir / "a.json");
  nlohmann::json game = nlohmann::json::parse(in)["game"];
  EXPECT_EQ(game["minigame"]["menu"], true);
  EXPECT_EQ(game["minigame"]["number"]["shown"], true);
  // Null in the dump is the same sign as in the panel test: a game started without a touchable.
  EXPECT_EQ(game["minigame"]["number"]["touch"], nullptr);
  EXPECT_EQ(game["minigame"]["number"]["code"].size(), 4u);
  fs::remove_all(dir);
}

// ---- a wrong scene ------------------------------------------------------------------------------

TEST(MiniGameScene, AWrongSceneIsABootErrorNamingTheNode) {
  struct Case {
    const char* what;
    std::function<void(eng::Node&)> spoil;
    const char* names;
  } cases[] = {
      {"an eleventh key", [](eng::Node& root) { root.FindPath(kNumber + "/keys")->AddChild("10"); },
       "numberlock"},
      {"a key named by a word",
       [](eng::Node& root) {
         eng::Node* keys = root.FindPath(kNumber + "/keys");
         // One key is moved out before "x" is added, so the count stays at ten and the name is the
         // only thing wrong.
         keys->Child(0)->SetParent(&root);
         keys->AddChild("x");
       },
       "numberlock/keys/x"},
      {"three input labels",
       [](eng::Node& root) { root.FindPath(kNumber + "/input")->Child(3)->SetParent(&root); },
       "numberlock"},
      {"a compass without its west",
       [](eng::Node& root) {
         eng::Node* w = root.FindPath(kDontmove + "/compass/w");
         // The node stays in the scene under another parent, so the error shows that the west is
         // looked for under the compass.
         w->SetParent(root.FindPath(kDontmove));
       },
       "dontmove/compass"},
  };
  for (const Case& c : cases) {
    // Each case needs its own scene and world, because the damage is done to the scene itself and
    // must not reach the next case.
    eng::Harness h{game_test::GameScene()};
    game::World world;
    ASSERT_TRUE(h.Ok()) << h.Error();
    // The damage comes before the wiring, which is the step expected to notice it.
    c.spoil(h.GetScene().Root());
    std::string error;
    EXPECT_FALSE(game::WireGame(&error)) << c.what;
    // Failing is not enough: the message must contain the path, so that a broken scene can be
    // mended from the error alone.
    EXPECT_NE(error.find(c.names), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
