// The evidence ledger on the game's own scene and content: states and stored codes, counters,
// compensation, finding and losing with their steps, save and load, carry-over, icon sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/characters/player_else.h"
#include "game/characters/player_thoughts.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/views/top_bar.h"
#include "game/world/location_events.h"
#include "tests/game/game_fixture.h"

namespace {

using GameData::Evidence::Data;
using State = GameData::Evidence::Data::state;

using game_test::Waiting;  // stands in for the found-item box

// Builds the running game around each test: the scene is loaded, the game wired and a new game
// begun, so the ledger works with its real tables, save record, top bar and step queue. Tests act
// on items and then compare state, stored code, counters and label, which have to move together.
// Queued steps do not run at once; they begin when Frames advances the game, and the observer then
// notes their kinds in ran.
struct EvidenceTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  GameData::Evidence::Manager* ledger = nullptr;
  Action::Manager* queue = nullptr;
  std::vector<std::string> ran;  // kinds of the steps run, in order

  // Wiring has to succeed before the new game starts and before the singleton pointers are taken.
  // A failed ASSERT here makes gtest skip the test body, so the bodies use ledger and queue
  // without a null check.
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    ledger = GameData::Evidence::Manager::Instance();
    ledger->InitInfo();
    // The history checkers write into the live record, as after a load.
    Player::Manager::Instance()->m_history.ConnectData(Save::Manager::Instance()->m_data);
    queue = Action::Manager::Instance();
    queue->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    // Set after the new game has begun, so steps from the setup do not appear in ran.
    queue->SetObserver([this](const Action::iData& s) { ran.push_back(s.KindName()); });
  }

  // Hands out the ledger's own record, not a copy: what a test changes through the reference is
  // what the next lookup of the key returns.
  Data& Item(const char* key) {
    Data* d = ledger->Find(key);
    EXPECT_NE(d, nullptr) << key;
    return *d;
  }
  std::string TopSolatium() { return GameUI::Top::Manager::Instance()->m_solatium->text; }
  std::string TopCount() { return GameUI::Top::Manager::Instance()->m_count->text; }
  // Length of one history list in the live save record. Lists 0 and 1 grow with each counted find,
  // list 4 with each important one; tests compare lengths before and after.
  size_t History(size_t i) { return Save::Manager::Instance()->m_data.m_history[i].size(); }
  // Forces a state without going through Get or Fail, so the found count and the total stay where
  // they were. The fields alone do not reach the save element; SaveState writes the code.
  void Put(Data& d, State s, bool consulted = false) {
    d.m_state = s;
    d.m_isCunsulted = consulted;
    d.SaveState();
  }
};

// Position matters as well as content: CarryOver works from bare indexes, so record i has to be
// table row i.
TEST_F(EvidenceTest, EveryRowIsARecordWithItsSaveElementInTableOrder) {
  const auto& rows = TextData::Manager::Instance().m_evidence->m_list;
  ASSERT_EQ(ledger->m_list.size(), rows.size());
  const auto& saved = Save::Manager::Instance()->m_data.m_evidence;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(ledger->m_list[i]->m_name, rows[i].m_data_name);
    ASSERT_TRUE(ledger->m_list[i]->m_save);
    // The item and the lookup by name must share one element; with two, a state written by the
    // item would be missing from the one found by name.
    EXPECT_EQ(Save::Manager::Instance()->m_dic_evidence.at(rows[i].m_data_name),
              ledger->m_list[i]->m_save);
  }
  // Equal sizes rule out a leftover or doubled save element, which the loop over the rows would
  // not notice.
  EXPECT_EQ(saved.size(), rows.size());
  for (std::string_view key : GameData::Evidence::Manager::RequiredKeys())
    EXPECT_TRUE(ledger->m_dic.count(key)) << key;
}

// The states none, get, fail and newGet count as 0, 1, 2 and 3, and the consulted flag adds ten: a
// consulted newGet is 10 + 3 = 13. Saved games hold these numbers, so reordering the states would
// change what a stored code means.
TEST_F(EvidenceTest, StoredCodeIsTenWhenConsultedPlusTheState) {
  Data& d = Item("charger");
  struct Case {
    State s;
    bool consulted;
    int code;
  };
  for (Case c : {Case{State::none, false, 0}, Case{State::get, false, 1},
                 Case{State::fail, true, 12}, Case{State::newGet, true, 13}}) {
    Put(d, c.s, c.consulted);
    EXPECT_EQ(d.m_save->state, c.code);
  }
  // Opening an unseen item makes it seen once; the second look reports nothing new.
  Put(d, State::newGet);
  // The first look turns newGet into get, code 3 into 1, and returns true so that the caller knows
  // to lower the unseen count.
  EXPECT_TRUE(d.ChangeOld());
  EXPECT_EQ(d.m_save->state, 1);
  EXPECT_FALSE(d.ChangeOld());
  // Consulting keeps the state and adds the ten, so 1 becomes 11.
  d.Consult();
  EXPECT_EQ(d.m_save->state, 11);
}

// The two factors differ: the ticket with alimony 5 shows 500 but adds 5000 to the total. The date
// with 12 then adds 12000, which makes 17000.
TEST_F(EvidenceTest, AnItemShowsAlimonyTimesHundredAndRaisesTheTotalByTenTimesThat) {
  // With nothing found the label holds a text from the table, not a zero.
  EXPECT_EQ(TopSolatium(), TextData::Manager::Instance().Code("literal_no_solatium"));
  Data& ticket = Item("ticket");  // alimony 5
  EXPECT_EQ(ticket.Solatium(), 500);
  ticket.Get(false);
  EXPECT_EQ(ledger->m_solatium.Value, 5000);
  Item("date").Get(false);  // alimony 12
  EXPECT_EQ(ledger->m_solatium.Value, 17000);
  EXPECT_EQ(TopSolatium(), "17,000");
  EXPECT_EQ(ledger->m_solatium.GetString(), "17,000");
}

TEST(EvidenceSolatium, GroupsThousands) {
  struct Case {
    int v;
    const char* text;
  };
  // The cases sit on the group borders: 500 takes no comma, 1000 takes one, 123456 must not begin
  // with one, and the minus sign stays outside the grouping.
  for (Case c : {Case{0, "0"}, Case{500, "500"}, Case{1000, "1,000"}, Case{12000, "12,000"},
                 Case{123456, "123,456"}, Case{1234567, "1,234,567"}, Case{-4500, "-4,500"}})
    EXPECT_EQ(GameData::Evidence::Solatium::Grouped(c.v), c.text) << c.v;
}

TEST_F(EvidenceTest, GetRaisesOnlyFromNoneOrFailAndAlwaysLeavesItUnseenAndUnconsulted) {
  struct Case {
    State from;
    bool raises;
  };
  for (Case c : {Case{State::none, true}, Case{State::fail, true}, Case{State::get, false},
                 Case{State::newGet, false}}) {
    // Sets the counters back, so each case can be checked against absolute numbers.
    ledger->InitInfo();
    Data& air = Item("air");  // alimony 40, important
    // Every case starts consulted, which makes the later check prove that Get clears the flag even
    // where it raises nothing.
    Put(air, c.from, true);
    int newBefore = ledger->NewCount();
    air.Get(false);
    EXPECT_EQ(air.m_state, State::newGet);
    EXPECT_FALSE(air.m_isCunsulted);
    EXPECT_EQ(air.m_save->state, 3);
    // A raising find adds 40 times 1000. From get or newGet the sum stays at zero, because the
    // item would otherwise be paid for twice.
    EXPECT_EQ(ledger->m_solatium.Value, c.raises ? 40000 : 0) << int(c.from);
    EXPECT_EQ(ledger->FoundCount(), c.raises ? 1 : 0);
    EXPECT_EQ(ledger->GetImportanceCount(), c.raises ? 1 : 0);
    // One unseen item however often it is found before it is looked at.
    EXPECT_EQ(ledger->NewCount(), newBefore + (c.from == State::newGet ? 0 : 1));
  }
}

TEST_F(EvidenceTest, ImportanceCountsItemsNotPointsAndFeedsTheHistory) {
  Data& plain = Item("charger");  // important 0
  Data& strong = Item("mess4");   // important 1
  strong.m_importance = 2;        // a heavier row still counts once
  // Lengths are taken first, so the checks do not depend on what the new game has already written
  // to the history.
  size_t before0 = History(0), before4 = History(4);
  plain.Get(false);
  strong.Get(false);
  EXPECT_EQ(ledger->FoundCount(), 2);
  EXPECT_EQ(ledger->GetImportanceCount(), 1);
  EXPECT_EQ(History(0), before0 + 2);
  EXPECT_EQ(History(1), History(0));
  EXPECT_EQ(History(4), before4 + 1);
  // What the day's checks and events read.
  EXPECT_EQ(Player::Hooks::Get().Found(), 2);
  EXPECT_EQ(Player::Hooks::Get().Important(), 1);
  // The day's events read the same two numbers through another set of hooks; both sets have to be
  // wired to this ledger.
  EXPECT_EQ(Place::Location::Hooks::Get().evidenceFound(), 2);
  EXPECT_EQ(Place::Location::Hooks::Get().evidenceImportant(), 1);
  EXPECT_EQ(TopCount(), "2");
  Player::Mood mood;
  GameData::Evidence::ChangeMood(mood);
  Player::Mood expected;
  // Expected mood comes from the same rule fed with 2 found and 1 important, so the test checks
  // the arguments and not the mood formula.
  expected.Change(2, 1);
  EXPECT_EQ(mood.m_value, expected.m_value);
}

TEST_F(EvidenceTest, GetWithActionQueuesTheBoxThenTheThought) {
  std::vector<std::string> boxed;
  // Replaces the box with a step that waits, which holds the queue until Next releases it. That
  // makes the order of box and thought visible.
  GameData::Evidence::Hooks::Get().infoBox = [&](Data& d) {
    boxed.push_back(d.m_name);
    queue->Add(std::make_unique<Waiting>("EvidenceInfoBox"));
  };
  bool newMark = false;
  GameData::Evidence::Hooks::Get().newEvidence = [&](bool on) { newMark = on; };
  Item("card").Get(true);
  // The hook has already been called inside Get, before any frame; just the step it queued is
  // still to run.
  EXPECT_EQ(boxed, std::vector<std::string>{"card"});
  EXPECT_TRUE(newMark);
  h.Frames(2);
  ASSERT_EQ(ran, std::vector<std::string>{"EvidenceInfoBox"});
  // Ends the waiting box by its kind. Until then the thought must not begin, or it would run over
  // the open box.
  EXPECT_TRUE(queue->Next("EvidenceInfoBox"));
  h.Frames(2);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1], "Thinking");
  // Found again: the box and the thought come again, the total does not move.
  int total = ledger->m_solatium.Value;
  Item("card").Get(true);
  EXPECT_EQ(boxed.size(), 2u);
  EXPECT_EQ(ledger->m_solatium.Value, total);
}

TEST_F(EvidenceTest, WithoutTheBoxTheThoughtStillComesAndSilentGetsQueueNothing) {
  GameData::Evidence::Hooks::Get().infoBox = nullptr;
  Item("gift").Get(false);
  h.Frames(2);
  EXPECT_TRUE(ran.empty());
  Item("skin").Get(true);
  h.Frames(2);
  // A missing box hook drops the box alone; the skin's thought still follows.
  EXPECT_EQ(ran, std::vector<std::string>{"Thinking"});
  EXPECT_EQ(TopCount(), "2");
}

// A lost item counts as settled, so IsGet is true, while IsRealGet stays false and neither the
// found count nor the total moves. The first argument of Fail decides whether a message is queued.
TEST_F(EvidenceTest, FailLosesTheItemWithoutTouchingTheCounters) {
  Item("charger").Get(false);
  Data& date = Item("date");
  EXPECT_EQ(date.Fail(true, false), 0);
  EXPECT_EQ(date.m_state, State::fail);
  EXPECT_EQ(date.m_save->state, 2);
  EXPECT_TRUE(date.IsGet());
  EXPECT_FALSE(date.IsRealGet());
  EXPECT_EQ(ledger->FoundCount(), 1);
  EXPECT_EQ(ledger->m_solatium.Value, 10000);
  h.Frames(2);
  EXPECT_EQ(ran, std::vector<std::string>{"InfoMessage"});
  // Silent loss, then found later by a minigame: it is raised after all.
  Data& air = Item("air");
  air.Fail(false, false);
  h.Frames(2);
  EXPECT_EQ(ran.size(), 1u);
  air.Get(false);
  // Charger 10 and air 40 give 50000: losing the air item first did not use up its value.
  EXPECT_EQ(ledger->m_solatium.Value, 50000);
  EXPECT_EQ(ledger->FoundCount(), 2);
}

TEST_F(EvidenceTest, SubNewStopsAtZeroAndAnItemFoundTwiceIsSeenOnce) {
  // Lowering an empty count leaves it at zero. The result says whether nothing unseen is left, so
  // it is true here.
  EXPECT_TRUE(ledger->SubNew());
  EXPECT_EQ(ledger->NewCount(), 0);
  Data& hair = Item("hair");
  hair.Get(true);
  hair.Get(true);
  Item("pic1").Get(false);
  EXPECT_EQ(ledger->NewCount(), 2);
  // ChangeOld comes first because SubNew may follow only for an item that really was unseen. Two
  // unseen become one, so SubNew returns false; the next pair brings the count to zero.
  EXPECT_TRUE(hair.ChangeOld() && !ledger->SubNew());
  EXPECT_TRUE(Item("pic1").ChangeOld() && ledger->SubNew());
  EXPECT_FALSE(ledger->IsNew());
}

TEST_F(EvidenceTest, LoadRebuildsStatesCountersAndTotalFromTheCodes) {
  struct Case {
    const char* key;
    int code;
    State state;
    bool consulted;
  };
  // air: important, alimony 40; ticket 5; charger 10; pic1 6; hair 8.
  const std::vector<Case> cases = {{"air", 13, State::newGet, true},
                                   {"ticket", 2, State::fail, false},
                                   {"charger", 11, State::get, true},
                                   {"pic1", 1, State::get, false},
                                   {"hair", 17, State::none, true}};  // damaged: read as none
  Item("mess4").Get(false);  // the game played before must not leak into the loaded one
  // Clears the stored codes but not the counters, so LoadSave itself has to drop what mess4 added.
  for (auto& e : ledger->m_list) e->m_save->state = 0;
  for (const Case& c : cases) Item(c.key).m_save->state = c.code;
  ledger->LoadSave();
  for (const Case& c : cases) {
    EXPECT_EQ(Item(c.key).m_state, c.state) << c.key;
    EXPECT_EQ(Item(c.key).m_isCunsulted, c.consulted) << c.key;
  }
  EXPECT_EQ(Item("mess4").m_state, State::none);
  // Air, charger and pic1 count. The lost ticket does not, nor does hair, whose 17 splits into the
  // consulted ten and a 7 that is no state.
  EXPECT_EQ(ledger->FoundCount(), 3);
  EXPECT_EQ(ledger->GetImportanceCount(), 1);
  EXPECT_EQ(ledger->NewCount(), 1);
  EXPECT_EQ(ledger->m_solatium.Value, (40 + 10 + 6) * 1000);
  EXPECT_EQ(TopSolatium(), "56,000");
  EXPECT_EQ(TopCount(), "3");
  // A record with nothing found resets the label the last game left.
  for (auto& e : ledger->m_list) e->m_save->state = 0;
  ledger->LoadSave();
  EXPECT_EQ(TopSolatium(), TextData::Manager::Instance().Code("literal_no_solatium"));
  EXPECT_EQ(TopCount(), "0");
}

TEST_F(EvidenceTest, ASavedSlotBringsTheItemsBack) {
  Save::Manager& save = *Save::Manager::Instance();
  Item("cctv").Get(false);
  // Consulting does not mark the item as seen: it is stored as 13 and must come back as newGet
  // with the flag set.
  Item("cctv").Consult();
  Item("bills").Fail(false, false);
  ASSERT_TRUE(save.Save(1));
  ledger->InitInfo();  // a new game in between
  EXPECT_EQ(Item("cctv").m_state, State::none);
  ASSERT_TRUE(save.Load(1));
  // The slot is read first, then LoadData1, and the ledger last, since LoadSave takes its states
  // from the save elements.
  save.LoadData1();
  ledger->LoadSave();
  EXPECT_EQ(Item("cctv").m_state, State::newGet);
  EXPECT_TRUE(Item("cctv").m_isCunsulted);
  EXPECT_EQ(Item("bills").m_state, State::fail);
  EXPECT_EQ(ledger->m_solatium.Value, 40000);
  EXPECT_EQ(ledger->GetImportanceCount(), 1);
}

TEST_F(EvidenceTest, CarryOverGrantsThreeOfMoreThanTwoSilentlyOnDayOne) {
  BaseData::Manager& base = *BaseData::Manager::Instance();
  base.m_cloud.m_getLast = true;
  auto& facts = Player::Hooks::Get();
  auto today = facts.today;
  // Two kept items are too few: nothing is granted, although the record and the argument both say
  // yes.
  base.m_cloud.m_lastEvidence = {0, 3};
  ledger->CarryOver(true);
  EXPECT_EQ(ledger->FoundCount(), 0);

  base.m_cloud.m_lastEvidence = {0, 3, 5};
  // A late day is planted to show that CarryOver writes its history under day 1 whatever today
  // returns, and that it puts this function back afterwards.
  facts.today = [] { return 18; };  // the day the last playthrough ended on
  ledger->CarryOver(true);
  EXPECT_EQ(facts.Today(), 18) << "the day is the day cycle's again";
  facts.today = today;
  for (int i : {0, 3, 5}) EXPECT_EQ(ledger->m_list[size_t(i)]->m_state, State::newGet) << i;
  EXPECT_EQ(ledger->FoundCount(), 3);
  EXPECT_EQ(ledger->NewCount(), 3);
  const auto& entries = Save::Manager::Instance()->m_data.m_history[0];
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& e : entries) EXPECT_EQ(e.m_day, 1);
  h.Frames(2);
  EXPECT_TRUE(ran.empty()) << "a carried item shows no box and no thought";

  // More than three kept: three distinct ones.
  ledger->InitInfo();
  base.m_cloud.m_lastEvidence = {1, 2, 4, 6, 7, 8};
  ledger->CarryOver(true);
  // Three also proves them distinct, because an item granted twice would be counted once.
  EXPECT_EQ(ledger->FoundCount(), 3);
  // A new game that did not ask for them: nothing, though the record still says yes.
  ledger->InitInfo();
  ledger->CarryOver(false);
  EXPECT_EQ(ledger->FoundCount(), 0);
}

TEST_F(EvidenceTest, IconSetsGetBothMarksAndTheLargePictureForTheOtherSex) {
  eng::Node* holder = h.GetScene().Root().FindPath("MainGame/ingame/evidence");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->ActiveSelf());
  for (auto& d : ledger->m_list) {
    ASSERT_NE(d->m_gameObject, nullptr) << d->m_name;
    int n = d->m_gameObject->ChildCount();
    // Two small icons, one or two large pictures and the two marks make five or six children.
    EXPECT_TRUE(n == 5 || n == 6) << d->m_name << " " << n;
    EXPECT_NE(d->m_small_icon, nullptr) << d->m_name;
  }
  Data& pic3 = Item("pic3");        // two pictures
  Data& charger = Item("charger");  // one picture for both
  ASSERT_NE(pic3.m_large_man, pic3.m_large_woman);
  Player::Manager::Instance()->isMan = true;
  // The large picture shows the other sex, so a man sees the woman's, child 3, and a woman the
  // man's, child 2.
  EXPECT_EQ(pic3.GetLargeIcon(), pic3.m_large_woman);
  EXPECT_EQ(&pic3.GetLargeIcon()->GetNode(), pic3.m_gameObject->Child(3));
  Player::Manager::Instance()->isMan = false;
  EXPECT_EQ(&pic3.GetLargeIcon()->GetNode(), pic3.m_gameObject->Child(2));
  EXPECT_EQ(charger.m_large_man, charger.m_large_woman);
}

TEST_F(EvidenceTest, AnIconSetWithoutARowOrPicturesIsAnError) {
  // A separate holder built by hand, so the broken sets do not disturb the game's own icons.
  eng::Node& holder = *h.GetScene().Root().AddChild("holder");
  eng::Node& templates = *holder.AddChild("templates");
  templates.AddChild("new");
  templates.AddChild("fail");
  eng::Node& icons = *holder.AddChild("icons");
  icons.AddChild("nosuch");
  std::string error;
  EXPECT_FALSE(ledger->Connect(holder, &error));
  EXPECT_NE(error.find("nosuch"), std::string::npos) << error;

  icons.Child(0)->SetName("ticket");  // a set with only its two icons
  icons.Child(0)->AddChild("found")->Add<eng::Image>();
  icons.Child(0)->AddChild("notfound");
  // Emptied so that the second check cannot pass on the first message.
  error.clear();
  EXPECT_FALSE(ledger->Connect(holder, &error));
  EXPECT_NE(error.find("ticket"), std::string::npos) << error;
}

TEST_F(EvidenceTest, DumpShowsEachItemAndTheCounters) {
  Item("recorde").Get(false);
  Item("recorde").Consult();
  Item("date").Fail(false, false);
  const auto& published = h.GetScene().Published();
  ASSERT_TRUE(published.count("evidence"));
  // The published entry is a function that builds the text when called, so it shows the finds made
  // above.
  std::string json = published.at("evidence")();
  EXPECT_NE(json.find("\"found\":1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"important\":1"), std::string::npos) << json;
  // Just the recorder's value: the lost date adds nothing.
  EXPECT_NE(json.find("\"compensation\":55000"), std::string::npos) << json;
  EXPECT_NE(json.find("\"recorde\":{\"state\":\"newGet\",\"consulted\":true}"), std::string::npos);
  EXPECT_NE(json.find("\"date\":{\"state\":\"fail\",\"consulted\":false}"), std::string::npos);
  EXPECT_NE(json.find("\"charger\":{\"state\":\"none\""), std::string::npos);
}

}  // namespace
