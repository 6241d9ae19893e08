// The evidence objects played as a player plays them, headless, from a new game: an object is
// pressed only on a frame where it is in view, shown, untouched and not a mark, with the queue
// idle and the player free; fights are answered by tapping the word of the answer whose outcome
// marker the test wants, while that word shows; the number lock is typed from its code labels on
// its keys; "don't move" is read from the sensor or the pointer. Each run ends with the queue
// empty, the player free and no fault in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/fight.h"
#include "game/minigames/minigame.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/day_objects.h"
#include "game/touch/evidence_objects.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using State = GameData::Evidence::Data::state;
constexpr const char* kPlaces = "MainGame/ingame/places/";
constexpr const char* kFight = "MainGame/ingame/views/views/fight/contents/select/";
constexpr const char* kKeys = "MainGame/minigames/numberlock/keys/";

struct EvidencePlay : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  Action::Manager* queue = nullptr;
  TimeFlow::Manager* flow = nullptr;
  Player::Manager* player = nullptr;
  GameData::Fight::Manager* fights = nullptr;
  GameUI::Fight::Main* view = nullptr;
  MiniGame::Manager* games = nullptr;
  std::vector<std::string> kinds;               // every step kind begun, in order
  std::vector<std::string> situations;          // every fight started, by its situation
  int want = -1;                                // the outcome marker the fight answers go for
  std::vector<int> picked;                      // the markers of the answers taken
  int alone = 0;                                // the weekend choice: 0 at home, 1 outside
  int expectAffection = 0;                      // the affection the answers taken should leave
  std::string closing;                          // the closing thought of the last fight

  bool man = true;        // the player's sex
  bool fromTitle = false;  // the game begun from the title's new game, as the player begins it

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    if (fromTitle) {
      ASSERT_TRUE(game_test::BootToTitle(h));
      ASSERT_TRUE(h.Tap("MainGame/mainpage/title/buttons/fastnew"));
      ASSERT_TRUE(game_test::Until(h, 60, [] { return game_test::Page() == "ingame"; }));
    } else {
      std::string error;
      ASSERT_TRUE(game::WireGame(&error)) << error;
      game::StartNewGame(man, "");
    }
    Refresh();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  // The managers of the running game (again after a load).
  void Refresh() {
    queue = Action::Manager::Instance();
    flow = TimeFlow::Manager::Instance();
    player = Player::Manager::Instance();
    fights = GameData::Fight::Manager::Instance();
    view = &GameUI::Manager::Instance()->m_fight;
    games = MiniGame::Manager::Instance();
    queue->SetObserver([this](const Action::iData& s) {
      kinds.push_back(s.KindName());
      if (auto* f = dynamic_cast<const Action::Helper::StartFight*>(&s))
        situations.push_back(f->manager ? f->manager->m_situation : "(none)");
    });
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // ---- what the world shows ---------------------------------------------------------------------
  int Day() const { return flow->m_situation.m_current_Day; }
  bool Midnight() const { return flow->m_situation.m_eState == TimeFlow::Situation::State::midnight; }
  GameData::Evidence::Data& Item(const char* key) {
    return *GameData::Evidence::Manager::Instance()->Find(key);
  }
  template <class T = Touch::Evidence::Base>
  T* Obj(const char* place, const char* name) {
    return Touch::Manager::Instance()->GetAs<T>(place, name);
  }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  nlohmann::json Dump(const std::string& key) {
    return nlohmann::json::parse(h.GetScene().Published().at(key)());
  }
  bool Idle() const { return queue->Current() == nullptr && !queue->isWait(); }
  bool Free() const { return player->m_situation.IsMove(); }
  bool InView(eng::Node* n) const {
    return n && n->ActiveInHierarchy() && n->Position().x > -7 && n->Position().x < 7;
  }
  // A press on this frame is one a player could make: the object in view, shown, untouched, not
  // a mark, the queue idle and the player free (the phone: lit, at midnight).
  bool Pressable(const char* place, const char* name) {
    Touch::Evidence::Base* o = Obj(place, name);
    if (!o || !InView(Node(std::string(kPlaces) + place + "/" + name))) return false;
    if (!o->IsShown() || o->m_isTouched || o->IsMark() || !Idle()) return false;
    if (auto* phone = dynamic_cast<Touch::Evidence::Phone*>(o)) return phone->IsTouch();
    return Free() && o->IsTouch();
  }

  // ---- a player's frame -------------------------------------------------------------------------
  // The answers a player gives whatever the scenario: messages are read, the weekend is spent
  // alone, and a fight's word is tapped while it shows.
  void Frame() {
    const Action::iData* c = queue->Current();
    std::string kind = c ? c->KindName() : "";
    if (kind == "InfoMessage" && c->isWait) h.Tap("MainGame/ingame/views/views/infomessage");
    game_test::PassEvidenceBox(h);
    if (kind == "SelectWeek" && c->isWait) {
      h.Tap("MainGame/ingame/views/views/selectdate/panel/alone/" + std::to_string(alone));
    }
    if (kind == "FightSelect" && c->isWait && view->m_action) AnswerFight();
    if (kind == "EndFight" && c->isWait) {
      nlohmann::json b = Dump("bubble");
      if (b.is_object() && b.contains("text") && b["text"].is_string() && b["text"] != "")
        closing = b["text"];
    }
    h.Frames(1);
  }
  // Taps the word of the answer whose marker is `want`; one without a marker when neither is;
  // never the answer with the other marker while there is a choice.
  void AnswerFight() {
    const auto& a = view->m_action->m_a;
    const auto& b = view->m_action->m_b;
    auto score = [&](int m) { return m == want ? 2 : m == -1 ? 1 : 0; };
    bool first = score(a.m_getEvi) >= score(b.m_getEvi);
    std::string button;
    if (view->m_bubble == (first ? 0 : 2)) button = std::to_string(view->m_bubble) + "/button";
    if (view->m_bubble == 1) button = first ? "1/buttonright" : "1/buttonleft";
    if (button.empty()) return;
    eng::Node* n = Node(kFight + button);
    if (!n || !n->ActiveInHierarchy()) return;
    int before = int(picked.size());
    h.PressAt(n->Position());
    h.Frames(1);
    h.ReleaseAt(n->Position());
    if (!queue->CheckCurrent(Action::Kind::FightSelect) || before == int(picked.size()))
    {
      picked.push_back(first ? a.m_getEvi : b.m_getEvi);
      expectAffection = std::clamp(expectAffection + (first ? a : b).Affection(), 0, 100);
    }
  }
  // Plays on until `done`, at most `seconds` of game time; whether it came.
  bool Run(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(seconds / h.Dt()); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Plays on until the object can be pressed, then presses it.
  bool Press(const char* place, const char* name, float seconds = 600) {
    if (!Run(seconds, [&] { return Pressable(place, name); })) return false;
    return h.Tap(std::string(kPlaces) + place + "/" + name);
  }
  bool UntilDay(int day) {
    return Run(60 * 60, [&] { return Day() >= day && !Midnight() && Idle(); });
  }
  // Plays on until everything a press started has ended: the queue empty and the player free.
  bool Settle(float seconds = 120) {
    return Run(seconds, [&] { return Idle() && Free() && !view->IsOpen(); });
  }
  // The log holds no fault: no error, no missing text, no script the fight table could not read.
  void ExpectCleanLog() {
    for (const std::string& line : eng::Log::Lines()) {
      for (const char* bad : {"rror", "exception", "cannot", "skipped", "unknown", "no text for",
                              "no fight named", "여길들어오나", "에러러러라닫", "phone code"})
        EXPECT_EQ(line.find(bad), std::string::npos) << line;
    }
  }
  int Count(const std::string& k) const {
    int n = 0;
    for (const std::string& s : kinds) n += s == k;
    return n;
  }
  // The evening of the current day in the living room, queue idle.
  bool UntilEvening() {
    return Run(600, [&] {
      return flow->m_situation.m_eState == TimeFlow::Situation::State::evening && Idle() && Free();
    });
  }
  // The number lock's code as its labels show it.
  std::vector<int> CodeLabels() {
    std::vector<int> code;
    for (eng::Label* l : games->m_number.m_password_text) code.push_back(std::stoi(l->text));
    return code;
  }
  void TypeCode() {
    for (int d : CodeLabels()) ASSERT_TRUE(h.Tap(kKeys + std::to_string(d)));
  }
};

// ---- 1. the mailbox ---------------------------------------------------------------------------

TEST_F(EvidencePlay, TheMailboxGivesInTheMorningAndItsQuarrelPlaysThatEvening) {
  ASSERT_TRUE(Press("morningliving", "post")) << queue->StateJson();
  auto* post = Obj<Touch::Evidence::Post>("morningliving", "post");
  h.Frames(1);
  // The item is found at once: its box, then the thought.
  ASSERT_TRUE(Run(10, [&] { return Count("Thinking") > 0; }));
  EXPECT_TRUE(post->m_isTouched);
  int found = 0;
  for (const char* k : {"card", "bills"}) found += Item(k).m_state == State::newGet;
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(player->m_situation.m_afternoon_fight);
  // That evening in the living room the quarrel plays through by taps on the words.
  want = -1;
  ASSERT_TRUE(Run(900, [&] { return !situations.empty(); })) << queue->StateJson();
  EXPECT_EQ(situations, std::vector<std::string>{"우체통"});
  EXPECT_FALSE(player->m_situation.m_afternoon_fight);
  ASSERT_TRUE(Run(120, [&] { return Count("EndFight") > 0; })) << queue->StateJson();
  EXPECT_EQ(picked.size(), 2u);
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_FALSE(closing.empty()) << "the closing thought";
  nlohmann::json f = Dump("fight");
  EXPECT_EQ(f["open"], false) << f;
  EXPECT_EQ(f["phase"], "none") << f;
  EXPECT_EQ(f["counts"]["우체통"], 1) << f;
  ExpectCleanLog();
}

// On a weekend the mailbox's quarrel waits for the evening living room: a day out alone passes it
// on the way home, a day at home has none and the quarrel comes the next evening.
TEST_F(EvidencePlay, TheMailboxOnAWeekendQuarrelsInTheNextEveningLivingRoom) {
  for (int out : {1, 0}) {
    SCOPED_TRACE(out ? "a day out" : "a day at home");
    alone = out;
    situations.clear();
    const int weekend = out ? 3 : 6;
    ASSERT_TRUE(Run(3600, [&] { return Day() == weekend && !Midnight(); }));
    ASSERT_TRUE(flow->m_situation.m_isWeekend);
    ASSERT_TRUE(Press("morningliving", "post")) << queue->StateJson();
    ASSERT_TRUE(Run(900, [&] { return !situations.empty() || Day() > weekend + 1; }))
        << queue->StateJson();
    ASSERT_EQ(situations, std::vector<std::string>{"우체통"});
    EXPECT_EQ(Day(), out ? weekend : weekend + 1);
    ASSERT_TRUE(Settle()) << queue->StateJson();
  }
  EXPECT_EQ(fights->Find("우체통")->m_count, 2);
  ExpectCleanLog();
}

// ---- 2. the bin --------------------------------------------------------------------------------

// Won with the answers marked "o", lost with those marked "x": the gift is found or lost, the bin
// stays as its mark, and the answers moved the affection.
struct BinCase {
  int outcome;  // the marker the answers go for: 1 won, 0 lost
  bool man;     // the player's sex
  const char* name;
};

struct BinFight : EvidencePlay, ::testing::WithParamInterface<BinCase> {
  BinFight() { man = GetParam().man; }
};

TEST_P(BinFight, IsWonOrLostByTheMarkedAnswers) {
  const int outcome = GetParam().outcome;
  want = outcome;
  ASSERT_TRUE(Press("eveningliving", "trashcan")) << queue->StateJson();
  expectAffection = player->Affection();
  ASSERT_TRUE(Run(60, [&] { return Count("EndFight") > 0; })) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(situations, std::vector<std::string>{"쓰레기통"});
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked.back(), outcome);
  EXPECT_EQ(Item("gift").m_state, outcome ? State::newGet : State::fail);
  auto* bin = Obj("eveningliving", "trashcan");
  EXPECT_TRUE(bin->IsMark());
  EXPECT_TRUE(bin->IsShown());
  EXPECT_FALSE(bin->IsTouch());
  EXPECT_EQ(player->Affection(), expectAffection);
  EXPECT_EQ(closing.empty(), outcome == 1) << "a lost fight closes with a thought";
  if (outcome == 0) EXPECT_EQ(Count("InfoMessage"), 1) << "the lost item's message";
  EXPECT_FALSE(Dump("fight")["open"].get<bool>());
  ExpectCleanLog();
}
INSTANTIATE_TEST_SUITE_P(EvidencePlay, BinFight,
                         ::testing::Values(BinCase{1, true, "Won"}, BinCase{0, true, "Lost"},
                                           BinCase{1, false, "WonByAWoman"},
                                           BinCase{0, false, "LostByAWoman"}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- 3. the computer ---------------------------------------------------------------------------

// Opens the number lock on the computer, then types the code its labels show, or lets the time
// run out.
bool EvidencePlay_Computer(EvidencePlay& t, bool win) {
  if (!t.Press("eveningliving", "computer")) return false;
  if (!t.Run(5, [&] { return t.games->m_number.IsShown(); })) return false;
  if (win) t.TypeCode();
  return t.Run(30, [&] { return !t.games->m_number.IsShown(); });
}

TEST_F(EvidencePlay, TheComputerWonGivesTheDateThenTheFlight) {
  ASSERT_TRUE(EvidencePlay_Computer(*this, true)) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Item("date").m_state, State::newGet);
  EXPECT_EQ(Item("air").m_state, State::none);
  EXPECT_TRUE(situations.empty());
  // From day 6 the computer offers the flight.
  ASSERT_TRUE(UntilDay(6));
  ASSERT_TRUE(EvidencePlay_Computer(*this, true)) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Item("air").m_state, State::newGet);
  EXPECT_TRUE(Obj("eveningliving", "computer")->IsMark());
  EXPECT_EQ(Count("MiniGameNumber"), 2);
  ExpectCleanLog();
}

TEST_F(EvidencePlay, TheComputerLostFailsItsItemFightsOnceThenThePartnerCatchesThePlayer) {
  ASSERT_TRUE(EvidencePlay_Computer(*this, false)) << queue->StateJson();
  EXPECT_EQ(Item("date").m_state, State::fail);
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(situations, std::vector<std::string>{"컴퓨터"});
  EXPECT_EQ(fights->Find("컴퓨터")->m_count, 1);
  EXPECT_EQ(Item("date").m_state, State::fail) << "the fight cannot win it back";
  EXPECT_EQ(Count("MiniGame_Fail"), 0);
  // The next chance (the flight, from day 6) lost too: the partner catches the player.
  ASSERT_TRUE(UntilDay(6));
  ASSERT_TRUE(EvidencePlay_Computer(*this, false)) << queue->StateJson();
  EXPECT_EQ(Item("air").m_state, State::fail);
  ASSERT_TRUE(Settle()) << queue->StateJson();
  EXPECT_EQ(Count("MiniGame_Fail"), 1);
  EXPECT_EQ(situations.size(), 1u) << "no second fight";
  EXPECT_TRUE(Obj("eveningliving", "computer")->IsMark()) << "both items settled";
  EXPECT_EQ(fights->Find("컴퓨터")->m_count, 1);
  ExpectCleanLog();
}

// ---- 4. the partner's phone at night ------------------------------------------------------------

enum class Hand { still, tilt, pointerStill, pointerMove };

struct PhoneCase {
  Hand hand;
  int affection;        // set before the night
  bool won;
  const char* fight;    // the night fight a loss starts
  bool man = true;      // the player's sex (the sleeper is the other)
};

std::string PhoneCaseName(const ::testing::TestParamInfo<PhoneCase>& i) {
  static const char* const names[] = {"Still", "Tilted", "PointerStill", "PointerMoved"};
  return std::string(names[int(i.param.hand)]) + std::to_string(i.param.affection) +
         (i.param.man ? "" : "Woman");
}

struct NightPhone : EvidencePlay, ::testing::WithParamInterface<PhoneCase> {
  NightPhone() { man = GetParam().man; }
};

TEST_P(NightPhone, IsWonByHoldingStillOrLostIntoTheNightFight) {
  const PhoneCase c = GetParam();
  const bool pointer = c.hand == Hand::pointerStill || c.hand == Hand::pointerMove;
  h.SetMotion(pointer ? eng::MotionState::Absent : eng::MotionState::Ready);
  h.SetAcceleration({0, 0, -1});
  player->m_heart.m_affection = c.affection;
  auto* phone = Obj<Touch::Evidence::Phone>("bed", "phone");
  ASSERT_NE(phone, nullptr);
  ASSERT_TRUE(Press("bed", "phone", 900)) << queue->StateJson();
  ASSERT_TRUE(Midnight());
  const int day = Day();
  MiniGame::Dontmove& game = games->m_dontmove;
  ASSERT_TRUE(Run(5, [&] { return game.IsShown(); })) << queue->StateJson();
  Frame();
  if (c.hand == Hand::tilt) h.SetAcceleration({0.2f, 0.1f, -0.97f});
  if (pointer) {
    eng::Vec3 at = h.GetEngine().GetInput().world;
    // Pointer travel of a tenth of a unit stays calm; one and a half units wakes the sleeper.
    ASSERT_TRUE(h.PointerAt({at.x + 0.1f, at.y, 0}));
    if (c.hand == Hand::pointerMove) ASSERT_TRUE(h.PointerAt({at.x + 1.5f, at.y, 0}));
  }
  EXPECT_EQ(Dump("minigame")["dontmove"]["source"], pointer ? "pointer" : "sensor");
  ASSERT_TRUE(Run(10, [&] { return !game.IsShown(); })) << queue->StateJson();
  EXPECT_EQ(Item("pic1").m_state, c.won ? State::newGet : State::none)
      << "a lost game does not fail the item";
  EXPECT_FALSE(phone->IsLit());
  want = 1;
  if (!c.won) {
    // The night fight: both up, then both back in bed and the room dark again.
    ASSERT_TRUE(Run(120, [&] { return Count("EndFight") > 0 && !view->IsOpen() && Idle(); }))
        << queue->StateJson();
    EXPECT_TRUE(Midnight());
    EXPECT_EQ(Obj<Touch::Bed>("bed", "bed")->Code(), 3) << "both in bed";
    EXPECT_EQ(Partner::Manager::Instance()->m_location.m_state, Partner::Location::state::bed);
    EXPECT_TRUE(Node("MainGame/ingame/updater/black")->ActiveSelf()) << "the night goes on";
    EXPECT_FALSE(phone->IsLit()) << "one try a night";
  }
  // The night goes on to the morning, whatever came of it.
  ASSERT_TRUE(Run(300, [&] { return Day() > day && !Midnight() && Idle() && Free(); }))
      << queue->StateJson();
  EXPECT_FALSE(h.Device().motion_wanted) << "the sensor is let go by morning";
  if (c.won) {
    EXPECT_TRUE(situations.empty());
  } else {
    EXPECT_EQ(situations, std::vector<std::string>{c.fight});
    EXPECT_EQ(Count("EndFight"), 1);
    EXPECT_EQ(Item("pic1").m_state, picked.back() == 1 ? State::newGet : State::none);
  }
  EXPECT_FALSE(Dump("fight")["open"].get<bool>());
  ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(
    EvidencePlay, NightPhone,
    ::testing::Values(PhoneCase{Hand::still, 100, true, ""},
                      PhoneCase{Hand::tilt, 100, false, "폰확인1"},
                      PhoneCase{Hand::tilt, 70, false, "폰확인0"},
                      PhoneCase{Hand::pointerStill, 100, true, ""},
                      PhoneCase{Hand::pointerMove, 71, false, "폰확인1"},
                      PhoneCase{Hand::still, 100, true, "", false},
                      PhoneCase{Hand::tilt, 60, false, "폰확인0", false}),
    PhoneCaseName);

// The night fight follows one lost game; the next night's loss is the partner's catch, after which
// the partner sleeps on the sofa and the night still goes on to the morning.
TEST_F(EvidencePlay, ThePhoneLostOnASecondNightIsThePartnersCatch) {
  want = 1;  // the night fight wins the first picture
  std::vector<std::string> offered;
  for (int night = 0; night < 2; ++night) {
    SCOPED_TRACE(night);
    h.SetAcceleration({0, 0, -1});
    ASSERT_TRUE(Press("bed", "phone", 900)) << queue->StateJson();
    auto* phone = Obj<Touch::Evidence::Phone>("bed", "phone");
    offered.push_back(phone->select ? phone->select->m_name : "");
    const int day = Day();
    ASSERT_TRUE(Run(5, [&] { return games->m_dontmove.IsShown(); }));
    Frame();
    h.SetAcceleration({0.2f, 0.1f, -0.97f});
    ASSERT_TRUE(Run(10, [&] { return !games->m_dontmove.IsShown(); }));
    ASSERT_TRUE(Run(300, [&] { return Day() > day && !Midnight() && Idle() && Free(); }))
        << queue->StateJson();
  }
  EXPECT_EQ(situations, std::vector<std::string>{"폰확인1"});
  EXPECT_EQ(Count("MiniGame_Fail"), 1);
  EXPECT_EQ(Item("pic1").m_state, State::newGet);
  EXPECT_EQ(offered, (std::vector<std::string>{"pic1", "mess1"}));
  EXPECT_EQ(Item("mess1").m_state, State::none) << "a lost game does not fail the item";
  ExpectCleanLog();
}

// ---- 5. save and load ---------------------------------------------------------------------------

struct SaveAndLoad : EvidencePlay {
  SaveAndLoad() { fromTitle = true; }
  // Saves to `slot` (unless it is the automatic one), goes back to the title and loads it.
  bool SaveThenLoad(int slot) {
    Save::Manager& saves = *Save::Manager::Instance();
    if (slot != 0 && !saves.Save(slot)) return false;
    MainPage::Manager::Instance()->MainPageFromInGame();
    if (!game_test::Until(h, 10, [] { return game_test::Page() == "title"; })) return false;
    saves.LoadFromIO();
    if (!saves.Load(slot)) return false;
    savedPhone = -1;
    for (const auto& place : saves.Slot(slot).m_data->m_place)
      if (place->m_name == "bed")
        for (const auto& t : place->m_touch)
          if (t->m_name == "phone") savedPhone = t->m_isShow;
    MainPage::Manager::Instance()->Load();
    if (!game_test::Until(h, 30, [] { return game_test::Page() == "ingame"; })) return false;
    Refresh();
    return true;
  }
  int savedPhone = -1;  // the phone's code as the loaded slot holds it
  Touch::Evidence::Phone* Phone() { return Obj<Touch::Evidence::Phone>("bed", "phone"); }
  std::map<std::string, int> Counts() {
    return Dump("fight")["counts"].get<std::map<std::string, int>>();
  }
};

TEST_F(SaveAndLoad, ThePhoneTheFightCountsAndTheAfternoonFlagComeBack) {
  // The morning's mailbox sets the evening's quarrel; saved on the walk to work, it still waits.
  ASSERT_TRUE(Press("morningliving", "post")) << queue->StateJson();
  ASSERT_TRUE(Settle()) << queue->StateJson();
  ASSERT_TRUE(flow->m_situation.IsMoring());
  EXPECT_EQ(Phone()->Code(), 0);
  ASSERT_TRUE(SaveThenLoad(1));
  EXPECT_EQ(savedPhone, -1) << "the bedroom is not on the morning's walk";
  EXPECT_TRUE(player->m_situation.m_afternoon_fight);
  EXPECT_EQ(Phone()->Code(), 0);
  EXPECT_FALSE(Phone()->IsShown());

  // The evening: the bin won on the way in, then the quarrel the mailbox set.
  want = 1;
  ASSERT_TRUE(Press("eveningliving", "trashcan", 900)) << queue->StateJson();
  ASSERT_TRUE(Run(300, [&] { return situations.size() == 2 && Idle() && Free(); }))
      << queue->StateJson();
  EXPECT_EQ(situations, (std::vector<std::string>{"쓰레기통", "우체통"}));
  const std::map<std::string, int> counts = Counts();
  EXPECT_EQ(counts.at("우체통"), 1);
  EXPECT_EQ(counts.at("쓰레기통"), 1);

  // The night's automatic save holds the phone before it lit; loaded at midnight, it lights again.
  ASSERT_TRUE(Run(900, [&] { return Pressable("bed", "phone"); })) << queue->StateJson();
  EXPECT_EQ(Phone()->Code(), 1);
  ASSERT_TRUE(SaveThenLoad(0));
  EXPECT_EQ(savedPhone, 0) << "saved as the night began";
  ASSERT_TRUE(Midnight());
  EXPECT_EQ(Counts(), counts);
  EXPECT_FALSE(player->m_situation.m_afternoon_fight);
  ASSERT_TRUE(Run(30, [&] { return Pressable("bed", "phone"); })) << queue->StateJson();
  EXPECT_EQ(Phone()->Code(), 1);
  EXPECT_TRUE(Phone()->IsLit());

  // Pressed and won, the phone is dark; saved so, it loads dark and refuses the night's second try.
  ASSERT_TRUE(h.Tap(std::string(kPlaces) + "bed/phone"));
  ASSERT_TRUE(Run(10, [&] { return Item("pic1").m_state == State::newGet && Idle(); }));
  EXPECT_EQ(Phone()->Code(), 2);
  ASSERT_TRUE(SaveThenLoad(2));
  EXPECT_EQ(savedPhone, 2);
  ASSERT_TRUE(Run(10, [&] { return Idle(); }));
  EXPECT_EQ(Phone()->Code(), 2);
  EXPECT_TRUE(Phone()->IsShown());
  EXPECT_FALSE(Phone()->IsLit());
  EXPECT_FALSE(Pressable("bed", "phone"));
  EXPECT_EQ(Counts(), counts);
  EXPECT_EQ(Item("pic1").m_state, State::newGet);

  // And the night goes on to the morning.
  const int day = Day();
  ASSERT_TRUE(Run(300, [&] { return Day() > day && !Midnight() && Idle() && Free(); }))
      << queue->StateJson();
  ExpectCleanLog();
}

}  // namespace
