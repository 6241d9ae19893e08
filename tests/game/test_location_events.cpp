// The location events: which events each place lays out for the day, and what each one does to
// the doors, the day, the night and the endings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/top_bar.h"
#include "game/world/location.h"
#include "game/world/location_events.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

using Kinds = std::vector<std::type_index>;
using State = Player::Situation::State;

// ---- the list container -----------------------------------------------------------------------

std::vector<float> g_fired;

struct At : Place::Location::Data {
  explicit At(float p) { pos = p; }
  void InitData() override {}
  void Do() override { g_fired.push_back(pos); }
};

// Re-lays its own list when it fires, as evening falling on the street does.
struct Relay : At {
  Relay(float p, Place::Location::Manager& list, std::vector<std::shared_ptr<At>> relaid)
      : At(p), m_list(list), m_relaid(std::move(relaid)) {}
  void Do() override {
    At::Do();
    m_list.Clear();
    for (auto& e : m_relaid) m_list.Add(e);
  }
  Place::Location::Manager& m_list;
  std::vector<std::shared_ptr<At>> m_relaid;
};

TEST(LocationList, AnEventReLayingItsOwnListCountsAsFiredThere) {
  Place::Location::Manager list;
  auto a = std::make_shared<At>(-5);
  auto c = std::make_shared<At>(5);
  auto b = std::make_shared<Relay>(0, list, std::vector<std::shared_ptr<At>>{a, nullptr, c});
  b->m_relaid[1] = b;
  list.Add(a);
  list.Add(b);
  list.InitInfo();
  g_fired.clear();
  EXPECT_FALSE(list.CurrentEvent());
  EXPECT_FALSE(list.CurrentEvent());  // re-lays [a, b, c] while firing: a and b fired
  EXPECT_EQ(list.Index(), 2);
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_TRUE(list.CurrentEvent());  // the last of the re-laid list
  EXPECT_EQ(g_fired, (std::vector<float>{-5, 0, 5}));
  EXPECT_TRUE(list.CurrentEvent());  // nothing left: still "last", nothing runs
  EXPECT_EQ(g_fired.size(), 3u);
}

TEST(LocationList, ClearedBeforeAnyFiredEverythingAddedIsPending) {
  Place::Location::Manager list;
  list.Add(std::make_shared<At>(1));
  list.InitInfo();
  list.Clear();
  EXPECT_FLOAT_EQ(list.Befor(), -200);
  list.Add(std::make_shared<At>(-150));
  list.Add(std::make_shared<At>(1));
  EXPECT_EQ(list.Index(), 0);
  // An empty list cleared again forgets any earlier firing too.
  list.CurrentEvent();
  list.Clear();
  list.Clear();
  EXPECT_FLOAT_EQ(list.Befor(), -200);
}

// ---- the places on the game's scene ------------------------------------------------------------

struct LocationTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene(0.05f)};
  TimeFlow::Manager* flow = nullptr;
  Player::Manager* player = nullptr;
  Partner::Manager* partner = nullptr;
  Place::Manager* places = nullptr;
  Touch::Manager* touch = nullptr;
  GameUI::Top::Manager* bar = nullptr;
  std::vector<std::string> recoded;
  int found = 0, important = 0;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst() && text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
    eng::Node& root = h.GetScene().Root();
    root.FindPath("MainGame/1")->SetActive(true);
    Action::Manager::CreateInstance();
    bar = &GameUI::Top::Manager::CreateInstance();
    bar->Connect(*root.FindPath("MainGame/1/1/1/0"));
    CharAnim::Manager::CreateInstance().Connect(*root.FindPath("MainGame/1/2/2"));
    touch = &Touch::Manager::CreateInstance();
    touch->LoadStaffXml();
    places = &Place::Manager::CreateInstance();
    places->LoadPlaceXml();
    places->LoadPlace(*root.FindPath("MainGame/1/0"));
    player = &Player::Manager::CreateInstance();
    player->Connect(*root.FindPath("MainGame/1/2/0"));
    player->LoadData();
    player->InitData();
    partner = &Partner::Manager::CreateInstance();
    partner->Connect(*root.FindPath("MainGame/1/2/1"));
    flow = &TimeFlow::Manager::CreateInstance();
    flow->Connect(*root.FindPath("MainGame/1/3"));
    flow->InitData();
    places->InitData();  // the events find their touchables
    player->InitInfo();
    player->AnimOn(CharAnim::state::front);
    player->SetPos(-1);
    game::WireSeams();  // as the game does; the counts and the recorder below are this test's
    auto& hooks = Place::Location::Hooks::Get();
    hooks.recode = [this](const std::string& item) { recoded.push_back(item); };
    hooks.evidenceFound = [this] { return found; };
    hooks.evidenceImportant = [this] { return important; };
    eng::Log::Clear();
  }

  Place::Data& P(const char* key) { return *places->Get(key); }
  // Lays a place out alone in the row, for the player's situation now.
  Place::Data& Lay(const char* key) {
    Place::Data& p = P(key);
    flow->Close();
    p.Init_First();
    flow->m_flow = {&p};
    return p;
  }
  Touch::Data& T(const char* place, const char* name) {
    Touch::Data* t = touch->Get(place, name);
    EXPECT_NE(t, nullptr) << place << "/" << name;
    return *t;
  }
  bool Shown(const char* place, const char* name) {
    return T(place, name).gameObject()->ActiveSelf();
  }
  void Situation(State s, Player::Situation::OutDate date = Player::Situation::OutDate::nothing) {
    auto& sit = player->m_situation;
    switch (s) {
      case State::DateOut:
        if (date == Player::Situation::OutDate::Park) sit.DatePark();
        if (date == Player::Situation::OutDate::Cafe) sit.DateCafe();
        if (date == Player::Situation::OutDate::Res) sit.DateRes();
        break;
      case State::DateIn:
        sit.DateIn();
        break;
      case State::AloneIn:
        sit.AloneIn();
        break;
      case State::AloneOut:
        sit.AloneOut();
        break;
      case State::Work:
        sit.Work();
        break;
      case State::Nothing:
        break;
    }
  }
  // Frames of the driver: the mover, then the queue.
  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      h.Frames(1);
      flow->m_scenMover.Update();
      Action::Manager::Instance()->Update();
    }
  }
  // Runs the queue until it rests, releasing every waiting step.
  void Drain() {
    auto* q = Action::Manager::Instance();
    for (int i = 0; i < 50 && q->isWait(); ++i) {
      q->Update();
      if (q->Current() && q->Current()->isWait) q->Next(q->Current()->KindName());
    }
  }
};

template <class... T>
Kinds Of() {
  return {std::type_index(typeid(T))...};
}

Kinds KindsIn(const Place::Location::Manager& list) {
  Kinds k;
  for (auto& e : list.Events()) k.push_back(std::type_index(typeid(*e)));
  return k;
}

// The scene mover walking a weekday: out of the house, through the workplace to the desk, work,
// and on through the house door into the evening.
TEST_F(LocationTest, AWeekdayWalkedFromHomeThroughWork) {
  flow->m_situation.SetDay(2);
  Situation(State::AloneOut);
  flow->Close();
  Place::Data& living = P("morningliving");
  Place::Data& inwork = P("inwork");
  living.Init_First();
  inwork.Init(living);
  flow->m_flow = {&living, &inwork};
  flow->m_loop = &flow->m_weekday;
  flow->m_flow_current = 2;
  flow->m_scenMover.InitInfo();
  bool opened = false;
  for (int i = 0; i < 4000 && !player->m_situation.IsWorking(); ++i) {
    Tick(1);
    opened = opened || Shown("inwork", "wall_l");
  }
  ASSERT_TRUE(player->m_situation.IsWorking());
  EXPECT_TRUE(opened);                      // the morning's door opened the workplace
  EXPECT_FALSE(Shown("inwork", "wall_l"));  // and closed behind the player
  EXPECT_TRUE(Shown("inwork", "work_l"));   // the work room is open
  EXPECT_EQ(T("morningliving", "wallout").Code(), 1);
  EXPECT_NEAR(player->PosX(), inwork.Position().x - 7.5f, 0.25f);  // at the desk

  for (int i = 0; i < 6000 && !inwork.m_location.IsAllClearEvent(); ++i) Tick(1);
  EXPECT_TRUE(flow->m_situation.IsEvening());
  EXPECT_TRUE(player->m_situation.IsAloneOut());
  EXPECT_TRUE(Shown("inwork", "wall_r"));
  EXPECT_EQ(T("eveningliving", "wallin").Code(), 0);
  EXPECT_EQ(flow->RowNames().back(), "eveningliving");
}

TEST_F(LocationTest, EachPlaceLaysOutItsEventsForTheSituation) {
  using P_ = Player::Situation::OutDate;
  using ML = Place::MorningLiving;
  using IW = Place::Inwork;
  using ST = Place::Street;
  using WL = Place::WeekLiving;
  using BD = Place::Bed;
  struct Case {
    const char* place;
    State state;
    Player::Situation::OutDate date;
    Kinds pass, walk;
  } cases[] = {
      {"morningliving", State::AloneOut, P_::nothing, Of<ML::LeftDoor>(), {}},
      {"morningliving", State::DateOut, P_::Cafe, Of<ML::DateTalk, ML::Sofa, ML::LeftDoor>(), {}},
      {"inwork", State::AloneOut, P_::nothing,
       Of<IW::HomeDoor, IW::Work_Left, IW::Work_Right, IW::Right_Close, IW::RightDoor>(),
       Of<IW::Working>()},
      {"eveningliving",
       State::AloneOut,
       P_::nothing,
       Of<Place::EveningLiving::AfternoonFight>(),
       {}},
      {"bed", State::AloneOut, P_::nothing, {}, Of<BD::Sleep>()},
      {"bed", State::DateIn, P_::nothing, {}, Of<BD::DatePlayerSleep, BD::DatePartnerSleep>()},
      {"bed", State::DateOut, P_::Res, {}, Of<BD::DatePlayerSleep, BD::DatePartnerSleep>()},
      {"street", State::AloneOut, P_::nothing, Of<ST::DoorClose, ST::Night, ST::RightDoor>(), {}},
      {"street", State::DateOut, P_::Park, Of<ST::DoorClose, ST::RightDoor>(),
       Of<ST::PlayerPark, ST::PartnerPark>()},
      {"street", State::DateOut, P_::Cafe, Of<ST::DoorClose, ST::RightDoor>(),
       Of<ST::PlayerCafe, ST::PartnerCafe>()},
      {"street", State::DateOut, P_::Res, Of<ST::DoorClose, ST::RightDoor>(),
       Of<ST::PlayerRes, ST::PartnerRes>()},
      {"weekliving", State::DateIn, P_::nothing, Of<WL::DateTalk>(), Of<WL::Sofa>()},
      {"weekliving", State::AloneIn, P_::nothing, Of<WL::SunRise>(), {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.place) + " state " + std::to_string(static_cast<int>(c.state)));
    Situation(c.state, c.date);
    Place::Data& p = Lay(c.place);
    EXPECT_EQ(KindsIn(p.m_location), c.pass);
    EXPECT_EQ(KindsIn(p.m_location_wait), c.walk);
    EXPECT_EQ(p.m_location.Index(), 0);
    EXPECT_EQ(p.m_location_wait.Index(), 0);
    // Firing order is left to right.
    for (auto* list : {&p.m_location, &p.m_location_wait})
      for (size_t i = 1; i < list->Size(); ++i)
        EXPECT_LE(list->Events()[i - 1]->pos, list->Events()[i]->pos);
  }
  // The weekend room keeps its lists in any other state.
  Situation(State::DateIn);
  Place::Data& week = Lay("weekliving");
  Situation(State::AloneOut);
  week.ResetLocation();
  EXPECT_EQ(KindsIn(week.m_location), Of<WL::DateTalk>());
  EXPECT_EQ(KindsIn(week.m_location_wait), Of<WL::Sofa>());
}

// A loaded game re-lays the lists for the saved situation and keeps the saved progress, then
// goes back to marking re-laid events as fired.
TEST_F(LocationTest, ALoadedStreetKeepsItsSavedProgress) {
  Situation(State::DateOut, Player::Situation::OutDate::Cafe);
  Place::Data& street = Lay("street");
  street.m_location.CurrentEvent();       // DoorClose
  street.m_location_wait.CurrentEvent();  // the player sat down
  street.Save();
  Save::PlaceElem saved = *street.m_save;
  Lay("street");  // a fresh day on the street, nothing fired
  flow->Close();
  street.LoadSave(saved);
  EXPECT_EQ(street.m_location.Index(), 1);
  EXPECT_EQ(street.m_location_wait.Index(), 1);
  EXPECT_EQ(KindsIn(street.m_location_wait),
            (Of<Place::Street::PlayerCafe, Place::Street::PartnerCafe>()));
  street.ResetLocation();  // in play again: what fired stays fired
  EXPECT_EQ(street.m_location.Index(), 1);
}

// A weekday at the workplace: the doors open and close as the player passes, and evening falling
// at the desk leaves the workplace's lists where they were.
TEST_F(LocationTest, WorkplaceDoorsAndEveningAtTheDesk) {
  Situation(State::AloneOut);
  Place::Data& inwork = Lay("inwork");
  auto& pass = inwork.m_location;
  T("inwork", "wall_l").Show(true);  // opened by the morning's left door
  pass.CurrentEvent();               // HomeDoor
  EXPECT_FALSE(Shown("inwork", "wall_l"));
  pass.CurrentEvent();  // Work_Left
  EXPECT_TRUE(Shown("inwork", "work_l"));
  EXPECT_EQ(T("inwork", "work_wall").Code(), 0);  // lowered

  EXPECT_TRUE(inwork.m_location_wait.CurrentEvent());  // the desk: work starts
  EXPECT_TRUE(Action::Manager::Instance()->isWait());
  Action::Manager::Instance()->InitInfo();
  flow->m_situation.Evening(true);  // what the work sequence does
  EXPECT_EQ(pass.Index(), 2);
  EXPECT_EQ(pass.Size(), 5u);

  pass.CurrentEvent();  // Work_Right
  EXPECT_TRUE(Shown("inwork", "work_r"));
  EXPECT_EQ(T("inwork", "work_wall").Code(), 1);  // raised
  pass.CurrentEvent();                            // Right_Close
  EXPECT_FALSE(Shown("inwork", "work_r"));
  player->m_anim.Out();
  EXPECT_TRUE(pass.CurrentEvent());  // RightDoor, the last
  EXPECT_TRUE(Shown("inwork", "wall_r"));
  EXPECT_EQ(T("eveningliving", "wallin").Code(), 0);
  EXPECT_TRUE(player->m_anim.IsIn());                   // back indoors
  EXPECT_FALSE(Action::Manager::Instance()->isWait());  // affection is full: no ending
}

TEST_F(LocationTest, LeavingHomeOpensTheDoorOfWhereThePlayerGoes) {
  struct Case {
    State state;
    int day;
    bool street, work;
  } cases[] = {
      {State::DateOut, 3, true, false},
      {State::AloneOut, 3, true, false},  // a weekend outing
      {State::AloneOut, 2, false, true},  // a weekday
      {State::Work, 2, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state) * 100 + c.day);
    flow->m_situation.SetDay(c.day);
    Situation(c.state, Player::Situation::OutDate::Park);
    Place::Data& living = Lay("morningliving");
    T("street", "wall_l").Show(false);
    T("inwork", "wall_l").Show(false);
    T("morningliving", "wallout").Show(false);
    player->m_anim.In();
    partner->m_location.m_anim.In();
    auto& pass = living.m_location;
    while (!pass.IsAllClearEvent()) pass.CurrentEvent();
    Action::Manager::Instance()->InitInfo();
    EXPECT_EQ(Shown("street", "wall_l"), c.street);
    EXPECT_EQ(Shown("inwork", "wall_l"), c.work);
    EXPECT_EQ(T("morningliving", "wallout").Code(), 1);  // raised behind the player
    EXPECT_FALSE(player->m_anim.IsIn());
    EXPECT_FALSE(partner->m_location.m_anim.IsIn());
  }
}

TEST_F(LocationTest, MorningReLaidForAnOutDateAfterTheDoorCountsAllAsFired) {
  Situation(State::AloneOut);
  Place::Data& living = Lay("morningliving");
  EXPECT_TRUE(living.m_location.CurrentEvent());  // LeftDoor
  Situation(State::DateOut, Player::Situation::OutDate::Cafe);
  living.ResetLocation();
  EXPECT_EQ(living.m_location.Size(), 3u);
  EXPECT_TRUE(living.m_location.IsAllClearEvent());  // DateTalk and Sofa lie behind 13.5
}

TEST_F(LocationTest, EveningFallsOnTheWayOnADayAlone) {
  Situation(State::AloneOut);
  flow->m_situation.SetDay(3);
  Place::Data& street = Lay("street");
  auto& pass = street.m_location;
  T("street", "wall_l").Show(true);
  EXPECT_FALSE(pass.CurrentEvent());  // DoorClose
  EXPECT_FALSE(Shown("street", "wall_l"));
  EXPECT_FALSE(pass.CurrentEvent());  // Night: re-lays the street's own list
  EXPECT_TRUE(flow->m_situation.IsEvening());
  EXPECT_EQ(pass.Index(), 2);  // RightDoor is next, Night does not fire again
  EXPECT_EQ(recoded, (std::vector<std::string>{"recorder"}));
  EXPECT_TRUE(pass.CurrentEvent());
  EXPECT_TRUE(Shown("street", "wall_r"));

  // At home alone the sunrise event does the same with the tracker.
  flow->m_situation.Morning(false);
  Situation(State::AloneIn);
  Place::Data& week = Lay("weekliving");
  EXPECT_TRUE(week.m_location.CurrentEvent());
  EXPECT_TRUE(flow->m_situation.IsEvening());
  EXPECT_TRUE(week.m_location.IsAllClearEvent());
  EXPECT_EQ(recoded, (std::vector<std::string>{"recorder", "tracker"}));
}

TEST_F(LocationTest, OnADateBothWalkToTheSpotAndSit) {
  Situation(State::DateOut, Player::Situation::OutDate::Res);
  Place::Data& street = Lay("street");
  auto& walk = street.m_location_wait;
  EXPECT_FLOAT_EQ(walk.Events()[0]->pos, 9.6f);
  EXPECT_FALSE(walk.CurrentEvent());  // the player sits
  EXPECT_FALSE(player->m_anim.IsShow());
  EXPECT_TRUE(walk.CurrentEvent());  // the partner sits: the date begins
  EXPECT_TRUE(Action::Manager::Instance()->isWait());
}

TEST_F(LocationTest, TheNightAtTheBed) {
  flow->m_situation.SetDay(5);
  Situation(State::AloneOut);
  Place::Data& bed = Lay("bed");
  EXPECT_TRUE(bed.m_location_wait.CurrentEvent());
  EXPECT_TRUE(Shown("bed", "self"));
  EXPECT_FALSE(player->m_anim.IsShow());
  Drain();
  EXPECT_TRUE(flow->m_situation.IsMidNight());
  EXPECT_EQ(flow->m_situation.m_current_Day, 6);

  // A date night: the player lies down, and only the partner's arrival starts the night.
  flow->m_situation.SetDay(6);
  flow->m_situation.Evening(false);
  Situation(State::DateIn);
  partner->m_location.m_state = Partner::Location::state::together;
  player->m_anim.On(CharAnim::state::front);
  T("bed", "self").Show(false);
  Place::Data& date = Lay("bed");
  EXPECT_FALSE(date.m_location_wait.CurrentEvent());
  EXPECT_TRUE(Shown("bed", "self"));
  EXPECT_FALSE(player->m_anim.IsShow());
  EXPECT_FALSE(Action::Manager::Instance()->isWait());
  EXPECT_TRUE(date.m_location_wait.CurrentEvent());
  EXPECT_EQ(partner->m_location.m_state, Partner::Location::state::bed);
  Drain();
  EXPECT_TRUE(flow->m_situation.IsMidNight());
}

TEST_F(LocationTest, OnDayEighteenTheBedStartsTheEnding) {
  flow->m_situation.SetDay(18);
  flow->m_scenMover.Set_SpeedAdder(9, true);
  Situation(State::AloneOut);
  Place::Data& bed = Lay("bed");
  bed.m_location_wait.CurrentEvent();
  EXPECT_EQ(flow->m_scenMover.m_speed_adder, GameValue::Timeflow_Speed_Basic);
  EXPECT_FLOAT_EQ(flow->m_scenMover.m_speed, GameValue::Timeflow_Speed_Basic);
  EXPECT_FALSE(bar->m_speed.m_node->ActiveSelf());
  EXPECT_TRUE(player->m_anim.IsShow());  // no lying down
  Drain();
  EXPECT_FALSE(flow->m_situation.IsMidNight());            // no sleep
  EXPECT_TRUE(eng::Log::Contains("[Action] BubbleTalk"));  // the player's last line
  EXPECT_TRUE(flow->m_scenMover.m_event != nullptr);       // the walk out
  flow->m_scenMover.m_event = nullptr;
  Action::Manager::Instance()->InitInfo();  // the walk out waits for its closing circle

  // On a date night the partner walks to the bed first; the partner's own event never fires.
  bar->m_speed.Active(true);
  flow->m_scenMover.Set_SpeedAdder(9, true);
  Situation(State::DateIn);
  partner->m_location.m_state = Partner::Location::state::together;
  Place::Data& date = Lay("bed");
  EXPECT_FALSE(date.m_location_wait.CurrentEvent());
  EXPECT_FALSE(bar->m_speed.m_node->ActiveSelf());
  EXPECT_EQ(flow->m_scenMover.m_speed_adder, GameValue::Timeflow_Speed_Basic);
  Action::Manager::Instance()->Update();
  EXPECT_TRUE(Action::Manager::Instance()->CheckCurrent("EndingPartner"));
  EXPECT_EQ(date.m_location_wait.Index(), 1);
  EXPECT_NE(partner->m_location.m_state, Partner::Location::state::bed);
}

TEST_F(LocationTest, DoorsTestTheEndingsOfALostPartner) {
  struct Case {
    int affection, found, important;
    bool murder, runaway;
  } cases[] = {
      {0, 0, 0, false, true},  // nothing found yet: running away
      {0, 11, 2, true, false},
      {1, 0, 5, false, false},
      {0, 10, 1, false, true},
  };
  std::vector<std::string> began;
  Action::Manager::Instance()->SetObserver(
      [&began](const Action::iData& step) { began.push_back(step.KindName()); });
  auto ending = [&began] {
    return std::find(began.begin(), began.end(), "EndingScene") != began.end();
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.affection * 10000 + c.found * 100 + c.important);
    player->m_heart.m_affection = c.affection;
    found = c.found;
    important = c.important;
    Place::Data& inwork = Lay("inwork");
    began.clear();
    inwork.m_location.CurrentEvent();  // HomeDoor
    Drain();
    EXPECT_EQ(ending(), c.murder);
    while (!inwork.m_location.IsAllClearEvent()) inwork.m_location.CurrentEvent();
    began.clear();
    Drain();
    EXPECT_EQ(ending(), c.runaway);
  }
}

TEST_F(LocationTest, EveningRoomShowsDuskOnlyInTheEveningAndFightsOverTheMail) {
  int fights = 0;
  Place::Location::Hooks::Get().afternoonFight = [&] { ++fights; };
  Place::Data& evening = Lay("eveningliving");
  eng::Sprite* dusk = static_cast<Place::EveningLiving&>(evening).m_nightwindow()->m_day;
  ASSERT_NE(dusk, nullptr);
  EXPECT_FALSE(dusk->Enabled());
  flow->m_situation.Evening(false);
  EXPECT_TRUE(dusk->Enabled());
  flow->m_situation.Morning(false);
  EXPECT_FALSE(dusk->Enabled());

  evening.m_location.CurrentEvent();
  EXPECT_EQ(fights, 0);
  player->m_situation.FightAfternoon(true);
  evening.m_location.InitInfo();
  evening.m_location.CurrentEvent();
  EXPECT_EQ(fights, 1);
  EXPECT_FALSE(player->m_situation.m_afternoon_fight);
  // No fight record yet: the flag is still cleared, and nothing else happens.
  Place::Location::Hooks::Get().afternoonFight = nullptr;
  player->m_situation.FightAfternoon(true);
  evening.m_location.InitInfo();
  evening.m_location.CurrentEvent();
  EXPECT_FALSE(player->m_situation.m_afternoon_fight);
  EXPECT_FALSE(Action::Manager::Instance()->isWait());
}

TEST(LocationEvents, AMissingTouchableIsAContentErrorNotACrash) {
  game::World world;
  Action::Manager::CreateInstance();
  Touch::Manager::CreateInstance();  // nothing registered
  eng::Log::SetEcho(false);
  Place::Bed bare;
  bare.InitData();
  bare.m_location_wait.InitInfo();
  eng::Log::Clear();
  bare.m_location_wait.CurrentEvent();
  EXPECT_TRUE(
      eng::Log::Contains("[Error] location event Bed.Sleep misses its touchable: bed/self"));
  EXPECT_FALSE(Action::Manager::Instance()->isWait());  // no sleep
  // An event fired before the boot looked its touchables up says so.
  Place::Inwork early;
  early.m_location.InitInfo();
  early.m_location.CurrentEvent();
  EXPECT_TRUE(eng::Log::Contains("Inwork.HomeDoor never looked up"));
  eng::Log::SetEcho(true);
}

}  // namespace
