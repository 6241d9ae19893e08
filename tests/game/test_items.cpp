// The items on the game's own scene and content: each kind's codes through its operations, the
// bad potion's draws, the tracker and the recorder through their objects at home, the voodoo doll
// in a fight, and the codes across a save, a load (a bad one too) and a new game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/devtools/dev_switch.h"
#include "game/evidence/evidence.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/day_objects.h"
#include "game/touch/evidence_objects.h"
#include "game/touch/touch.h"
#include "game/views/config.h"
#include "game/views/minigame_menu.h"
#include "game/views/view_manager.h"
#include "game/world/location_events.h"
#include "tests/game/game_fixture.h"

namespace {

using GameData::Item::Look;
using Time = TimeFlow::Situation::State;

// Stands in for a merchant until the people exist.
class FakeMerchant : public Touch::Role::Merchant {
 public:
  // Both do nothing: the tests only compare this object's address with the entries of the merchant
  // list, so no shop has to open.
  void Open() override {}
  void Hide() override {}
};

// Each test gets its own engine, game and items. The harness is declared before the world, so it
// is built first and destroyed last, and SetUp wires the game only once the scene has loaded.
struct ItemsTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  GameData::Item::Manager* items = nullptr;
  Action::Manager* queue = nullptr;
  Touch::Manager* touch = nullptr;
  FakeMerchant trackerMerchant, recorderMerchant;
  // The observer appends here and nothing empties it by itself, so a test clears it just before
  // the action whose steps it counts.
  std::vector<std::string> ran;  // the kinds of the steps begun, in order

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "", false);
    items = GameData::Item::Manager::Instance();
    ASSERT_NE(items, nullptr);
    touch = Touch::Manager::Instance();
    queue = Action::Manager::Instance();
    // Drops what the new game queued. The observer is set only after this, so the opening steps
    // never show up in `ran`.
    queue->InitInfo();
    queue->SetObserver([this](const Action::iData& s) { ran.push_back(s.KindName()); });
    // Only the echo is turned off; the lines are still kept, and the tests read them back through
    // Log::Lines(). The echo is a process-wide setting, which is why TearDown turns it on again.
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // A function that returns a value cannot use the ASSERT macros, so the check only names the bad
  // key in the output. Callers must pass a key that is in the item table.
  GameData::Item::Data& Item(const char* key) {
    GameData::Item::Data* item = items->Find(key);
    EXPECT_NE(item, nullptr) << key;
    return *item;
  }
  GameData::Item::Installation& Tracker() { return *items->Install("tracker"); }
  GameData::Item::Installation& Recorder() { return *items->Install("recorder"); }
  // The merchants stand-ins, listed as a new game lists them.
  void WithMerchants() {
    Tracker().merchant = &trackerMerchant;
    Recorder().merchant = &recorderMerchant;
    touch->m_event.m_merchant.clear();
    items->InitInfo();
  }
  // Counts by address instead of answering yes or no, so a merchant listed twice gives 2 and fails
  // the tests that expect 1.
  int Listed(Touch::Role::Merchant& m) {
    auto& list = touch->m_event.m_merchant;
    return int(std::count(list.begin(), list.end(), &m));
  }
  // The item restored from `code` as a load restores it.
  void Load(const char* key, int code) {
    // The code is written first because LoadSave rebuilds the item from it. This touches the item
    // alone: the merchant list is not emptied, as it is in a whole load.
    Item(key).SetState(code);
    Item(key).LoadSave();
  }
  // Plays the queue out without running a frame. A step that waits is ended by passing its own
  // kind name to Next, and Update then moves the queue on. The limit of 40 rounds makes a queue
  // that keeps refilling end in a failed expectation, not in a hang.
  void Drain() {
    for (int i = 0; i < 40 && (queue->isWait() || queue->QueuedCount()); ++i) {
      if (queue->Current() && queue->Current()->isWait) queue->Next(queue->Current()->KindName());
      queue->Update();
    }
  }
  int Count(const char* kind) { return int(std::count(ran.begin(), ran.end(), kind)); }
  int Affection() { return Player::Manager::Instance()->Affection(); }
  template <class T>
  T* Obj(const char* name) {
    // Looks through every place, as the caller gives only the object's name. An object with the
    // right name but another type is passed over and the search goes on; null means none fitted,
    // so callers check before use.
    for (auto& [place, objects] : touch->m_dic)
      if (auto it = objects.find(name); it != objects.end())
        if (auto* t = dynamic_cast<T*>(it->second.get())) return t;
    return nullptr;
  }
};

// ---- codes and operations -----------------------------------------------------------------------

TEST_F(ItemsTest, EachOperationMovesItsKindsCodeAndIcon) {
  using Op = std::function<void(GameData::Item::Data&)>;
  // Turns a member function of Installation into an Op. The cast is to a reference, so a row that
  // pairs it with an item that is no device throws std::bad_cast and fails the test, where a null
  // pointer would crash it.
  auto inst = [](void (GameData::Item::Installation::*f)()) {
    return Op([f](GameData::Item::Data& d) { (dynamic_cast<GameData::Item::Installation&>(d).*f)(); });
  };
  const Op buy = [](GameData::Item::Data& d) { d.Buy(); };
  const Op dump = [](GameData::Item::Data& d) { d.Dump(); };
  const Op good = [](GameData::Item::Data& d) { dynamic_cast<GameData::Item::GoodPotion&>(d).Use(); };
  const Op bad = [](GameData::Item::Data& d) { dynamic_cast<GameData::Item::BadPotion&>(d).Use(); };
  const Op curse = [](GameData::Item::Data& d) {
    dynamic_cast<GameData::Item::VoodooDoll&>(d).AffectPartener();
  };
  const Op next = inst(&GameData::Item::Installation::NextState);
  struct Case {
    const char* what;
    const char* key;
    int from;
    Op op;
    int code;
    bool held;
    Look icon;
  };
  // Each row gives the code loaded, the operation, then the code, IsGet() and icon expected. The
  // bad potion's code holds two facts: 10 is added while a bottle is held, and the units count the
  // drinks. So buying takes 1 to 11, and drinking at 10 leaves 1. Coffee counts cups and counts as
  // held only at 3, with its icon off throughout.
  const std::vector<Case> cases = {
      {"tracker bought", "tracker", 0, buy, 1, true, Look::On},
      {"tracker planted", "tracker", 1, inst(&GameData::Item::Installation::Install), 2, false, Look::Installed},
      {"tracker recorded", "tracker", 2, inst(&GameData::Item::Installation::Recode), 3, false, Look::Installed},
      {"tracker used", "tracker", 3, inst(&GameData::Item::Installation::Used), 4, false, Look::Off},
      {"tracker dumped", "tracker", 3, dump, 0, false, Look::Off},
      {"recorder next from 0", "recorder", 0, next, 1, true, Look::On},
      {"recorder next from 1", "recorder", 1, next, 2, false, Look::Installed},
      {"recorder next from 2", "recorder", 2, next, 3, false, Look::Installed},
      {"recorder next from 3", "recorder", 3, next, 4, false, Look::Off},
      {"recorder next from 4 stays", "recorder", 4, next, 4, false, Look::Off},
      {"good potion bought", "goodpotion", 0, buy, 1, true, Look::On},
      {"good potion drunk", "goodpotion", 1, good, 0, false, Look::Off},
      {"bad potion bought", "badpotion", 0, buy, 10, true, Look::On},
      {"bad potion bought again", "badpotion", 1, buy, 11, true, Look::On},
      {"bad potion, first drink", "badpotion", 10, bad, 1, false, Look::Off},
      {"bad potion dumped forgets the drinks", "badpotion", 12, dump, 0, false, Look::Off},
      {"doll bought", "voodoodoll", 0, buy, 1, true, Look::On},
      {"doll curses", "voodoodoll", 1, curse, 2, true, Look::On},
      {"doll burned", "voodoodoll", 2, dump, 0, false, Look::Off},
      {"first coffee", "coffee", 0, buy, 1, false, Look::Off},
      {"third coffee", "coffee", 2, buy, 3, true, Look::Off},
      {"fourth coffee stays at three", "coffee", 3, buy, 3, true, Look::Off},
      {"consultation has no state", "consulting", 0, buy, 0, false, Look::Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::Item::Data& item = Item(c.key);
    // Every row loads its own starting code, so no row depends on the one before it.
    Load(c.key, c.from);
    c.op(item);
    // Plays out the steps the operation queued, so they neither escape the checks below nor run
    // into the next row.
    Drain();
    EXPECT_EQ(item.state(), c.code);
    EXPECT_EQ(item.IsGet(), c.held);
    EXPECT_EQ(item.m_ui.look(), c.icon);
  }
}

// The rise is measured from the value read back after setting 50, so the test holds whatever
// Affection() makes of that number. The doll's half needs no Drain: its code and its hook answer
// at once.
TEST_F(ItemsTest, APotionRaisesAffectionWithItsThoughtAndTheDollsCurseIsReportedOnce) {
  Player::Manager::Instance()->m_heart.m_affection = 50;
  int before = Affection();
  Item("goodpotion").Buy();
  dynamic_cast<GameData::Item::GoodPotion&>(Item("goodpotion")).Use();
  Drain();
  EXPECT_EQ(Affection(), before + 15) << "the table's value";
  EXPECT_EQ(Count("Thinking"), 1);

  auto& doll = *items->Doll();
  doll.Buy();
  EXPECT_FALSE(doll.IsAffected()) << "held, not used on the partner";
  doll.AffectPartener();
  // Asking the hook uses the answer up. AffectPartener moves the doll from 1 to 2; the first call
  // returns true and puts the code back to 1, so the second returns false while the doll is still
  // held.
  EXPECT_TRUE(Touch::Hooks::Get().voodooAffected());
  EXPECT_FALSE(Touch::Hooks::Get().voodooAffected()) << "once";
  EXPECT_EQ(doll.state(), 1);
  EXPECT_TRUE(doll.IsGet());
}

TEST_F(ItemsTest, TheBadPotionEndsTheStoryOnTheSecondDrinkByChanceAndOnTheThirdForSure) {
  auto& potion = dynamic_cast<GameData::Item::BadPotion&>(Item("badpotion"));
  eng::Random& random = h.GetEngine().GetRandom();
  bool sawEnding = false, sawNone = false;
  // Tries seeds 1 to 39 and stops as soon as the second drink has both ended the story and not
  // ended it.
  for (uint64_t seed = 1; seed < 40 && !(sawEnding && sawNone); ++seed) {
    SCOPED_TRACE(seed);
    // Dump also forgets the drinks, so each seed starts again from code 0; without it the next
    // "first" drink would be a third one.
    potion.Dump();
    ran.clear();
    // First drink: affection only.
    potion.Buy();
    // Set back for every seed, otherwise the rises of earlier rounds would pile up and the
    // expected 30 would be measured from a different start each time.
    Player::Manager::Instance()->m_heart.m_affection = 50;
    int before = Affection();
    potion.Use();
    Drain();
    EXPECT_EQ(potion.state(), 1);
    EXPECT_EQ(Count("EndingScene"), 0);
    EXPECT_EQ(Count("Thinking"), 1);
    EXPECT_EQ(Affection(), before + 30);
    // Second: even chance, the draw read from a copy of the seeded source.
    potion.Buy();
    EXPECT_EQ(potion.state(), 11);
    random.Seed(seed);
    // The copy draws the number the potion is about to draw and leaves the real source where it
    // was. Range(0, 2) gives 0 or 1, and 0 ends the story. Nothing may draw between the seeding
    // and Use(), or the prediction no longer matches.
    eng::Random copy = random;
    const bool ends = copy.Range(0, 2) == 0;
    ran.clear();
    potion.Use();
    Drain();
    EXPECT_EQ(potion.state(), 2);
    EXPECT_EQ(potion.m_ui.look(), Look::Off);
    EXPECT_EQ(Count("EndingScene"), ends ? 1 : 0);
    EXPECT_EQ(Count("Thinking"), ends ? 0 : 1) << "no thought when it ends";
    (ends ? sawEnding : sawNone) = true;
    // Third: certain.
    potion.Buy();
    EXPECT_EQ(potion.state(), 12);
    ran.clear();
    potion.Use();
    Drain();
    EXPECT_EQ(Count("EndingScene"), 1);
    EXPECT_EQ(Count("Thinking"), 0);
    // The last drink takes off only the 10 for the bottle: 12 becomes 2, not 3. The count of
    // drinks stops at 2, which is why 3 and 13 are bad codes in the save test.
    EXPECT_EQ(potion.state(), 2);
    EXPECT_FALSE(potion.IsGet());
  }
  // Fails if the seeds ran out with only one outcome seen, so the branch for the other cannot go
  // untested unnoticed.
  EXPECT_TRUE(sawEnding && sawNone) << "both outcomes of the second drink";
}

TEST_F(ItemsTest, ThoughtsAndShowingFollowTheInstallationState) {
  auto& tracker = Tracker();
  const auto& row = *TextData::Manager::Instance().m_item->Find("tracker");
  struct Case {
    int code;
    bool show;
    std::string think;
  };
  Load("tracker", 0);
  // The thought at code 0 is kept as the expected text for codes 2 and 4 too. It cannot be
  // compared with the table's raw row, because the partner's name has been put into it.
  const std::string wait = tracker.ThinkAboutState();
  EXPECT_EQ(wait.find("ㅇㅇ"), std::string::npos) << "the partner's name is put in: " << wait;
  EXPECT_FALSE(wait.empty());
  // The device shows only while planted (2) or recorded (3). Code 1 has its own thought from the
  // buy text and code 3 from the recording text; the others share the waiting one.
  for (const Case& c : {Case{0, false, wait}, Case{1, false, row.m_buy.GetText()},
                        Case{2, true, wait}, Case{3, true, row.m_recorde.GetText()},
                        Case{4, false, wait}}) {
    SCOPED_TRACE(c.code);
    Load("tracker", c.code);
    EXPECT_EQ(tracker.IsShow(), c.show);
    EXPECT_EQ(tracker.ThinkAboutState(), c.think);
  }
  // The weekend records only what is planted.
  auto& recode = Place::Location::Hooks::Get().recode;
  Load("recorder", 1);
  recode("recorder");
  EXPECT_EQ(Recorder().state(), 1);
  Load("recorder", 2);
  recode("recorder");
  EXPECT_EQ(Recorder().state(), 3);
  recode("nothing");  // no item of that name: nothing
}

// ---- the objects at home ------------------------------------------------------------------------

TEST_F(ItemsTest, TheObjectsAtHomePlantShowAndPlayBackTheRealDevices) {
  auto* bagp = Obj<Touch::Thinking::Bag>("bag");
  auto* consentp = Obj<Touch::Thinking::Consent>("consent");
  auto* tbagp = Obj<Touch::Evidence::Installed>("tbag");
  auto* recp = Obj<Touch::Evidence::Installed>("recorder");
  // Checked together before the references below are made, since Obj returns null for a missing
  // name or a wrong type.
  ASSERT_TRUE(bagp && consentp && tbagp && recp);
  auto& bag = *bagp;
  auto& consent = *consentp;
  auto& tbag = *tbagp;
  auto& rec = *recp;
  struct Case {
    int code;
    bool planting, tbag, recorder;
  };
  // Both devices are given the same code, so one row covers all four objects. The bag and the
  // consent show only at 1, while there is something to plant. The two devices differ at 2: the
  // recorder is already seen, the tbag only from 3 on.
  for (const Case& c : {Case{0, false, false, false}, Case{1, true, false, false},
                        Case{2, false, false, true}, Case{3, false, true, true},
                        Case{4, false, false, false}}) {
    SCOPED_TRACE(c.code);
    Load("tracker", c.code);
    Load("recorder", c.code);
    // Create decides anew whether an object shows, so it has to come after both loads.
    for (Touch::Data* t : std::vector<Touch::Data*>{&bag, &consent, &tbag, &rec}) t->Create();
    EXPECT_EQ(bag.IsShown(), c.planting);
    EXPECT_EQ(consent.IsShown(), c.planting);
    EXPECT_EQ(tbag.IsShown(), c.tbag);
    EXPECT_EQ(rec.IsShown(), c.recorder);
  }
  // Planting the tracker from the bag: installed, the flight, the message, the thought.
  Load("tracker", 1);
  ran.clear();
  bag.Do();
  // The code and the icon change within Do() itself; the flight and the thought are queued steps
  // and are counted only after Drain.
  EXPECT_EQ(Tracker().state(), 2);
  EXPECT_EQ(Tracker().m_ui.look(), Look::Installed);
  Drain();
  EXPECT_EQ(Count("ItemInstall"), 1);
  EXPECT_EQ(Count("Thinking"), 1);
  // Pressing a recorded device plays it back in a fight; before, a thought.
  Load("recorder", 2);
  ran.clear();
  rec.Do();
  Drain();
  EXPECT_EQ(Recorder().state(), 2);
  EXPECT_EQ(Count("Thinking"), 1);
  EXPECT_EQ(Count("StartFight"), 0);
  // Pairs each object with its device by address: the tbag stands for the tracker, the other for
  // the recorder.
  for (auto* obj : {&tbag, &rec}) {
    auto& device = obj == &tbag ? Tracker() : Recorder();
    SCOPED_TRACE(device.m_name);
    Load(device.m_name.c_str(), 3);
    obj->Create();
    ran.clear();
    // Empties the queue so that the fight is the first step to begin and ran.front() can name it.
    queue->InitInfo();
    obj->Do();
    // A single Update begins the fight step without playing it. The device is already at 4 by
    // then, so a recording is used up when the fight starts, not when it ends.
    queue->Update();
    EXPECT_EQ(device.state(), 4);
    EXPECT_EQ(device.m_ui.look(), Look::Off);
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.front(), "StartFight");
    // Throws the begun fight away, so the second device meets a free queue.
    queue->InitInfo();
  }
}

// ---- the doll in a fight ------------------------------------------------------------------------

TEST_F(ItemsTest, AHeldDollOpensTheFightsVoodooPanelAndBurningUsesItUp) {
  constexpr const char* kView = "MainGame/ingame/views/views/fight";
  auto& view = GameUI::Manager::Instance()->m_fight;
  auto* fights = GameData::Fight::Manager::Instance();
  // Runs the game until the condition holds, for at most 60 rounds per second asked: 8 gives 480.
  // The condition is tested before each round and once more after the last, so reaching it on the
  // final frame still counts.
  auto tick = [&](const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      game_test::PassEvidenceBox(h);  // the item won opens its box
      queue->Update();
      h.Frames(1);
    }
    return done();
  };
  TimeFlow::Manager::Instance()->m_situation.m_eState = Time::evening;
  auto& doll = *items->Doll();
  doll.Buy();
  GameData::Evidence::Data* charger = GameData::Evidence::Manager::Instance()->Find("charger");
  ASSERT_NE(charger, nullptr);
  Action::Scene::FightStart(fights->Find("충전기"), charger, nullptr);
  // The burn button belongs to the question, so the tap must wait until the panel has reached that
  // state.
  ASSERT_TRUE(tick([&] { return std::string(view.m_voodoo.State()) == "question"; }, 8));
  ASSERT_TRUE(h.Tap(std::string(kView) + "/voodoo/question/burn"));
  // Waits for the view to close and for the queue to come free; the second fight below needs both.
  ASSERT_TRUE(tick([&] { return !view.IsOpen() && !queue->isWait(); }, 15));
  EXPECT_EQ(doll.state(), 0);
  EXPECT_EQ(doll.m_ui.look(), Look::Off);
  // Burning the doll wins the fight: the evidence it was about is now newly got.
  EXPECT_EQ(charger->m_state, GameData::Evidence::Data::state::newGet);
  // Without the doll the fight runs at once.
  ran.clear();
  // The same fight again, with the doll at code 0. `ran` was cleared first, so a FightSelect
  // counted here can only come from this fight, and the panel must have stayed closed.
  Action::Scene::FightStart(fights->Find("충전기"), charger, nullptr);
  ASSERT_TRUE(tick([&] { return Count("FightSelect") > 0; }, 20));
  EXPECT_EQ(std::string(view.m_voodoo.State()), "closed");
}

// ---- saves and new games ------------------------------------------------------------------------

TEST_F(ItemsTest, EveryCodeSurvivesASaveAndABadCodeLoadsAsNew) {
  WithMerchants();
  auto* saves = Save::Manager::Instance();
  auto& loading = MainPage::Manager::Instance()->m_loading;
  struct Case {
    const char* key;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {{"tracker", {0, 1, 2, 3, 4}},  {"recorder", {0, 1, 2, 3, 4}},
                                   {"goodpotion", {0, 1}},         {"badpotion", {0, 1, 2, 10, 11, 12}},
                                   {"voodoodoll", {0, 1, 2}},      {"coffee", {0, 1, 2, 3}},
                                   {"consulting", {0}}};
  for (const Case& c : cases) {
    for (int code : c.codes) {
      SCOPED_TRACE(std::string(c.key) + " " + std::to_string(code));
      Load(c.key, code);
      // The icon as a direct restore shows it, kept to compare with the one that comes back
      // through the save.
      const Look icon = Item(c.key).m_ui.look();
      ASSERT_TRUE(saves->Save(1));
      // Resets the items, so a code that is right after the load can only have come from the save.
      items->InitInfo();  // the game moves on
      // The order matters: Load brings the slot in, LoadData1 follows, and Load2 restores from the
      // record m_select points at.
      ASSERT_TRUE(saves->Load(1));
      saves->LoadData1();
      loading.Load2(*saves->m_select);
      EXPECT_EQ(Item(c.key).state(), code);
      EXPECT_EQ(Item(c.key).m_ui.look(), icon);
      // Install gives null for a key that is not a device, so the merchant check runs for the
      // tracker and the recorder only.
      if (auto* device = items->Install(c.key)) {
        // Listed exactly while the item is still to be bought.
        EXPECT_EQ(Listed(*device->merchant), code == 0 ? 1 : 0);
      }
    }
  }
  // A code outside the kind's set: the fresh state, one log line naming item and code.
  struct Bad {
    const char* key;
    int code;
  };
  // Codes just outside each kind's set: the tracker ends at 4, coffee at 3, the bad potion at two
  // drinks with or without a bottle.
  for (const Bad& b : {Bad{"tracker", 5}, Bad{"badpotion", 3}, Bad{"badpotion", 13},
                       Bad{"voodoodoll", -1}, Bad{"coffee", 4}, Bad{"goodpotion", 2},
                       Bad{"consulting", 1}}) {
    SCOPED_TRACE(std::string(b.key) + " " + std::to_string(b.code));
    Load(b.key, 0);
    ASSERT_TRUE(saves->Save(1));
    ASSERT_TRUE(saves->Load(1));
    // The save is made with a valid code and the bad one is put into the loaded record, so the
    // restore meets it as if the file had held it.
    for (auto& e : saves->m_select->m_item)
      if (e->m_name == b.key) e->state = b.code;
    eng::Log::Clear();
    saves->LoadData1();
    loading.Load2(*saves->m_select);
    EXPECT_EQ(Item(b.key).state(), 0);
    EXPECT_FALSE(Item(b.key).IsGet());
    EXPECT_EQ(Item(b.key).m_ui.look(), Look::Off);
    int lines = 0;
    for (const std::string& line : eng::Log::Lines())
      if (line.find(b.key) != std::string::npos && line.find(std::to_string(b.code)) != std::string::npos)
        ++lines;
    // Exactly one: a silent reset and a repeated message both fail.
    EXPECT_EQ(lines, 1);
  }
  // The tracker had its bad code in the first row, and each later row saved and loaded every item
  // again; its merchant must still be listed once.
  EXPECT_EQ(Listed(trackerMerchant), 1) << "the bad tracker code loads as not bought";
}

TEST_F(ItemsTest, ANewGameDumpsEveryItemAndListsEachMerchantOnce) {
  WithMerchants();
  touch->m_event.m_merchant.clear();  // as a load empties it before the items come back
  for (auto [key, code] : std::vector<std::pair<const char*, int>>{
           {"tracker", 3}, {"recorder", 1}, {"goodpotion", 1}, {"badpotion", 12},
           {"voodoodoll", 2}, {"coffee", 3}})
    Load(key, code);
  // Both devices were loaded past code 0, so neither may have put its merchant back on the emptied
  // list.
  EXPECT_EQ(Listed(trackerMerchant), 0);
  EXPECT_EQ(Listed(recorderMerchant), 0);
  game::StartNewGame(false, "", false);
  // Goes over every item and not just the six loaded above, so the consultation is checked as
  // well.
  for (auto& item : items->m_list) {
    SCOPED_TRACE(item->m_name);
    EXPECT_EQ(item->state(), 0);
    EXPECT_EQ(item->m_ui.look(), Look::Off);
  }
  EXPECT_EQ(Listed(trackerMerchant), 1);
  EXPECT_EQ(Listed(recorderMerchant), 1);
  // Dumped again without the list emptied (a load of code 0 after a new game): still once.
  Load("tracker", 0);
  EXPECT_EQ(Listed(trackerMerchant), 1);
  // The record's elements are the items' own, one per item.
  auto& saved = Save::Manager::Instance()->m_data.m_item;
  for (auto& item : items->m_list) {
    auto it = std::find_if(saved.begin(), saved.end(),
                           [&](const auto& e) { return e && e->m_name == item->m_name; });
    ASSERT_NE(it, saved.end()) << item->m_name;
    // Compares addresses, not contents: the save record shares each item's state object, so a
    // change to the item is in the record without copying. A copy with equal values would fail
    // here.
    EXPECT_EQ(it->get(), item->m_save.get());
  }
}

// The developer panel's buttons move the real devices one state on, and stop at "used".
TEST_F(ItemsTest, TheDeveloperPanelMovesEachDeviceOneStateOn) {
  const std::string menu = "MainGame/ingame/views/views/minigamemenu";
  // Set before the menu is wired. The switch is static and outlives this test's game, so it is
  // turned off again at the end.
  DevTools::Switch::SetTools(true);
  std::string error;
  ASSERT_TRUE(GameUI::WireMiniGameMenu(h.GetScene().Root(), &error)) << error;
  // OpenConfig only queues the step; Update begins it, and the frames let the view come up before
  // its button is tapped.
  Action::Scene::OpenConfig();
  queue->Update();
  h.Frames(2);
  ASSERT_TRUE(h.Tap("MainGame/ingame/views/views/config/panel/minigame"));
  h.Frames(1);
  ASSERT_TRUE(GameUI::MiniGame::Instance()->IsOpen());
  for (auto [button, device] : {std::pair{"tracker", &Tracker()}, std::pair{"recorder", &Recorder()}}) {
    SCOPED_TRACE(button);
    // The devices start at 0 after SetUp's new game. Five presses give 1, 2, 3, 4 and 4 again, as
    // NextState has nowhere to go from "used".
    for (int want : {1, 2, 3, 4, 4}) {
      ASSERT_TRUE(h.Tap(menu + "/panel/" + button));
      EXPECT_EQ(device->state(), want);
    }
  }
  DevTools::Switch::SetTools(false);
}

TEST_F(ItemsTest, TheDumpShowsEachItemsRawFields) {
  Load("tracker", 2);
  Load("badpotion", 11);
  Load("coffee", 3);
  const std::string json = h.GetScene().Published().at("items")();
  // Matched as plain text, so field order and spacing count. Code 11 is split into an "on" icon
  // and 1 drink, and coffee is complete at its maximum of 3. The tracker's merchant is still
  // listed at code 2 because Load leaves the list from SetUp's new game alone.
  for (const char* part :
       {"\"tracker\":{\"code\":2,\"price\":12000,\"icon\":\"installed\",\"state\":\"Install\"}",
        "\"badpotion\":{\"code\":11,\"price\":2500,\"icon\":\"on\",\"drinks\":1}",
        "\"coffee\":{\"code\":3,\"price\":1500,\"icon\":\"off\",\"complete\":true}",
        "\"merchants\":[\"t_mer\",\"r_mer\"]"})
    EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
}

// Does without the fixture: it builds its own item managers from a table, so the game is never
// wired or started.
TEST(ItemTable, UnknownRowsAreSkippedAndAMissingKindStopsTheBoot) {
  eng::Harness h{game_test::GameScene()};
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  auto& content = game_test::Content();
  // The item table comes from the content, so all the parts have to be loaded before LoadXML reads
  // it.
  ASSERT_TRUE(content.LoadFirst() && content.LoadXml1() && content.LoadXml2() && content.LoadXml3());
  GameData::Item::Manager full;
  ASSERT_TRUE(full.LoadXML());
  EXPECT_EQ(full.m_list.size(), 7u);
  EXPECT_EQ(full.Find("tracker")->m_price, 12000);
  EXPECT_EQ(full.Find("badpotion")->m_value, 30);
  EXPECT_EQ(dynamic_cast<GameData::Item::Coffee*>(full.Find("coffee"))->m_max, 3);

  // One known kind and one unknown, with the other six kinds left out.
  const std::string xml = R"(<root>
      <item name="tracker"><price>10</price></item>
      <item name="umbrella"><price>1</price></item>
    </root>)";
  // The loader ignores the name it is asked for and hands back this text, so the table is parsed
  // from the string above.
  TextData::Item table("item", [xml](std::string_view) { return std::optional<std::string>(xml); });
  ASSERT_TRUE(table.Ok());
  GameData::Item::Manager partial;
  std::string error;
  // The two faults are treated differently. The unknown umbrella is logged and skipped, and the
  // tracker is still built, hence one item in the list; a kind with no row makes Build return
  // false with an error naming it.
  EXPECT_FALSE(partial.Build(table, &error));
  EXPECT_NE(error.find("recorder"), std::string::npos) << error;
  EXPECT_EQ(partial.m_list.size(), 1u);
  bool logged = false;
  for (const std::string& line : eng::Log::Lines())
    logged = logged || line.find("Error Create Item null") != std::string::npos;
  EXPECT_TRUE(logged);
  eng::Log::SetEcho(true);
}

}  // namespace
