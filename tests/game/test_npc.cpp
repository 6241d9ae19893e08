// The people at work on the game's own scene and content: their records, the merchants' evening,
// buying with just enough money or one short, the café owner's coffees and footage, the fortune
// teller's hours and signs, the senior's pay envelopes, the lawyer's mark across a reload, the
// item bubble they open, and the boot's checks of their rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/ui_hooks.h"
#include "game/views/view_manager.h"
#include "nlohmann/json.hpp"
#include "tests/game/game_fixture.h"

namespace {

using Time = TimeFlow::Situation::State;

// Wires the whole game to its scene and starts a new game, then empties the step queue so that
// each test begins with nothing waiting. A test sets the clock, the money or the player's
// situation directly, calls a person's Create, Open, Do or Yes, and runs the queued steps with
// Drain. The results are read from the figures, the shared managers, the published dump and the
// list of step kinds begun.
struct NpcTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  // Borrowed from the singletons and not owned. They stay null until SetUp has wired the game, so
  // no member initialiser may use them.
  Touch::Manager* touch = nullptr;
  Action::Manager* queue = nullptr;
  Player::Manager* player = nullptr;
  GameData::Item::Manager* items = nullptr;
  std::vector<std::string> ran;  // the kinds of the steps begun, in order

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "", false);
    touch = Touch::Manager::Instance();
    queue = Action::Manager::Instance();
    player = Player::Manager::Instance();
    items = GameData::Item::Manager::Instance();
    // The people's place in view, as when the walk passes them.
    h.GetScene().Root().FindPath("MainGame/ingame/places/inwork")->SetActive(true);
    queue->InitInfo();
    // Set after the new game has started and the queue is reset, so ran holds just the steps that
    // the test itself causes.
    queue->SetObserver([this](const Action::iData& s) { ran.push_back(s.KindName()); });
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  // Echo is a global switch. gtest calls TearDown even after a failed ASSERT in SetUp, so later
  // tests get their log output back.
  void TearDown() override { eng::Log::SetEcho(true); }

  template <class T>
  T& Person(const char* name) {
    // Looks in the inwork place alone. ASSERT macros need a function returning void, so EXPECT
    // names the missing person before the reference is taken.
    T* p = touch->GetAs<T>("inwork", name);
    EXPECT_NE(p, nullptr) << name;
    return *p;
  }
  TimeFlow::Situation& Clock() { return TimeFlow::Manager::Instance()->m_situation; }
  // Writes the clock's fields directly, so no change of period runs and nobody is created again. A
  // test must call Create itself to see the effect of the new time.
  void At(Time time, int day = 2, bool weekend = false) {
    Clock().m_eState = time;
    Clock().m_current_Day = day;
    Clock().m_isWeekend = weekend;
  }
  GameData::Evidence::Data& Evidence(const char* key) {
    return *GameData::Evidence::Manager::Instance()->Find(key);
  }
  // Every queued step begun; a waiting one released by its own kind.
  void Drain() {
    // Each pass releases the current step if it waits, passing its own kind to Next, and then lets
    // Update begin the following one. The limit of 40 passes ends the loop even if a step keeps
    // holding the queue, so a fault shows up in the checks instead of hanging the run.
    for (int i = 0; i < 40 && (queue->isWait() || queue->QueuedCount()); ++i) {
      if (queue->Current() && queue->Current()->isWait) queue->Next(queue->Current()->KindName());
      queue->Update();
    }
  }
  // The published entry is a function that returns JSON text. It is called again each time, so
  // every Dump shows the state at that moment.
  nlohmann::json Dump() { return nlohmann::json::parse(h.GetScene().Published().at("npc")()); }
};

// ---- records ------------------------------------------------------------------------------------

TEST(NpcRecords, NumberedLinesKeepTheirPlaceAndStrayNamesAreSkipped) {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  // The lawyer's lines come out of order with number 1 left out, next to two names that are not
  // numbers, and t_mer has a sign but no café lines at all.
  const std::string xml = R"(<root>
      <npc name="lawyer"><cafe>
        <_2><korean>둘</korean><japanese>二</japanese></_2>
        <_0><korean>영</korean><japanese>零</japanese></_0>
        <note><korean>메모</korean><japanese>メモ</japanese></note>
        <_x1><korean>엑스</korean><japanese>エックス</japanese></_x1>
      </cafe></npc>
      <npc name="t_mer"><box><sign><korean>추적기 @@원</korean><japanese>発信機 @@円</japanese></sign></box></npc>
    </root>)";
  // The loader ignores the name it is asked for and returns the text above, so the records are
  // built without reading the game's content.
  TextData::NPC table("npc", [xml](std::string_view) { return std::optional<std::string>(xml); });
  ASSERT_TRUE(table.Ok());
  GameData::NPC::Manager records;
  ASSERT_TRUE(records.Build(table));
  const GameData::NPC::Data* lawyer = records.Find("lawyer");
  ASSERT_NE(lawyer, nullptr);
  ASSERT_EQ(lawyer->m_cafe.size(), 3u) << "as long as the largest number + 1";
  EXPECT_EQ(lawyer->m_cafe[0]->GetKorean(), "영");
  EXPECT_EQ(lawyer->m_cafe[1], nullptr) << "a missing number is a hole, not the next line";
  EXPECT_EQ(lawyer->m_cafe[2]->GetKorean(), "둘");
  int skipped = 0;
  for (const std::string& line : eng::Log::Lines())
    if (line.find("is not numbered") != std::string::npos) ++skipped;
  // One for note, which has no underscore, and one for _x1, whose underscore is not followed by a
  // plain number.
  EXPECT_EQ(skipped, 2);
  EXPECT_TRUE(records.Find("t_mer")->m_cafe.empty());

  // The price goes in once; a second fill finds no mark left.
  GameData::NPC::Data* mer = records.Find("t_mer");
  mer->FillPrice(12000);
  mer->FillPrice(99);
  EXPECT_EQ(mer->m_box_text->Get("korean").m_man, "추적기 12000원");
  EXPECT_EQ(mer->m_box_text->Get("japanese").m_man, "発信機 12000円");
  eng::Log::SetEcho(true);
}

TEST_F(NpcTest, PricesAreInTheSignsAndOffersInBothLanguages) {
  struct Case {
    const char* name;
    const char* korean;
    const char* japanese;
  } cases[] = {{"t_mer", "추적기 12000원", "発信機 12000円"},
               {"r_mer", "녹음기 9000원", "録音機 9000円"},
               {"cafeowner", "오늘의 커피 1500원", "本日のコーヒー 1500円"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameData::NPC::Data* d = GameData::NPC::Manager::Instance()->Find(c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_box_text->Get("korean").m_man, c.korean);
    EXPECT_EQ(d->m_box_text->Get("japanese").m_man, c.japanese);
    for (const char* language : {"korean", "japanese"})
      EXPECT_EQ(d->m_talk->Get(language).m_man.find("@@"), std::string::npos) << language;
    // The figure's own sign is compared with the Korean text, the display language here, which
    // shows that it reads the row after the price has been filled in.
    EXPECT_EQ(Person<Touch::NPC::Base>(c.name).SignTextNow(), c.korean);
  }
}

// ---- merchants ----------------------------------------------------------------------------------

TEST_F(NpcTest, AnOpenedMerchantSurvivesOneRecreationAndASettledOneNeverOpens) {
  auto& t = Person<Touch::NPC::TrackerMer>("t_mer");
  auto& r = Person<Touch::NPC::RecorderMer>("r_mer");
  At(Time::evening);
  r.Create();
  t.Open();
  EXPECT_TRUE(t.IsShown());
  t.Create();  // the evening's re-creation
  EXPECT_TRUE(t.IsShown());
  EXPECT_TRUE(t.SignShown());
  EXPECT_TRUE(Dump()["t_mer"]["sign"]["shown"]);
  // The first Create used up the opening made by Open, so this one hides the merchant. r was not
  // opened and is hidden although it is evening.
  t.Create();  // the next period
  EXPECT_FALSE(t.IsShown());
  EXPECT_FALSE(r.IsShown());

  // An evening load keeps an opened merchant by its stored display code, sign and all.
  Save::TouchElem saved("t_mer");
  // Show with this record brings the figure and its sign back but does not set the opening again,
  // which is why the Create after it hides the merchant.
  saved.m_isShow = 1;
  t.Show(saved);
  EXPECT_TRUE(t.IsShown());
  EXPECT_TRUE(t.SignShown());
  t.Create();
  EXPECT_FALSE(t.IsShown()) << "not reopened by the load";

  Evidence("tracking").Get(false);
  for (int draw = 0; draw < 6; ++draw) {
    // With the tracking evidence already found, t is the single merchant on offer. The list is set
    // again before each draw, so no later draw can pass merely because the list has become empty.
    touch->m_event.m_merchant = {&t};
    touch->m_event.OpenMerhcant();
    EXPECT_FALSE(t.IsShown());
    EXPECT_FALSE(t.isOpen);
  }
}

TEST_F(NpcTest, OnlyTheMerchantsOfUnboughtItemsAreDrawn) {
  auto& t = Person<Touch::NPC::TrackerMer>("t_mer");
  auto& r = Person<Touch::NPC::RecorderMer>("r_mer");
  // A reference to the live list, so the checks below see what buying does to it without fetching
  // it again.
  auto& list = touch->m_event.m_merchant;
  ASSERT_EQ(list.size(), 2u) << "a new game lists both";
  // Buying takes the item's merchant off the list. With r alone left, the outcome of the draw
  // below is certain.
  items->Install("tracker")->Buy();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], static_cast<Touch::Role::Merchant*>(&r));
  touch->m_event.OpenMerhcant();
  EXPECT_TRUE(r.isOpen);
  EXPECT_FALSE(t.isOpen);
  EXPECT_EQ(Dump()["r_mer"]["isOpen"], true);
}

TEST_F(NpcTest, BuyingWithOneShortOrJustEnough) {
  auto& t = Person<Touch::NPC::TrackerMer>("t_mer");
  GameData::Item::Installation& tracker = *items->Install("tracker");
  const int price = tracker.m_price;
  ASSERT_EQ(t.m_price, price);

  // With the tracker at 12000 this leaves 11999, so the purchase must be refused with the money
  // and the item's state untouched.
  player->m_money.m_value = price - 1;
  t.Yes();
  Drain();
  EXPECT_EQ(player->m_money.m_value, price - 1) << "nothing paid";
  EXPECT_EQ(tracker.state(), 0);
  EXPECT_EQ(ran, std::vector<std::string>{"Thinking"}) << "only the no-money thought";

  // Cleared so that the thought from the refused attempt does not count among the steps of the
  // purchase.
  ran.clear();
  player->m_money.m_value = price;
  t.Yes();
  Drain();
  EXPECT_EQ(player->m_money.m_value, 0);
  EXPECT_EQ(tracker.state(), 1);
  EXPECT_EQ(tracker.m_ui.look(), GameData::Item::Look::On);
  auto& list = touch->m_event.m_merchant;
  EXPECT_EQ(std::count(list.begin(), list.end(), static_cast<Touch::Role::Merchant*>(&t)), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"BubbleTalk", "Thinking"}))
      << "the answer, then the thought";
}

// The press opens the item bubble over the person; yes buys before the step is released.
TEST_F(NpcTest, TheItemBubbleOpensAtTheSignAndYesBuysBeforeTheRelease) {
  auto& r = Person<Touch::NPC::RecorderMer>("r_mer");
  std::vector<bool> shortcut;
  // The hook captures a local vector by reference and the hooks outlive this test, so it is set
  // back to null at the end.
  GameUI::Hooks::Get().storeShortcut = [&](bool on) { shortcut.push_back(on); };
  At(Time::evening);
  r.Open();
  ASSERT_TRUE(r.SignShown());
  player->m_money.m_value = 20000;
  r.Do();
  // Update begins the step that Do queued. The bubble then holds the queue until it is answered.
  queue->Update();
  GameUI::Manager* views = GameUI::Manager::Instance();
  ASSERT_TRUE(queue->isWait());
  EXPECT_EQ(queue->Current()->KindName(), std::string("BubbleItem"));
  EXPECT_TRUE(views->m_bubbleItem.IsShown());
  EXPECT_FALSE(r.SignShown()) << "the sign steps aside for the bubble";
  EXPECT_EQ(views->m_bubbleItem.ShownText(), r.m_data->m_talk->GetText());
  EXPECT_EQ(views->m_bubbleItem.m_npc, &r);
  EXPECT_EQ(shortcut, std::vector<bool>{true});

  ASSERT_TRUE(h.Tap("@s_ui_item_yes"));
  // Checked before Drain, so the purchase is shown to come from the tap itself and not from a step
  // run later. At 9000 for the recorder, 11000 remains.
  EXPECT_EQ(items->Install("recorder")->state(), 1);
  EXPECT_EQ(player->m_money.m_value, 20000 - r.m_price);
  EXPECT_EQ(shortcut, (std::vector<bool>{true, false}));
  Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"BubbleItem", "BubbleTalk", "Thinking"}));
  GameUI::Hooks::Get().storeShortcut = nullptr;
}

// ---- the café owner -----------------------------------------------------------------------------

TEST_F(NpcTest, ThreeCoffeesEarnTheFootageOnTheFourthPeriod) {
  auto& cafe = Person<Touch::NPC::CafeOwner>("cafeowner");
  player->m_money.m_value = 10000;
  At(Time::evening);
  // Each round is one period: Create puts the coffee sign up and Yes buys one cup at 1500. Three
  // rounds take 4500 of the 10000 and leave 5500.
  for (int period = 0; period < 3; ++period) {
    cafe.Create();
    EXPECT_TRUE(cafe.SignShown()) << period;
    EXPECT_FALSE(cafe.CctvShown()) << period;
    cafe.Yes();
    Drain();
  }
  EXPECT_EQ(player->m_money.m_value, 10000 - 3 * 1500);
  // The choice between coffee sign and footage bubble is made in Create, so the third purchase
  // takes effect when she is next created.
  cafe.Create();
  EXPECT_TRUE(cafe.CctvShown()) << "the offer once the third coffee is bought";
  EXPECT_FALSE(cafe.SignShown());
  EXPECT_TRUE(Dump()["cafeowner"]["cctv"]["shown"]);

  ran.clear();
  cafe.Do();
  EXPECT_FALSE(cafe.CctvShown());
  // The evidence is in hand as soon as Do returns, before any of the queued steps has run.
  EXPECT_TRUE(Evidence("cctv").IsGet());
  Drain();
  // Only the first and last steps are fixed here; what runs between them is left open.
  ASSERT_GE(ran.size(), 2u);
  EXPECT_EQ(ran.front(), "BubbleTalk") << "her line before the footage";
  EXPECT_EQ(ran.back(), "Thinking");
  cafe.Create();
  EXPECT_FALSE(cafe.IsShown()) << "gone for good once the footage is found";

  // On a date her bubbles stay hidden.
  Evidence("cctv").m_state = GameData::Evidence::Data::state::none;
  // The footage was set back to not found, since otherwise Create would hide her altogether. The
  // three coffees still count, so it is the date that keeps both bubbles away.
  player->m_situation.DateIn();
  cafe.Create();
  EXPECT_TRUE(cafe.IsShown());
  EXPECT_FALSE(cafe.CctvShown());
  EXPECT_FALSE(cafe.SignShown());
}

// ---- the fortune teller -------------------------------------------------------------------------

TEST_F(NpcTest, TheFortuneTellersHoursAndSigns) {
  auto& ft = Person<Touch::NPC::Fortuneteller>("fortuneteller");
  // The first row is the one combination that shows her, a weekday morning with the player not out
  // on a date. Each other row changes a single condition.
  struct Case {
    Time time;
    bool weekend;
    bool dateOut;
    bool shown;
  } cases[] = {{Time::morning, false, false, true},
               {Time::evening, false, false, false},
               {Time::morning, true, false, false},
               {Time::morning, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.time)) + (c.weekend ? " weekend" : "") +
                 (c.dateOut ? " out on a date" : ""));
    At(c.time, 3, c.weekend);
    c.dateOut ? player->m_situation.DatePark() : player->m_situation.AloneOut();
    ft.Create();
    EXPECT_EQ(ft.IsShown(), c.shown);
  }
  // The last row left the player out on a date, which would keep her hidden in the checks that
  // follow.
  player->m_situation.AloneOut();
  const GameData::NPC::Data& d = *ft.m_data;
  // Days 16 and 17 stand on either side of the change from her usual sign text to the last one.
  At(Time::morning, 16);
  ft.Create();
  EXPECT_EQ(ft.SignTextNow(), d.m_box_text->GetText());
  At(Time::morning, 17);
  ft.Create();
  EXPECT_TRUE(ft.SignShown());
  EXPECT_EQ(ft.SignTextNow(), d.m_box_last->GetText());

  // Touched this period: no sign after a reload either.
  ft.Do();
  EXPECT_FALSE(ft.SignShown());
  Drain();
  Save::TouchElem saved("fortuneteller");
  saved.m_isShow = 1;
  saved.m_isTouch = true;
  // The touch is set on the figure as well as in the record. Show must then bring her back without
  // a sign, although the display code says shown.
  ft.m_isTouched = true;
  ft.Show(saved);
  EXPECT_TRUE(ft.IsShown());
  EXPECT_FALSE(ft.SignShown());
  EXPECT_EQ(ran.front(), "FortuneTellerPopup");
}

// ---- the senior ---------------------------------------------------------------------------------

TEST_F(NpcTest, TheSeniorOnlyAtWorkAndTheWorkTimersWaitForHim) {
  auto& senior = Person<Touch::NPC::Senior>("manager");
  struct Case {
    // A pointer to the member function that puts the player in the situation, so that one loop can
    // run all the rows.
    void (Player::Situation::*set)();
    bool touchable;
  } cases[] = {{&Player::Situation::Work, true},
               {&Player::Situation::AloneOut, false},
               {&Player::Situation::AloneIn, false},
               {&Player::Situation::DateIn, false}};
  for (const Case& c : cases) {
    (player->m_situation.*c.set)();
    // Read with no Create in between, so the answer must follow the player's present situation and
    // not one stored earlier.
    EXPECT_EQ(senior.IsTouch(), c.touchable) << int(player->m_situation.m_eState);
  }
  At(Time::morning);
  senior.Create();
  EXPECT_FALSE(senior.IsShown());

  // At work: the envelopes hold the queue, and the work timer does not run meanwhile.
  player->m_situation.Work();
  senior.Show(true);
  auto& mover = TimeFlow::Manager::Instance()->m_scenMover;
  mover.DontmoveTimer(1);
  // Queued ahead of the senior's own step of the same kind, so the queue is held by a step that
  // the test can release when it chooses.
  queue->Add(std::make_unique<game_test::Waiting>("MiniGameSalary"));
  senior.Do();
  EXPECT_FALSE(senior.IsShown());
  queue->Update();
  ASSERT_TRUE(queue->isWait());
  for (int i = 0; i < 30; ++i) {
    h.Frames(1);
    mover.Update();
  }
  // An exact comparison works because nothing may be taken from the wait of 1 during these 30
  // frames.
  EXPECT_EQ(mover.m_wait_time, 1.0f) << "the work timer is paused while a step holds";
  // Releases the test's waiting step; Drain then runs the one that the senior queued behind it.
  queue->Next("MiniGameSalary");
  Drain();
  h.Frames(1);
  mover.Update();
  EXPECT_LT(mover.m_wait_time, 1.0f) << "and runs once the queue is free";
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "MiniGameSalary"), 2) << "the stand-in, then his";
}

// ---- the lawyer and the office ------------------------------------------------------------------

TEST_F(NpcTest, TheLawyersMarkFollowsTheHistoryAndATouchedLawyerHasNoneAfterAReload) {
  auto& lawyer = Person<Touch::NPC::Lawyer>("lawyer");
  // A history number of -1 means that no talk is open, so the lawyer gets no mark and Get_Lawyer
  // answers -1.
  player->m_history.m_number = -1;
  lawyer.Create();
  EXPECT_FALSE(lawyer.IsShow());
  EXPECT_EQ(touch->m_event.Get_Lawyer(), -1);

  // The history's own pick is told to the figures.
  player->m_history.Check();
  // The test does not rely on which number Check picks. It requires the figure to hold the same
  // one and to carry a mark just when it is zero or more.
  EXPECT_EQ(lawyer.m_openNumber, player->m_history.m_number);
  EXPECT_EQ(lawyer.IsShow(), player->m_history.m_number >= 0);
  player->m_history.m_number = 3;
  touch->m_event.Reset_Lawyer_Text();
  EXPECT_TRUE(lawyer.IsShow());
  EXPECT_EQ(touch->m_event.Get_Lawyer(), 3);
  // The lawyer is dumped as an array, hence the index, while each merchant is a plain object.
  nlohmann::json l = Dump()["lawyer"][0];
  EXPECT_EQ(l["mark"], true);
  EXPECT_EQ(l["openNumber"], 3);

  Save::TouchElem saved("lawyer");
  saved.m_isShow = 1;
  saved.m_isTouch = true;
  lawyer.Show(saved);
  // IsShown tells whether the figure stands there, IsShow whether it carries the mark. After this
  // load the first is true and the second false.
  EXPECT_TRUE(lawyer.IsShown());
  EXPECT_FALSE(lawyer.IsShow());
  EXPECT_EQ(touch->m_event.Get_Lawyer(), -1);

  // The history number is still 3, so the same record without the touch brings the mark back.
  saved.m_isTouch = false;
  lawyer.Show(saved);
  EXPECT_TRUE(lawyer.IsShow());

  player->m_situation.DateIn();
  lawyer.Create();
  EXPECT_FALSE(lawyer.IsShown());
}

TEST_F(NpcTest, TheOfficePlateShowsWhetherTheLawyerIsHired) {
  auto& office = Person<Touch::NPC::LawyerOffice>("lawyeroffice");
  EXPECT_EQ(office.m_box, Touch::Box::Nothing);
  EXPECT_FALSE(office.IsHired());
  EXPECT_TRUE(office.m_i->ActiveSelf());
  // The office takes its state from this stored flag, so the flag is set before HireLawyerOffice
  // updates the plate. The m_i node is active while no lawyer is hired.
  BaseData::Manager::Instance()->m_cloud.m_isHiredLawyer = true;
  touch->m_event.HireLawyerOffice();
  EXPECT_TRUE(office.IsHired());
  EXPECT_FALSE(office.m_i->ActiveSelf());
  EXPECT_EQ(Dump()["lawyeroffice"][0]["hired"], true);
  office.Do();
  Drain();
  EXPECT_EQ(ran, std::vector<std::string>{"LawyerPopup"});
  BaseData::Manager::Instance()->m_cloud.m_isHiredLawyer = false;
}

// ---- presses and faults -------------------------------------------------------------------------

TEST_F(NpcTest, APressWhileAStepIsQueuedIsRefusedAndLeavesNoTouchedFlag) {
  auto& r = Person<Touch::NPC::RecorderMer>("r_mer");
  At(Time::evening);
  r.Open();
  player->m_situation.AloneOut();
  // Added without an Update, so the step is queued but has not begun. That alone must be enough to
  // refuse the press.
  queue->Add(std::make_unique<game_test::Waiting>("Thinking"));
  s_touch* press = r.gameObject()->Get<s_touch>();
  ASSERT_NE(press, nullptr);
  press->OnPress();
  // A refused press must not count as a touch. The sign stays up and the merchant can still be
  // pressed later.
  EXPECT_FALSE(r.m_isTouched);
  EXPECT_TRUE(r.SignShown());
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "BubbleItem"), 0);
}

TEST_F(NpcTest, APersonWithoutPosIsLoggedAndSignsAtItsOrigin) {
  // A bare node with no children, so there is no position for the sign to be found under it.
  eng::Node* node = h.GetScene().Root().FindPath("MainGame/ingame/places/inwork")->AddChild("x");
  Touch::NPC::Fortuneteller lost;
  // A known name, so that the row exists and the missing position is what gets logged. The sign's
  // offset stays at zero and SignPos gives the node's own position.
  lost.m_name = "fortuneteller";
  lost.Connect(*node);
  lost.InitData();
  EXPECT_TRUE(eng::Log::Contains("fortuneteller error"));
  EXPECT_EQ(lost.m_sign_pos.x, 0);
  EXPECT_EQ(lost.m_sign_pos.y, 0);
  EXPECT_EQ(lost.SignPos().x, node->Position().x);
}

TEST(NpcBoot, AMissingRowOrAMerchantWithoutGoodsStopsTheBootNamingIt) {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  eng::Log::SetEcho(false);
  std::string error;
  // Runs the boot one step at a time so that a row can be taken out midway. With r_mer erased
  // after the npc step, a later step's check has to fail, and its error must name both the file
  // and the row.
  for (game::WireStep& step : game::WireSteps()) {
    bool ok = step.run(&error);
    if (std::string(step.name) == "npc") GameData::NPC::Manager::Instance()->m_dic.erase("r_mer");
    // Stops at the first failure, as nothing after it may run on a game that is half wired or
    // overwrite the error.
    if (!ok) break;
  }
  EXPECT_NE(error.find("npc.xml"), std::string::npos) << error;
  EXPECT_NE(error.find("r_mer"), std::string::npos) << error;
  eng::Log::SetEcho(true);
}

}  // namespace
