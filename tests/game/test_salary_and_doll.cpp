// The senior's pay envelopes and the voodoo doll on the real scene, seeded, at 1/60 s a frame:
// the shuffle, the clock that takes the first envelope, the reveal by amount, the pay (once, even
// with the reset pressed after a take), the developer panel's way in; the doll's stabs, scars and
// figures, the fatal stab, the curse on closing; and the scenes and table they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/harness.h"
#include "engine/core/random.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/devtools/dev_switch.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/items.h"
#include "game/minigames/minigame.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/views/minigame_menu.h"
#include "tests/game/game_fixture.h"

namespace {

// Both mini-games are driven through the action queue, as play does it: a fixture boots the scene,
// starts a new game, empties the queue and records the kind of each step that begins from then on.
// A test then queues a game's step, waits until the queue holds it, taps nodes by path, and waits
// for the queue to let go. Results are read from the game's JSON state, its own members, the
// player's money and the list of recorded steps. Amounts have to be read after opening, since
// opening deals them, and money before it, since the pay comes as the panel closes. The last test
// spoils the scene or the table instead and expects the wiring to fail with an error naming the
// place.
const std::string kSalary = "MainGame/minigames/salary";
const std::string kVoodoo = "MainGame/minigames/voodoo";
const std::string kMenu = "MainGame/ingame/views/views/minigamemenu";

struct PlayFixture : ::testing::Test {
  // Members are built in this order and destroyed in reverse, so the harness is there before the
  // world and outlives it.
  eng::Harness h{game_test::GameScene()};
  game::World world;
  // Borrowed pointers, null until Boot fills them in; the fixture deletes neither.
  Action::Manager* queue = nullptr;
  MiniGame::Manager* games = nullptr;
  std::vector<std::string> began;
  std::vector<std::string> endings;

  // When this is called from SetUp, a fatal failure here keeps the test body from running, so the
  // bodies can use the queue and games without checking them.
  void Boot(bool isMan) {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(isMan, "");
    queue = Action::Manager::Instance();
    // Reset after the new game has queued its own steps and before the observer goes in, so a test
    // starts from an empty queue; the check two frames later confirms that nothing is held.
    queue->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    queue->SetObserver([this](const Action::iData& s) {
      began.push_back(s.KindName());
      // Only an ending step carries a name to keep; for other kinds the cast gives null and just
      // the kind is recorded.
      if (auto* e = dynamic_cast<const Action::Helper::EndingScene*>(&s)) endings.push_back(e->name);
    });
    games = MiniGame::Manager::Instance();
    ASSERT_NE(games, nullptr);
    h.Frames(2);
    ASSERT_EQ(queue->Current(), nullptr) << queue->StateJson();
    // Drops what was recorded during the two settling frames, so tests can compare the whole list
    // exactly.
    began.clear();
  }
  // The switch is static and outlives the fixture, so a test that turned the tools on would
  // otherwise leave them on for the next one.
  void TearDown() override { DevTools::Switch::SetTools(false); }

  // Gives the kind of the current step only while that step waits. An empty string means either no
  // step at all or one that does not wait, which is why UntilFree can test for empty.
  std::string Holding() const {
    const Action::iData* c = queue->Current();
    return c && c->isWait ? c->KindName() : "";
  }
  int Money() const { return Player::Manager::Instance()->m_money.GetInt(); }
  // Parses the whole state afresh at each call and copies out one game's part, so a result kept in
  // a variable is a snapshot and does not follow later changes.
  nlohmann::json Dump(const char* game) {
    return nlohmann::json::parse(games->StateJson())[game];
  }
};

// ---- the pay envelopes --------------------------------------------------------------------------

struct SalaryTest : PlayFixture {
  void SetUp() override { Boot(true); }
  MiniGame::Salary& Salary() { return games->m_salary; }
  void Start() {
    Action::Scene::Play_MiniGame_Salary();
    ASSERT_TRUE(game_test::Until(h, 1, [&] { return Holding() == "MiniGameSalary"; }))
        << queue->StateJson();
    ASSERT_TRUE(Salary().IsShown());
  }
  // The envelope nodes are named "0" to "2", and the number is also the index into m_datas:
  // Take(1) takes the amount in m_datas[1].
  void Take(int envelope) { ASSERT_TRUE(h.Tap(kSalary + "/" + std::to_string(envelope))); }
  // Nothing is tapped here: a taken envelope closes the panel by itself, and if none was taken the
  // clock takes the first.
  bool UntilFree() {
    return game_test::Until(h, 8, [&] { return Holding().empty(); });
  }
  // The row's amounts, as the table would give them.
  void Row(int a, int b, int c) {
    // Edits the manager's own row by reference, then has the game read it again through InitData,
    // so this must come before the game is opened. A missing row makes at() throw.
    MiniGame::Data& row = games->m_dic.at("salary");
    row.salary_0 = a, row.salary_1 = b, row.salary_2 = c;
    Salary().InitData(*games);
  }
};

TEST_F(SalaryTest, TheShuffleMovesThreeDrawsToTheEndAndUsesNoMore) {
  for (uint64_t seed : {1u, 2u, 7u, 42u, 1234u}) {
    // Set again for each seed so that every shuffle starts from the same order, not from the one
    // the last seed left.
    Row(1000, 3000, 6000);
    eng::Engine::Current().GetRandom().Seed(seed);
    // A second generator with the same seed foretells the game's draws. Nothing else may draw
    // between the seeding and Init, or the two would part.
    eng::Random copy(seed);
    std::vector<int> expected = {1000, 3000, 6000};
    for (int i = 0; i < 3; ++i) {
      // The range shrinks by one each time, so amounts already moved to the end cannot be drawn
      // again. Draws of 1, 0, 0 turn 1000, 3000, 6000 into 1000, 6000, 3000, then 6000, 3000,
      // 1000, then 3000, 1000, 6000: the final order is the order drawn.
      int at = copy.Range(0, 3 - i);
      int amount = expected[at];
      expected.erase(expected.begin() + at);
      expected.push_back(amount);
    }
    Salary().Init();
    EXPECT_EQ(Dump("salary")["amounts"], nlohmann::json(expected)) << "seed " << seed;
    // Equal next values show that both generators have advanced equally far; one draw too many or
    // too few in the game would part them.
    EXPECT_EQ(eng::Engine::Current().GetRandom().Next(), copy.Next()) << "seed " << seed;
    Salary().End();  // nothing taken: closed, nothing paid
  }
}

TEST_F(SalaryTest, NobodyTakesAndTheFirstEnvelopeIsPaidAtThreeSeconds) {
  int before = Money();
  Start();
  const int first = Salary().m_datas[0];
  EXPECT_EQ(Dump("salary")["label"], "2") << "the first tick comes at once";
  EXPECT_EQ(Salary().m_timer, 2);
  // The extra 0.05 s puts this and the next two checks just past a tick, so rounding to whole
  // frames cannot decide them. The ticks fall at 0, 1 and 2 s and leave 2, 1 and 0; the take comes
  // one second after the label reaches 0.
  h.Seconds(1.05f);
  EXPECT_EQ(Dump("salary")["label"], "1");
  h.Seconds(1.0f);
  EXPECT_EQ(Dump("salary")["label"], "0");
  EXPECT_FALSE(Salary().m_isSelect);
  h.Seconds(1.0f);
  nlohmann::json taken = Dump("salary");
  EXPECT_TRUE(taken["taken"]);
  EXPECT_EQ(taken["pay"], first);
  EXPECT_EQ(taken["label"], "") << "the clock's label clears at the take";
  EXPECT_EQ(Money(), before) << "paid as the panel closes";
  h.Seconds(0.6f);
  EXPECT_TRUE(Dump("salary")["reveal"].is_string()) << "the envelope's opening shows the reveal";
  // One reveal node serves all the envelopes and is moved over the taken one, so its place shows
  // which envelope was opened.
  EXPECT_EQ(Salary().m_show->GetNode().LocalPosition().x, Salary().m_envelopes[0]->LocalPosition().x);
  ASSERT_TRUE(UntilFree());
  EXPECT_FALSE(Salary().IsShown());
  EXPECT_EQ(Money(), before + first);
  EXPECT_EQ(began, std::vector<std::string>{"MiniGameSalary"});
}

TEST_F(SalaryTest, ASecondEnvelopeAndTheResetAfterATakeChangeNothing) {
  // The reset after a take used to deal again: a second take and a second close paid twice.
  int before = Money();
  Start();
  const int second = Salary().m_datas[1];
  // A copy, not a reference: compared after the extra Init, it shows whether the envelopes were
  // dealt again.
  const std::vector<int> order(Salary().m_datas.begin(), Salary().m_datas.end());
  Take(1);
  EXPECT_FALSE(Salary().m_reset->ActiveSelf()) << "the reset hides once an envelope is taken";
  Take(2);
  Salary().Init();  // the reset's own call, should it be reached anyway
  Take(0);
  nlohmann::json state = Dump("salary");
  EXPECT_EQ(state["pay"], second);
  EXPECT_EQ(state["amounts"], nlohmann::json(order));
  ASSERT_TRUE(UntilFree());
  // Waits out another full clock after closing, so a countdown still running would have had time
  // to take an envelope and pay a second time.
  h.Seconds(3);
  EXPECT_EQ(Money(), before + second);
  EXPECT_FALSE(Salary().IsShown());
}

// Ticks fall at about 0, 1, 2 and 3 s from opening, and the reset comes at 1.5 s, between two of
// them. The tick at 2 s turns the restored 3 into 2 and the one at 3 s turns 2 into 1. A clock
// started by the reset would tick at once, and the label would not stay at 3.
TEST_F(SalaryTest, TheResetBeforeATakeDealsAgainWithOneClock) {
  Start();
  h.Seconds(1.5f);
  ASSERT_EQ(Dump("salary")["label"], "1");
  ASSERT_TRUE(h.Tap(kSalary + "/reset"));
  EXPECT_EQ(Dump("salary")["label"], "3") << "the full time again";
  // The running clock goes on ticking once a second: no second routine counts down beside it.
  h.Seconds(0.6f);
  EXPECT_EQ(Dump("salary")["label"], "2");
  h.Seconds(1.0f);
  EXPECT_EQ(Dump("salary")["label"], "1");
  ASSERT_TRUE(UntilFree());
}

TEST_F(SalaryTest, TheRevealFollowsTheAmountFirstMatchFirst) {
  struct Case {
    int row[3];
    const char* reveals[3];  // by the amount's place in the row
  } cases[] = {
      {{1000, 3000, 6000}, {"1", "2", "3"}},
      {{500, 500, 1000}, {"1", "1", "3"}},  // two amounts equal to the first both reveal "1"
      {{200, 900, 900}, {"1", "2", "2"}},
  };
  for (const Case& c : cases) {
    for (int place = 0; place < 3; ++place) {
      // Each amount of a row gets a game of its own, so the row is set and the money read again
      // every time; the pay adds up from one round to the next.
      Row(c.row[0], c.row[1], c.row[2]);
      int before = Money();
      Start();
      // The envelope holding the row's amount at `place` (with repeats, any of them reads alike).
      int envelope = 0;
      while (Salary().m_datas[envelope] != c.row[place]) ++envelope;
      Take(envelope);
      h.Seconds(0.7f);
      // Looked up by the place in the row, not by the envelope, because the shuffle decides which
      // envelope holds the amount while the reveal depends on the amount alone.
      EXPECT_EQ(Dump("salary")["reveal"], c.reveals[place]) << c.row[place];
      ASSERT_TRUE(UntilFree());
      EXPECT_EQ(Money(), before + c.row[place]);
    }
  }
}

TEST_F(SalaryTest, ARowWithoutAmountsPaysNothing) {
  MiniGame::Data& row = games->m_dic.at("salary");
  // Only the name and the fail message are given, so the three amounts take their defaults,
  // expected below to be 0. The temporary is complete before the assignment, so reading the old
  // message from the same row works.
  row = MiniGame::Data{.m_name = "salary", .failmessage = row.failmessage};
  Salary().InitData(*games);
  int before = Money();
  Start();
  EXPECT_EQ(Dump("salary")["amounts"], nlohmann::json({0, 0, 0}));
  Take(2);
  ASSERT_TRUE(UntilFree());
  EXPECT_EQ(Money(), before);
  EXPECT_EQ(Dump("salary")["pay"], 0);
}

TEST_F(SalaryTest, ThePayStopsAtTheCap) {
  Player::Manager::Instance()->m_money.LoadSave(99000);
  // The smallest amount already passes the cap, 99000 + 1000 = 100000, so any envelope ends at
  // 99999 and the shuffle does not matter.
  Row(1000, 3000, 6000);
  Start();
  Take(0);
  ASSERT_TRUE(UntilFree());
  EXPECT_EQ(Money(), 99999);
}

TEST_F(SalaryTest, TheDeveloperPanelPlaysAndPaysAndOpensTheDoll) {
  DevTools::Switch::SetTools(true);
  std::string error;
  ASSERT_TRUE(GameUI::WireMiniGameMenu(h.GetScene().Root(), &error)) << error;
  GameUI::MiniGame::Instance()->On();
  int before = Money();
  ASSERT_TRUE(h.Tap(kMenu + "/panel/salary"));
  h.Frames(1);
  ASSERT_EQ(Holding(), "MiniGameSalary");
  const int third = Salary().m_datas[2];
  Take(2);
  ASSERT_TRUE(UntilFree());
  EXPECT_EQ(Money(), before + third);
  // Held by the game, the panel stands aside and its button starts no second one.
  h.Frames(1);
  ASSERT_TRUE(h.Tap(kMenu + "/panel/salary"));
  h.Frames(1);
  EXPECT_FALSE(h.Tap(kMenu + "/panel/salary"));
  // Calls the button's handler directly, past the panel that no longer takes taps, to show that
  // the handler itself refuses while a game is held.
  GameUI::MiniGame::Instance()->Salary();
  h.Frames(1);
  EXPECT_EQ(queue->QueuedCount(), 0u);
  ASSERT_TRUE(UntilFree());
  EXPECT_EQ(began, (std::vector<std::string>{"MiniGameSalary", "MiniGameSalary"}));
  h.Frames(1);

  // Its doll plays without one held, and closing it leaves none behind.
  ASSERT_EQ(GameData::Item::Manager::Instance()->Doll()->state(), 0);
  ASSERT_TRUE(h.Tap(kMenu + "/panel/voodoo"));
  h.Frames(1);
  ASSERT_EQ(Holding(), "MiniGameVoodooDoll");
  ASSERT_TRUE(h.Tap(kVoodoo + "/close"));
  h.Frames(1);
  EXPECT_EQ(Holding(), "");
  EXPECT_EQ(GameData::Item::Manager::Instance()->Doll()->state(), 0);
}

// ---- the voodoo doll ----------------------------------------------------------------------------

struct VoodooTest : PlayFixture {
  void SetUp() override { Boot(true); }
  MiniGame::VoodooDoll& Doll() { return games->m_voodoodoll; }
  GameData::Item::VoodooDoll* Item() { return GameData::Item::Manager::Instance()->Doll(); }
  // Within one test the importance may only stay or rise from call to call, so tables of cases
  // have to list it in ascending order.
  void Set(int affection, int importance) {
    Player::Manager::Instance()->m_heart.m_affection = affection;
    // The count is of important pieces found, so it only grows.
    auto* ledger = GameData::Evidence::Manager::Instance();
    ASSERT_LE(ledger->GetImportanceCount(), importance);
    while (ledger->GetImportanceCount() < importance) ledger->AddImportance(1);
  }
  void Open() {
    Action::Scene::Play_MiniGame_VoodooDoll();
    h.Frames(1);
    ASSERT_EQ(Holding(), "MiniGameVoodooDoll");
    ASSERT_TRUE(Doll().IsShown());
  }
  eng::Vec3 DollAt(float dx, float dy) {
    eng::Vec3 p = Doll().m_doll->Position();
    return {p.x + dx, p.y + dy, 0};
  }
  void Stab(float dx, float dy) {
    h.TapAt(DollAt(dx, dy));
    h.Frames(1);
  }
};

TEST_F(VoodooTest, StabsLeaveThePinAndScarsTheFigureFlinchesAndClosingCurses) {
  Item()->Buy();
  // The evidence is more than enough for the fatal stab, so affection, one short of 100, is all
  // that holds it back.
  Set(99, 5);
  Open();
  nlohmann::json opened = Dump("voodoo");
  EXPECT_EQ(opened["figure"], "woman") << "a man player stabs the woman";
  EXPECT_FALSE(opened["blood"]);
  EXPECT_TRUE(opened["pin"].is_null());

  // The five x and three y offsets repeat together only after 15 stabs, so all twelve land on
  // different spots and a scar's position tells which stab made it. The last, i = 11, lands at
  // -0.1, 0.3.
  for (int i = 0; i < 12; ++i) Stab(0.1f * (i % 5) - 0.2f, 0.15f * (i % 3));
  EXPECT_EQ(Holding(), "MiniGameVoodooDoll") << "at 99 no stab ends the story";
  EXPECT_TRUE(endings.empty());
  nlohmann::json state = Dump("voodoo");
  eng::Vec3 last = DollAt(0.1f * (11 % 5) - 0.2f, 0.15f * (11 % 3));
  ASSERT_TRUE(state["pin"].is_array());
  EXPECT_NEAR(state["pin"][0].get<float>(), last.x, 1e-3);
  EXPECT_NEAR(state["pin"][1].get<float>(), last.y, 1e-3);
  EXPECT_EQ(Doll().m_nail->Position().z, h.GetScene().Root().FindPath(kVoodoo)->Position().z - 0.2f)
      << "the pin keeps its depth";
  // Twelve stabs on eight scars: the next is the fifth, and the first four were used twice.
  EXPECT_EQ(state["scarCur"], 4);
  ASSERT_EQ(state["scars"].size(), 8u);
  // The ninth stab, i = 8, is at 0.1, 0.3 and takes scar 0 over from the first one at -0.2, 0.
  eng::Vec3 ninth = DollAt(0.1f * (8 % 5) - 0.2f, 0.15f * (8 % 3));
  EXPECT_NEAR(state["scars"][0][0].get<float>(), ninth.x, 1e-3) << "the oldest scar is reused";
  EXPECT_NEAR(state["scars"][0][1].get<float>(), ninth.y, 1e-3);
  EXPECT_EQ(h.GetScene().Root().FindPath(kVoodoo + "/figures/woman")->Get<eng::Animator>()->Current(),
            "1");
  EXPECT_EQ(Doll().m_doll->Get<eng::Animator>()->Current(), "hurt");
  EXPECT_EQ(Player::Manager::Instance()->Affection(), 99) << "stabs do not touch affection";

  ASSERT_TRUE(h.Tap(kVoodoo + "/close"));
  h.Frames(1);
  EXPECT_EQ(Holding(), "");
  EXPECT_EQ(Item()->state(), 2) << "closing curses the partner";
  nlohmann::json closed = Dump("voodoo");
  EXPECT_FALSE(closed["shown"]);
  // Closing also rewinds the scar index, so the next opening starts again from the first scar.
  EXPECT_EQ(closed["scarCur"], 0);
  for (const auto& scar : closed["scars"]) EXPECT_TRUE(scar.is_null());
  EXPECT_EQ(began, std::vector<std::string>{"MiniGameVoodooDoll"});
  EXPECT_EQ(Player::Manager::Instance()->Affection(), 99);
}

TEST_F(VoodooTest, AtThePeakWithStrongEvidenceTheFirstStabEndsTogether) {
  // The stab is fatal from affection 100 and importance 3 upwards, both needed: 100/2 and 99/9
  // each miss one, and 120/9 shows that affection need not be exactly 100. The blood shows on
  // opening, before any stab.
  struct Case {
    int affection, importance;
    bool fatal;
  } cases[] = {{100, 2, false}, {100, 3, true}, {99, 9, false}, {120, 9, true}};
  for (const Case& c : cases) {
    began.clear();
    endings.clear();
    Item()->Buy();
    Set(c.affection, c.importance);
    Open();
    EXPECT_EQ(Dump("voodoo")["blood"], c.fatal) << c.affection << "/" << c.importance;
    Stab(0, 0);
    if (c.fatal) {
      EXPECT_FALSE(Doll().IsShown());
      EXPECT_EQ(Item()->state(), 2);
      EXPECT_EQ(endings, std::vector<std::string>{"동반자살"});
      EXPECT_EQ(began, (std::vector<std::string>{"MiniGameVoodooDoll", "EndingScene"}))
          << "the doll closes before the ending";
      // The ending is still on the queue; it is dropped so that the next round can open the doll.
      queue->InitInfo();
      h.Frames(1);
    } else {
      EXPECT_TRUE(Doll().IsShown());
      EXPECT_TRUE(endings.empty());
      ASSERT_TRUE(h.Tap(kVoodoo + "/close"));
      h.Frames(1);
    }
    EXPECT_EQ(Holding(), "");
  }
}

TEST_F(VoodooTest, ScarsHideAfterFiveSecondsEachOnItsOwnClock) {
  Set(0, 0);
  Open();
  Stab(0, 0);
  h.Seconds(3);
  Stab(0.3f, 0.3f);
  h.Seconds(1.9f);
  // Copies the pointers, not the nodes, so the checks below see each scar's current state.
  std::vector<eng::Node*> pool = Doll().m_scar;
  EXPECT_TRUE(pool[0]->ActiveSelf()) << "4.9 s";
  h.Seconds(0.2f);
  EXPECT_FALSE(pool[0]->ActiveSelf()) << "5.1 s";
  EXPECT_TRUE(pool[1]->ActiveSelf()) << "2.1 s";
  h.Seconds(3);
  EXPECT_FALSE(pool[1]->ActiveSelf());
  // By now 8.1 s have passed since the first stab and 5.1 s since the second, so both scars have
  // hidden themselves before the game is ended.
  Doll().End();
}

TEST(VoodooWoman, AWomanPlayerStabsTheManFigure) {
  struct Fixture : PlayFixture {
    // TestBody is pure virtual in the test base class, so an empty one lets the fixture be made by
    // hand and booted with the other player.
    void TestBody() override {}
  } f;
  f.Boot(false);
  // Played directly, not through a queued step, so the queue holds nothing and End is called by
  // hand.
  f.games->m_voodoodoll.Play();
  EXPECT_EQ(f.Dump("voodoo")["figure"], "man");
  EXPECT_EQ(f.games->m_voodoodoll.m_partner,
            f.h.GetScene().Root().FindPath(kVoodoo + "/figures/man")->Get<eng::Animator>());
  f.games->m_voodoodoll.End();
}

// ---- what they refuse ---------------------------------------------------------------------------

TEST(SalaryAndDollScene, AWrongSceneOrAMissingRowStopsTheBoot) {
  struct Case {
    const char* what;
    std::function<void(eng::Node&)> spoil;
    const char* names;
  } cases[] = {
      {"two envelopes named alike",
       [](eng::Node& root) { root.FindPath(kSalary + "/1")->SetName("2"); }, "salary/2"},
      {"an envelope named by a word",
       [](eng::Node& root) { root.FindPath(kSalary + "/0")->SetName("first"); }, "salary/first"},
      {"no reveal",
       [](eng::Node& root) { root.FindPath(kSalary + "/reveal")->SetParent(&root); },
       "salary"},
      {"an empty scar pool",
       [](eng::Node& root) {
         // Moving child 0 out shortens the pool each time, so the loop ends once it is empty; the
         // pool node itself stays.
         eng::Node* pool = root.FindPath(kVoodoo + "/scars/pool");
         while (pool->ChildCount()) pool->Child(0)->SetParent(&root);
       },
       "voodoo"},
  };
  for (const Case& c : cases) {
    eng::Harness h{game_test::GameScene()};
    // Each case gets a fresh scene and world, spoiled after loading and before wiring, so one
    // case's damage does not reach the next.
    game::World world;
    ASSERT_TRUE(h.Ok()) << h.Error();
    c.spoil(h.GetScene().Root());
    std::string error;
    EXPECT_FALSE(game::WireGame(&error)) << c.what;
    EXPECT_NE(error.find(c.names), std::string::npos) << c.what << ": " << error;
  }
  // The table without its "salary" row.
  eng::Harness h{game_test::GameScene()};
  game::World world;
  ASSERT_TRUE(h.Ok()) << h.Error();
  std::string error;
  ASSERT_TRUE(game::WireGame(&error)) << error;
  auto& rows = TextData::Manager::Instance().m_miniGame->m_list;
  auto row = std::find_if(rows.begin(), rows.end(),
                          [](const auto& r) { return r.m_game_name == "salary"; });
  ASSERT_NE(row, rows.end());
  // Renamed, not erased, so the iterator stays valid and the row can be put back.
  row->m_game_name = "bonus";
  EXPECT_FALSE(MiniGame::Manager::Instance()->LoadXml(&error));
  // Restored right after the load and before the error is checked, because the table is reached
  // through a shared instance.
  row->m_game_name = "salary";
  EXPECT_NE(error.find("\"salary\""), std::string::npos) << error;
}

}  // namespace
