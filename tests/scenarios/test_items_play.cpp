// The items, the people and the popups of play, played as a player plays them, headless, from a
// new game on the real places: a person or an object is pressed only on a frame where it is in
// view, shown, untouched, with the queue idle; messages are read, the weekend is spent as the
// scenario chooses, fights are answered while their words show. Each flow checks the dump and
// the step kinds it ran, and ends with the queue empty and idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr const char* kPlaces = "MainGame/ingame/places/";
constexpr const char* kViews = "MainGame/ingame/views/views/";
constexpr const char* kIcons = "MainGame/ingame/views/overlay/topbar/items/";
constexpr const char* kFight = "MainGame/ingame/views/views/fight/contents/select/";

using Kinds = std::vector<std::string>;

struct ItemsPlay : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  Action::Manager* queue = nullptr;
  TimeFlow::Manager* flow = nullptr;
  Player::Manager* player = nullptr;
  GameData::Item::Manager* items = nullptr;
  GameUI::Fight::Main* view = nullptr;
  Kinds kinds;                       // every step kind begun, in order
  std::vector<std::string> fights;   // every fight started, by its situation
  std::string ending;                // the last ending queued
  std::string thought;               // the last thought begun
  int alone = 1;                     // the weekend choice: 0 at home, 1 outside
  bool fromTitle = false;            // begun from the title's new game (for saves)
  size_t pressed = 0;                // the kinds begun before the last press

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    if (fromTitle) {
      ASSERT_TRUE(game_test::BootToTitle(h));
      ASSERT_TRUE(h.Tap("MainGame/mainpage/title/buttons/fastnew"));
      ASSERT_TRUE(game_test::Until(h, 60, [] { return game_test::Page() == "ingame"; }));
    } else {
      std::string error;
      ASSERT_TRUE(game::WireGame(&error)) << error;
      game::StartNewGame(true, "");
    }
    Refresh();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  void TearDown() override { eng::Log::SetEcho(true); }
  // The managers of the running game (again after a load).
  void Refresh() {
    queue = Action::Manager::Instance();
    flow = TimeFlow::Manager::Instance();
    player = Player::Manager::Instance();
    items = GameData::Item::Manager::Instance();
    view = &GameUI::Manager::Instance()->m_fight;
    queue->SetObserver([this](const Action::iData& s) {
      kinds.push_back(s.KindName());
      if (auto* f = dynamic_cast<const Action::Helper::StartFight*>(&s))
        fights.push_back(f->manager ? f->manager->m_situation : "(none)");
      if (auto* e = dynamic_cast<const Action::Helper::EndingScene*>(&s)) ending = e->name;
      if (auto* t = dynamic_cast<const Action::Helper::Thinking*>(&s)) thought = t->m_thinking;
    });
  }

  // ---- what the world shows ---------------------------------------------------------------------
  int Day() const { return flow->m_situation.m_current_Day; }
  TimeFlow::Situation& Clock() const { return flow->m_situation; }
  int Money() const { return player->m_money.GetInt(); }
  GameData::Item::Data& Item(const char* key) { return *items->Find(key); }
  GameData::Evidence::Data& Evidence(const char* key) {
    return *GameData::Evidence::Manager::Instance()->Find(key);
  }
  template <class T = Touch::Data>
  T* Obj(const char* place, const char* name) {
    return Touch::Manager::Instance()->GetAs<T>(place, name);
  }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  nlohmann::json Dump(const std::string& key) {
    return nlohmann::json::parse(h.GetScene().Published().at(key)());
  }
  nlohmann::json ItemDump(const char* key) { return Dump("items")[key]; }
  bool Idle() const { return queue->Current() == nullptr && !queue->isWait() && !queue->QueuedCount(); }
  bool Waits(const char* kind) const {
    return queue->Current() && queue->Current()->isWait && queue->CheckCurrent(kind);
  }
  bool InView(eng::Node* n) const {
    return n && n->ActiveInHierarchy() && n->Position().x > -7 && n->Position().x < 7;
  }
  // A press a player could make on this frame: the touchable in view, shown, untouched and
  // touchable, the queue idle.
  bool Pressable(const char* place, const char* name) {
    Touch::Data* o = Obj(place, name);
    if (!o || !InView(Node(std::string(kPlaces) + place + "/" + name))) return false;
    return o->IsShown() && !o->m_isTouched && Idle() && o->IsTouch();
  }

  // ---- a player's frame -------------------------------------------------------------------------
  void Frame() {
    const Action::iData* c = queue->Current();
    std::string kind = c ? c->KindName() : "";
    if (kind == "InfoMessage" && c->isWait) h.Tap(std::string(kViews) + "infomessage");
    game_test::PassEvidenceBox(h);
    if (kind == "SelectWeek" && c->isWait)
      h.Tap(std::string(kViews) + "selectdate/panel/alone/" + std::to_string(alone));
    if (kind == "FightSelect" && c->isWait && view->m_action) AnswerFight();
    h.Frames(1);
  }
  // Taps the first answer's word while it shows.
  void AnswerFight() {
    std::string button;
    if (view->m_bubble == 0) button = "0/button";
    if (view->m_bubble == 1) button = "1/buttonright";
    if (button.empty()) return;
    eng::Node* n = Node(kFight + button);
    if (!n || !n->ActiveInHierarchy()) return;
    h.PressAt(n->Position());
    h.Frames(1);
    h.ReleaseAt(n->Position());
  }
  bool Run(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(seconds / h.Dt()); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Plays on until the touchable can be pressed, then presses it.
  bool Press(const char* place, const char* name, float seconds = 900) {
    if (!Run(seconds, [&] { return Pressable(place, name); })) return false;
    pressed = kinds.size();
    return h.Tap(std::string(kPlaces) + place + "/" + name);
  }
  // Plays on until everything started has ended: the queue empty and idle, no fight open.
  bool Settle(float seconds = 120) {
    return Run(seconds, [&] { return Idle() && !view->IsOpen(); });
  }
  // The kinds begun since `from`.
  Kinds Since(size_t from) const { return Kinds(kinds.begin() + long(from), kinds.end()); }
  // A fight's steps: begun by its start, closed by its end and the closing thought (an item
  // won opens its box between the two).
  static bool AFight(const Kinds& k) {
    size_t end = k.size() > 3 && k[k.size() - 2] == "EvidenceInfoBox" ? 3 : 2;
    return k.size() > 3 && k.front() == "StartFight" && k[k.size() - end] == "EndFight" &&
           k.back() == "Thinking" && std::count(k.begin(), k.end(), "StartFight") == 1;
  }
  int Count(const std::string& k) const { return int(std::count(kinds.begin(), kinds.end(), k)); }
  // Presses the "yes" of the item bubble once it waits.
  bool Yes() {
    if (!Run(5, [&] { return Waits("BubbleItem"); })) return false;
    return h.Tap("@s_ui_item_yes");
  }
  void ExpectCleanLog() {
    for (const std::string& line : eng::Log::Lines())
      for (const char* bad : {"rror", "exception", "skipped", "unknown", "no text for"})
        EXPECT_EQ(line.find(bad), std::string::npos) << line;
  }
};

// ---- 1. the tracker, from its purchase to its fight ---------------------------------------------

TEST_F(ItemsPlay, TheTrackerFromItsPurchaseToItsFight) {
  alone = 0;  // the weekend at home records it
  auto* tracker = items->Install("tracker");
  // The recorder owned already, the end of work can open only the tracker's merchant.
  items->Install("recorder")->Buy();
  player->m_money.m_value = 50000;

  ASSERT_TRUE(Run(900, [&] { return Count("WorkingEnd") > 0; })) << queue->StateJson();
  nlohmann::json mer = Dump("npc")["t_mer"];
  EXPECT_EQ(mer["shown"], true) << mer;
  EXPECT_EQ(mer["sign"]["shown"], true) << mer;
  EXPECT_EQ(Dump("npc")["r_mer"]["shown"], false);
  ASSERT_TRUE(Press("inwork", "t_mer")) << queue->StateJson();
  ASSERT_TRUE(Yes()) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(pressed), (Kinds{"BubbleItem", "BubbleTalk", "Thinking"}));
  EXPECT_EQ(Money(), 50000 - tracker->m_price);
  nlohmann::json t = ItemDump("tracker");
  EXPECT_EQ(t["code"], 1) << t;
  EXPECT_EQ(t["icon"], "on") << t;
  EXPECT_EQ(Dump("npc")["t_mer"]["sign"]["shown"], false);

  // Home in a later period (the evening's rooms were laid out before the purchase): the bag
  // plants it, the icon flies to it.
  const int bought = Day();
  ASSERT_TRUE(Press("eveningliving", "bag", 1800)) << queue->StateJson();
  EXPECT_GT(Day(), bought);
  ASSERT_TRUE(Run(10, [&] { return Waits("ItemInstall"); })) << queue->StateJson();
  EXPECT_EQ(Dump("popups")["install"]["shown"], true);
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(pressed), (Kinds{"ItemInstall", "InfoMessage", "Thinking"}));
  t = ItemDump("tracker");
  EXPECT_EQ(t["code"], 2) << t;
  EXPECT_EQ(t["icon"], "installed") << t;
  EXPECT_EQ(Dump("popups")["install"]["shown"], false);

  // The flight ends on the bedside object, shown; the bedroom's next re-creation hides it again
  // while the tracker only waits. A weekend at home records it at sunrise, and the object shows
  // only from the bedroom's re-creation after that.
  auto* tbag = Obj("bed", "tbag");
  EXPECT_TRUE(tbag->IsShown()) << "the flight ends on the planted object";
  eng::Node* bedroom = Node(std::string(kPlaces) + "bed");
  const int planted = Day();
  bool relaid = false;  // the bedroom laid out again while planted, the object hidden
  ASSERT_TRUE(Run(3600, [&] {
    relaid |= Day() > planted && bedroom->ActiveInHierarchy() && tracker->state() == 2 &&
              !tbag->IsShown();
    return tracker->state() == 3;
  })) << queue->StateJson();
  EXPECT_TRUE(relaid);
  EXPECT_FALSE(tbag->IsShown()) << "not before the re-creation after the sunrise";
  EXPECT_TRUE(Clock().m_isWeekend);
  EXPECT_TRUE(player->m_situation.IsAloneIn()) << "a weekend at home";
  ASSERT_TRUE(Press("bed", "tbag", 1800)) << queue->StateJson();
  EXPECT_EQ(tracker->state(), 4);
  ASSERT_TRUE(Run(300, [&] { return Count("EndFight") > 0; })) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_TRUE(AFight(Since(pressed)));
  EXPECT_EQ(fights, std::vector<std::string>{"가방속추적기"});
  EXPECT_EQ(ItemDump("tracker")["code"], 4);
  EXPECT_TRUE(Idle());
  ExpectCleanLog();
}

// ---- 2. the recorder and the street's night -----------------------------------------------------

TEST_F(ItemsPlay, TheRecorderPlantedAndRecordedByTheStreetsNight) {
  alone = 1;
  auto* recorder = items->Install("recorder");
  items->Install("tracker")->Buy();
  player->m_money.m_value = 50000;

  ASSERT_TRUE(Run(900, [&] { return Count("WorkingEnd") > 0; })) << queue->StateJson();
  ASSERT_TRUE(Press("inwork", "r_mer")) << queue->StateJson();
  ASSERT_TRUE(Yes()) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(recorder->state(), 1);
  EXPECT_EQ(Money(), 50000 - recorder->m_price);

  ASSERT_TRUE(Press("eveningliving", "consent")) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(pressed), (Kinds{"ItemInstall", "InfoMessage", "Thinking"}));
  EXPECT_EQ(recorder->state(), 2);
  EXPECT_EQ(ItemDump("recorder")["icon"], "installed");

  // That night it shows at the bedside; a press only thinks of the wait.
  auto* bedside = Obj("bed", "recorder");
  ASSERT_TRUE(Press("bed", "recorder")) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(pressed), Kinds{"Thinking"});
  EXPECT_EQ(thought, recorder->ThinkAboutState());
  EXPECT_NE(thought, "");
  EXPECT_EQ(recorder->state(), 2);
  EXPECT_TRUE(fights.empty());

  // A weekend out alone: the street's night records.
  ASSERT_TRUE(Run(3600, [&] { return recorder->state() == 3; })) << queue->StateJson();
  EXPECT_TRUE(Clock().m_isWeekend);
  EXPECT_TRUE(Clock().IsEvening());
  EXPECT_TRUE(player->m_situation.IsAloneOut());
  ASSERT_TRUE(Run(1800, [&] { return Pressable("bed", "recorder"); })) << queue->StateJson();
  EXPECT_TRUE(bedside->IsShown());
  pressed = kinds.size();
  ASSERT_TRUE(h.Tap(std::string(kPlaces) + "bed/recorder"));
  ASSERT_TRUE(Run(300, [&] { return Count("EndFight") > 0; })) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_TRUE(AFight(Since(pressed)));
  EXPECT_EQ(fights, std::vector<std::string>{"녹음기"});
  EXPECT_EQ(recorder->state(), 4);
  ExpectCleanLog();
}

// ---- 3. the café, to the photo ------------------------------------------------------------------

TEST_F(ItemsPlay, ThreeCoffeesTheFootageAndThePhotoOnTheStreet) {
  alone = 1;
  auto* coffee = &Item("coffee");
  const int price = coffee->m_price;
  auto* cafe = Obj<Touch::NPC::CafeOwner>("inwork", "cafeowner");
  // One evening one short of the price, then three coffees on three evenings, the first with
  // just the price.
  const int purse[] = {price - 1, price, 10000, 10000};
  std::vector<int> days;  // the day of each evening she was pressed
  int periods = 0, bought = 0;
  while (bought < 3) {
    SCOPED_TRACE(periods);
    ASSERT_LT(periods, 4);
    const bool short_ = periods == 0;
    const int money = purse[periods];
    ASSERT_TRUE(Run(3600, [&] { return Pressable("inwork", "cafeowner") && Clock().IsEvening(); }))
        << queue->StateJson();
    player->m_money.m_value = money;
    days.push_back(Day());
    EXPECT_TRUE(cafe->SignShown());
    EXPECT_FALSE(cafe->CctvShown());
    size_t from = kinds.size();
    ASSERT_TRUE(h.Tap(std::string(kPlaces) + "inwork/cafeowner"));
    ASSERT_TRUE(Yes()) << queue->StateJson();
    ASSERT_TRUE(Settle()) << queue->StateJson();
    if (short_) {
      EXPECT_EQ(Money(), money) << "nothing paid";
      EXPECT_EQ(Since(from), (Kinds{"BubbleItem", "Thinking"})) << "the no-money thought";
    } else {
      EXPECT_EQ(Money(), money - price);
      ++bought;
      EXPECT_EQ(Since(from), (Kinds{"BubbleItem", "BubbleTalk", "Thinking"}));
    }
    EXPECT_EQ(coffee->state(), bought);
    ++periods;
  }
  EXPECT_EQ(ItemDump("coffee")["complete"], true);

  for (size_t i = 1; i < days.size(); ++i) EXPECT_GT(days[i], days[i - 1]) << "one a period";

  // The next period offers the footage in her second bubble.
  ASSERT_TRUE(Run(3600, [&] { return Pressable("inwork", "cafeowner"); })) << queue->StateJson();
  EXPECT_GT(Day(), days.back());
  EXPECT_TRUE(cafe->CctvShown());
  EXPECT_EQ(Dump("npc")["cafeowner"]["cctv"]["shown"], true);
  size_t from = kinds.size();
  ASSERT_TRUE(h.Tap(std::string(kPlaces) + "inwork/cafeowner"));
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_TRUE(Evidence("cctv").IsGet());
  EXPECT_EQ(Since(from), (Kinds{"BubbleTalk", "EvidenceInfoBox", "Thinking"}))
      << "her line, the footage's box, then its thought";
  EXPECT_EQ(Dump("npc")["cafeowner"]["cctv"]["shown"], false);

  // The next weekend out alone: the café scene at the morning door, photographed.
  ASSERT_TRUE(Press("street", "b_cafe", 7200)) << queue->StateJson();
  EXPECT_TRUE(Clock().m_isWeekend);
  EXPECT_TRUE(Clock().IsMoring());
  ASSERT_TRUE(Run(5, [&] { return Waits("CutInPopup"); })) << queue->StateJson();
  EXPECT_EQ(Dump("popups")["cutin"]["photo"], true);
  ASSERT_TRUE(h.Tap(std::string(kViews) + "cutin/photo"));
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(pressed), (Kinds{"CutInPopup", "EvidenceInfoBox", "Thinking"}));
  EXPECT_TRUE(Evidence("dirpic2").IsGet());
  EXPECT_EQ(Dump("popups")["cutin"]["shown"], false);
  ExpectCleanLog();
}

// ---- 4. a bad-potion ending ---------------------------------------------------------------------

TEST_F(ItemsPlay, TheBadPotionBoughtFromTheFortuneTellerEndsTheStory) {
  auto& potion = dynamic_cast<GameData::Item::BadPotion&>(Item("badpotion"));
  const std::string shop = std::string(kViews) + "fortuneteller/";
  auto buy = [&] {
    ASSERT_TRUE(Press("inwork", "fortuneteller", 3600)) << queue->StateJson();
    EXPECT_TRUE(Clock().IsMoring());
    EXPECT_FALSE(Clock().m_isWeekend);
    player->m_money.m_value = 50000;
    ASSERT_TRUE(Run(5, [&] { return Waits("FortuneTellerPopup"); })) << queue->StateJson();
    ASSERT_TRUE(h.Tap(shop + "badpotion"));
    h.Frames(1);
    ASSERT_TRUE(h.Tap(shop + "buy"));
    EXPECT_EQ(Money(), 50000 - potion.m_price);
    ASSERT_TRUE(Settle()) << queue->StateJson();
    EXPECT_EQ(Dump("popups")["fortune"]["shown"], false);
  };
  // The first: bought, the line about the icon, drunk from the top bar.
  buy();
  EXPECT_EQ(Since(pressed), (Kinds{"FortuneTellerPopup", "BubbleTalk"}));
  EXPECT_EQ(potion.state(), 10);
  EXPECT_EQ(ItemDump("badpotion")["icon"], "on");
  ASSERT_TRUE(Run(60, [&] { return Idle(); }));
  ASSERT_TRUE(h.Tap(std::string(kIcons) + "badpotion"));
  EXPECT_EQ(potion.state(), 1);
  EXPECT_EQ(ItemDump("badpotion")["icon"], "off");
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_TRUE(ending.empty());

  // The next weekday morning: bought again, drunk with a draw that hits.
  const int day = Day();
  ASSERT_TRUE(Run(3600, [&] { return Day() > day; }));
  buy();
  EXPECT_EQ(potion.state(), 11);
  eng::Random& random = h.GetEngine().GetRandom();
  for (uint64_t seed = 1;; ++seed) {
    random.Seed(seed);
    eng::Random copy = random;
    if (copy.Range(0, 2) == 0) break;
  }
  eng::Random copy = random;
  ASSERT_EQ(copy.Range(0, 2), 0);
  ASSERT_TRUE(h.Tap(std::string(kIcons) + "badpotion"));
  EXPECT_EQ(potion.state(), 2);
  ASSERT_TRUE(Run(30, [&] { return !ending.empty(); })) << queue->StateJson();
  EXPECT_EQ(ending, "사랑의묘약은독약");
  EXPECT_EQ(Since(pressed), (Kinds{"FortuneTellerPopup", "BubbleTalk", "EndingScene"}))
      << "no thought when the potion ends the story";
  EXPECT_EQ(Count("EndingScene"), 1);
  EXPECT_EQ(ItemDump("badpotion")["drinks"], 2);
}

// ---- 5. the senior's salary and the voodoo doll --------------------------------------------------

TEST_F(ItemsPlay, TheSeniorPaysOnceWhileTheWorkWaits) {
  auto& mover = flow->m_scenMover;
  ASSERT_TRUE(Run(900, [&] { return Pressable("inwork", "manager"); })) << queue->StateJson();
  EXPECT_TRUE(player->m_situation.IsWorking());
  const int before = Money();
  pressed = kinds.size();
  ASSERT_TRUE(h.Tap(std::string(kPlaces) + "inwork/manager"));
  ASSERT_TRUE(Run(5, [&] { return Waits("MiniGameSalary"); })) << queue->StateJson();
  const float wait = mover.m_wait_time;
  ASSERT_TRUE(Run(20, [&] {
    EXPECT_EQ(mover.m_wait_time, wait) << "the work timer waits for the envelopes";
    return !Waits("MiniGameSalary");
  })) << queue->StateJson();
  nlohmann::json s = Dump("minigame")["salary"];
  EXPECT_EQ(s["shown"], false) << s;
  const int pay = s["pay"];
  EXPECT_GT(pay, 0) << s;
  EXPECT_EQ(Money(), before + pay);
  EXPECT_FALSE(Obj("inwork", "manager")->IsShown());
  // The work goes on to its end, and nothing is paid again.
  ASSERT_TRUE(Run(900, [&] { return Count("WorkingEnd") > 0 && Idle(); })) << queue->StateJson();
  EXPECT_EQ(Money(), before + pay);
  EXPECT_EQ(Since(pressed), (Kinds{"MiniGameSalary", "Working", "DontMoveSec", "WorkingEnd"}))
      << "the work went on only once the envelopes closed";
  ExpectCleanLog();
}

TEST_F(ItemsPlay, TheDollClosedCursesAndTheNextFigureShownSpeaksOnce) {
  auto* doll = items->Doll();
  doll->Buy();
  ASSERT_EQ(ItemDump("voodoodoll")["icon"], "on");
  // On the way home, out alone, the doll opens from the top bar.
  ASSERT_TRUE(Run(900, [&] {
    return Idle() && player->m_situation.IsAloneOut() && Clock().IsEvening();
  })) << queue->StateJson();
  size_t from = kinds.size();
  ASSERT_TRUE(h.Tap(std::string(kIcons) + "voodoodoll"));
  ASSERT_TRUE(Run(5, [&] { return Waits("MiniGameVoodooDoll"); })) << queue->StateJson();
  EXPECT_EQ(Dump("minigame")["voodoo"]["shown"], true);
  ASSERT_TRUE(h.Tap("MainGame/minigames/voodoo/close"));
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(from), Kinds{"MiniGameVoodooDoll"});
  EXPECT_EQ(doll->state(), 2);

  // The first figure shown after the curse speaks the line; none after it.
  auto speaking = [&] {
    std::vector<std::string> places;
    const nlohmann::json dummies = Dump("dummies");
    for (auto& [place, d] : dummies.items())
      if (d["voodoo"]["shown"] == true) places.push_back(place);
    return places;
  };
  EXPECT_TRUE(speaking().empty()) << "no figure shown yet since the curse";
  ASSERT_TRUE(Run(900, [&] { return doll->state() == 1; })) << queue->StateJson();
  const std::vector<std::string> first = speaking();
  ASSERT_EQ(first.size(), 1u) << Dump("dummies");
  nlohmann::json v = Dump("dummies")[first[0]];
  EXPECT_EQ(v["shown"], true) << v;
  EXPECT_NE(v["voodoo"]["text"], "") << v;
  const int day = Day();
  std::vector<std::string> later;
  ASSERT_TRUE(Run(3600, [&] {
    for (const std::string& place : speaking())
      if (place != first[0]) later.push_back(place);
    return Day() > day + 1 && Idle();
  }));
  EXPECT_TRUE(later.empty()) << later[0];
  EXPECT_EQ(doll->state(), 1);
}

// With every recollection obtained the doll's icon asks for revenge: "no" plays the doll, whose
// close frees the queue; asked again, "yes" ends the story.
TEST_F(ItemsPlay, TheRevengeQuestionFromTheTopBarPlaysTheDollOrEndsTheStory) {
  struct Recollected {  // every recollection obtained, for this test only
    std::function<bool()>& hook = BaseData::Hooks::Get().allRecollected;
    std::function<bool()> kept = hook;
    Recollected() { hook = [] { return true; }; }
    ~Recollected() { hook = kept; }
  } recollected;
  items->Doll()->Buy();
  const std::string revenge = std::string(kViews) + "revenge/";
  ASSERT_TRUE(Run(900, [&] {
    return Idle() && player->m_situation.IsAloneOut() && Clock().IsEvening();
  })) << queue->StateJson();
  size_t from = kinds.size();
  ASSERT_TRUE(h.Tap(std::string(kIcons) + "voodoodoll"));
  ASSERT_TRUE(Run(5, [&] { return Waits("Revenge"); })) << queue->StateJson();
  EXPECT_EQ(Dump("popups")["revenge"]["shown"], true);
  ASSERT_TRUE(h.Tap(revenge + "no"));
  ASSERT_TRUE(Run(5, [&] { return Waits("MiniGameVoodooDoll"); })) << queue->StateJson();
  ASSERT_TRUE(h.Tap("MainGame/minigames/voodoo/close"));
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Since(from), (Kinds{"Revenge", "MiniGameVoodooDoll"}));
  EXPECT_EQ(Dump("popups")["revenge"]["shown"], false);

  from = kinds.size();
  ASSERT_TRUE(h.Tap(std::string(kIcons) + "voodoodoll"));
  ASSERT_TRUE(Run(5, [&] { return Waits("Revenge"); })) << queue->StateJson();
  ASSERT_TRUE(h.Tap(revenge + "yes"));
  ASSERT_TRUE(Run(10, [&] { return !ending.empty(); })) << queue->StateJson();
  EXPECT_EQ(ending, "살인");
  EXPECT_EQ(Since(from), (Kinds{"Revenge", "EndingScene"}));
}

// ---- 6. a save round trip -----------------------------------------------------------------------

struct ItemsSave : ItemsPlay {
  ItemsSave() { fromTitle = true; }
  bool SaveThenLoad() {
    Save::Manager& saves = *Save::Manager::Instance();
    if (!saves.Save(1)) return false;
    MainPage::Manager::Instance()->MainPageFromInGame();
    if (!game_test::Until(h, 10, [] { return game_test::Page() == "title"; })) return false;
    saves.LoadFromIO();
    if (!saves.Load(1)) return false;
    MainPage::Manager::Instance()->Load();
    if (!game_test::Until(h, 30, [] { return game_test::Page() == "ingame"; })) return false;
    Refresh();
    return true;
  }
};

// Every code of every kind, a column of the table at a time, through the title's loading page.
TEST_F(ItemsSave, EveryItemCodeAndIconComesBackThroughTheTitle) {
  struct Row {
    const char* key;
    std::vector<int> codes;
  };
  const Row rows[] = {{"tracker", {0, 1, 2, 3, 4}},
                      {"badpotion", {0, 1, 2, 10, 11, 12}},
                      {"voodoodoll", {0, 1, 2}},
                      {"coffee", {0, 1, 2, 3}}};
  ASSERT_TRUE(Run(60, [&] { return Idle() && player->m_situation.IsMove(); }));
  for (size_t column = 0; column < 6; ++column) {
    SCOPED_TRACE(column);
    for (const Row& r : rows) {
      Item(r.key).SetState(r.codes[column % r.codes.size()]);
    }
    items->LoadSave();  // the icons and the merchant list follow the codes
    nlohmann::json before = Dump("items");
    ASSERT_TRUE(SaveThenLoad());
    nlohmann::json after = Dump("items");
    // A doll used on the partner is reported by the first figure the loaded morning shows.
    bool reported = false;
    const nlohmann::json dummies = Dump("dummies");
    for (auto& [place, d] : dummies.items()) reported |= d["voodoo"]["shown"] == true;
    const bool cursed = Item("voodoodoll").m_save && rows[2].codes[column % 3] == 2;
    EXPECT_EQ(reported, cursed) << dummies;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.key);
      const int code = r.codes[column % r.codes.size()];
      EXPECT_EQ(after[r.key]["code"], std::string(r.key) == "voodoodoll" && cursed ? 1 : code);
      EXPECT_EQ(after[r.key]["icon"], before[r.key]["icon"]);
    }
    std::vector<std::string> listed = before["merchants"], back = after["merchants"];
    std::sort(listed.begin(), listed.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, listed) << "each merchant of an unbought device, once";
  }
}

// The fortune teller and the lawyer, touched on the walk, stay touched across a reload: her sign
// and his advice mark stay hidden.
TEST_F(ItemsSave, TouchedPeopleComeBackWithoutTheirSignAndMark) {
  ASSERT_TRUE(Press("inwork", "fortuneteller")) << queue->StateJson();
  ASSERT_TRUE(Run(5, [&] { return Waits("FortuneTellerPopup"); })) << queue->StateJson();
  ASSERT_TRUE(h.Tap(std::string(kViews) + "fortuneteller/close"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Clock().IsMoring());
  ASSERT_TRUE(SaveThenLoad());
  nlohmann::json npc = Dump("npc");
  EXPECT_EQ(npc["fortuneteller"]["shown"], true) << npc;
  EXPECT_EQ(npc["fortuneteller"]["sign"]["shown"], false) << npc;
  EXPECT_EQ(Dump("touch")["inwork"]["fortuneteller"]["touched"], true);

  // The lawyer with a topic: his mark shows until he is pressed, and not after a reload.
  player->m_history.m_number = 3;
  Touch::Manager::Instance()->m_event.Reset_Lawyer_Text();
  ASSERT_TRUE(Run(900, [&] { return Pressable("inwork", "lawyer"); })) << queue->StateJson();
  EXPECT_EQ(Dump("npc")["lawyer"][0]["mark"], true);
  ASSERT_TRUE(h.Tap(std::string(kPlaces) + "inwork/lawyer"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Dump("npc")["lawyer"][0]["mark"], false);
  EXPECT_EQ(Dump("npc")["lawyer"][0]["shown"], false) << "he leaves once pressed";
  ASSERT_TRUE(SaveThenLoad());
  npc = Dump("npc");
  EXPECT_EQ(npc["lawyer"][0]["shown"], false) << npc;
  EXPECT_EQ(npc["lawyer"][0]["mark"], false) << npc;
  EXPECT_EQ(Dump("touch")["inwork"]["lawyer"]["touched"], true);
}

// The café's scene on the street, saved at the morning door before and after its photo: it
// comes back shown for the player's sex, pressable before, and touched after.
TEST_F(ItemsSave, TheStreetsSceneComesBackBeforeAndAfterItsPhoto) {
  Evidence("cctv").Get(false);
  auto scene = [&] { return Dump("betrayal")["cafe"]; };
  auto touched = [&] { return Dump("touch")["street"]["b_cafe"]["touched"]; };
  ASSERT_TRUE(Run(7200, [&] { return Pressable("street", "b_cafe"); })) << queue->StateJson();
  ASSERT_TRUE(Clock().m_isWeekend && Clock().IsMoring());
  ASSERT_TRUE(SaveThenLoad());
  EXPECT_EQ(scene()["shown"], true) << scene();
  EXPECT_EQ(scene()["variant"], "man") << scene();
  EXPECT_EQ(touched(), false);
  ASSERT_TRUE(Press("street", "b_cafe", 60)) << queue->StateJson();
  ASSERT_TRUE(Run(5, [&] { return Waits("CutInPopup"); })) << queue->StateJson();
  ASSERT_TRUE(h.Tap(std::string(kViews) + "cutin/photo"));
  ASSERT_TRUE(Settle()) << queue->StateJson();
  ASSERT_TRUE(Evidence("dirpic2").IsGet());
  ASSERT_TRUE(Clock().IsMoring());
  ASSERT_TRUE(SaveThenLoad());
  EXPECT_EQ(scene()["shown"], true) << scene();
  EXPECT_EQ(touched(), true);
  EXPECT_TRUE(Evidence("dirpic2").IsGet());
  EXPECT_FALSE(Pressable("street", "b_cafe"));
}

// ---- 7. the queue's edges -----------------------------------------------------------------------

// A press on a person while the queue is held: behind the recorder's merchant's item bubble and
// his answer, the views' backdrops take it; with a step held that has no view of its own, the
// person refuses it with the marker's "wait". Either way she stays untouched, her sign up, and
// nothing is queued.
TEST_F(ItemsPlay, APressWhileAStepIsHeldIsRefusedAndTouchesNothing) {
  items->Install("tracker")->Buy();
  player->m_money.m_value = 50000;
  const std::string cafePath = std::string(kPlaces) + "inwork/cafeowner";
  auto* cafe = Obj<Touch::NPC::CafeOwner>("inwork", "cafeowner");
  auto* label = Node("MainGame/ingame/updater/cursor/label")->Get<eng::Label>();
  ASSERT_NE(label, nullptr);
  auto refused = [&](const char* held) {
    SCOPED_TRACE(held);
    ASSERT_TRUE(Waits(held)) << queue->StateJson();
    const size_t from = kinds.size();
    ASSERT_TRUE(h.Tap(cafePath));
    EXPECT_TRUE(Since(from).empty()) << Since(from)[0];
    EXPECT_FALSE(cafe->m_isTouched);
    EXPECT_EQ(Dump("touch")["inwork"]["cafeowner"]["touched"], false);
    EXPECT_TRUE(cafe->SignShown());
    EXPECT_EQ(Item("coffee").state(), 0);
  };
  ASSERT_TRUE(Run(900, [&] { return Count("WorkingEnd") > 0; })) << queue->StateJson();
  ASSERT_TRUE(Run(900, [&] {
    return Pressable("inwork", "r_mer") && InView(Node(cafePath));
  })) << queue->StateJson();
  ASSERT_TRUE(h.Tap(std::string(kPlaces) + "inwork/r_mer"));
  ASSERT_TRUE(Run(5, [&] { return Waits("BubbleItem"); })) << queue->StateJson();
  refused("BubbleItem");
  ASSERT_TRUE(h.Tap("@s_ui_item_yes"));
  ASSERT_TRUE(Run(5, [&] { return Waits("BubbleTalk"); })) << queue->StateJson();
  refused("BubbleTalk");
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(items->Install("recorder")->state(), 1);

  queue->Add(std::make_unique<game_test::Waiting>("Explain"));
  h.Frames(1);
  refused("Explain");
  EXPECT_EQ(label->text, TextData::Manager::Instance().Code("touch_wait"));
  queue->Next("Explain");
  ASSERT_TRUE(Settle()) << queue->StateJson();
  ASSERT_TRUE(Run(60, [&] { return Pressable("inwork", "cafeowner"); }));
}

}  // namespace
