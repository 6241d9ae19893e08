/*
 * Runs the day cycle: the day number and time of day, the row of places that scrolls past, and the
 * walk along it frame by frame. SceneMove scrolls the row and, once the front place has left the
 * camera, drops it and has Manager append the next key of the current loop. Situation changes the
 * time of day and has Manager relight the row. Sleeping into a weekday, or a weekend choice, picks
 * the loop that is walked next. InitData must run before a game is started or loaded, because it
 * fills the loops and looks up the special places.
 */
#include "game/day/time_flow.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/persistence/save_manager.h"
#include "game/queue/driver_messages.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"
#include "game/world/place.h"

namespace TimeFlow {

namespace {
// A hook may be unset, so test it before calling it, as the code below does.
Hooks& H() {
  return Hooks::Get();
}
void Send(eng::Node* to, const char* request) {
  if (to) to->SendMessage(request);
}
std::string Code(const char* key) {
  return TextData::Manager::Instance().Code(key);
}
// Without a queue instance the answer is false, so the walk runs freely.
bool QueueBusy() {
  Action::Manager* q = Action::Manager::Instance();
  return q && q->isWait();
}
Player::Manager* ThePlayer() {
  return Player::Manager::Instance();
}
Partner::Manager* ThePartner() {
  return Partner::Manager::Instance();
}
}  // namespace

// ---- situation -------------------------------------------------------------------------------

void Situation::InitDay() {
  m_isWeekend = false;
  m_current_Day = 1;
  if (H().dayDisplay) H().dayDisplay(m_current_Day);
}

// m_isWeekend is a cached result of CheckWeekend, so a change of day has to go through here or set
// the flag itself, as InitDay does.
void Situation::SetDay(int d) {
  m_current_Day = d;
  m_isWeekend = CheckWeekend();
  if (H().dayDisplay) H().dayDisplay(m_current_Day);
}

void Situation::NextDay(int plus) {
  SetDay(m_current_Day + plus);
}

// True on exact multiples of Timeflow_WeekDay: the first weekend is the day with that number, the
// second is twice that number, and the days between are weekdays.
bool Situation::CheckWeekend() const {
  return m_current_Day % GameValue::Timeflow_WeekDay == 0;
}
// Integer division, so the count starts at 0 and already rises on the weekend day itself: day
// Timeflow_WeekDay gives 1, the day before it gives 0.
int Situation::Week() const {
  return m_current_Day / GameValue::Timeflow_WeekDay;
}
bool Situation::CheckEnding() const {
  return m_current_Day >= GameValue::Timeflow_EndingDay;
}

void Situation::Morning(bool isCreateTouch) {
  // The state is set first because TimeName reads it, as does the evening source installed in
  // InitData.
  m_eState = State::morning;
  if (Manager* m = Manager::Instance()) m->Morning();
  TimeName();
  if (isCreateTouch)
    if (Manager* m = Manager::Instance()) m->CreateTouchs();
}

void Situation::Evening(bool isCreateTouch) {
  m_eState = State::evening;
  if (Manager* m = Manager::Instance()) m->Sunset();
  TimeName();
  if (isCreateTouch)
    if (Manager* m = Manager::Instance()) m->CreateTouchs();
}

// The day advances before the save, so the automatic slot holds the new day together with the
// midnight state. Whatever runs later in the night, such as Manager::Sleep, therefore sees the
// weekend flag of the coming day.
void Situation::StartSleep() {
  Send(m_gameObject, Action::Driver::kSleepStart);
  m_eState = State::midnight;
  TimeName();
  NextDay(1);
  if (Save::Manager* saves = Save::Manager::Instance()) saves->Save(0);  // the automatic slot
}

void Situation::Sleep(float time) {
  // Exactly 0 asks for the black screen at once, with no argument; other values travel with the
  // kSleep message.
  if (time == 0) {
    Send(m_gameObject, Action::Driver::kOnBlack);
  } else if (m_gameObject) {
    m_gameObject->SendMessage(Action::Driver::kSleep, eng::Arg{time});
  }
}

void Situation::EndSleep() {
  Send(m_gameObject, Action::Driver::kSleepEnd);
}
void Situation::LightOn() {
  Send(m_gameObject, Action::Driver::kOffBlack);
}

// Clears the weekend flag directly and leaves the day number alone; InitFirstDay sets that
// afterwards through InitDay.
void Situation::FirstWeekdayMorning() {
  Send(m_gameObject, Action::Driver::kOffBlack);
  m_isWeekend = false;
  Morning(true);
}

// Midnight's text holds the time label and the activity label, split at the comma. By day the
// activity is the player's own for the new time of day: a weekend choice made at midnight (the
// weekend selection comes before the morning) must not keep the night's "bed" all day.
void Situation::TimeName() {
  // Without a label hook the whole update is skipped, including the refresh of the player's
  // activity name.
  if (!H().timeLabel) return;
  auto activity = [] {
    Player::Manager* player = ThePlayer();
    if (player && !player->m_situation.IsMoveingTalk) player->m_situation.NameOn();
  };
  switch (m_eState) {
    case State::morning:
      H().timeLabel(Code("time_morning"), "");
      activity();
      break;
    case State::evening:
      H().timeLabel(Code("time_night"), "");
      activity();
      break;
    case State::midnight: {
      std::string text = Code("time_midnight");
      // Only the first comma splits, and nothing is trimmed: "A,B" gives "A" and "B", while a
      // space after the comma would stay in the second label.
      size_t comma = text.find(',');
      if (comma == std::string::npos)
        H().timeLabel(text, "");
      else
        H().timeLabel(text.substr(0, comma), text.substr(comma + 1));
      break;
    }
  }
}

// SetDay recomputes the weekend flag, which Manager::LoadSave relies on right after this call. The
// time of day is stored as the number of the State value, so renumbering that enum would change
// the meaning of existing saves.
void Situation::LoadSave(const Save::GameData& save) {
  Send(m_gameObject, Action::Driver::kOffBlack);
  SetDay(save.m_day);
  m_eState = static_cast<State>(save.m_timeflow_situation);
  TimeName();
}

// ---- scene mover -----------------------------------------------------------------------------

void SceneMove::InitData() {
  m_speed_adder = GameValue::Timeflow_Speed_Basic;
}

// Needs the row to be laid out already, since it searches the row for pending events. It also puts
// the speed back to basic, so a caller with its own speed must set it afterwards.
void SceneMove::InitInfo() {
  m_event = nullptr;
  initSpeed();
  m_wait_time = 0;
  m_dontmove = Move::nothing;
  m_location = checkEvent();
  m_location_wait = checkWaitEvent();
}

// Takes the first place in row order that still has an event pending. The result points into that
// place, so it has to be looked up again whenever the row changes; AddLoop does this through
// RecheckLocation.
Place::Location::Manager* SceneMove::checkEvent() {
  for (Place::Data* p : m_flow)
    if (!p->m_location.IsAllClearEvent()) return &p->m_location;
  return nullptr;
}

Place::Location::Manager* SceneMove::checkWaitEvent() {
  for (Place::Data* p : m_flow)
    if (!p->m_location_wait.IsAllClearEvent()) return &p->m_location_wait;
  return nullptr;
}

void SceneMove::RecheckLocation() {
  m_location = checkEvent();
  m_location_wait = checkWaitEvent();
}

// The value is used up by move_speed, not by the clock: 10 at speed 5 lasts until the frame times
// add up to 2, and at speed 0 it never runs out.
void SceneMove::DontmoveTimer(float sec) {
  m_dontmove = Move::timer;
  m_wait_time = sec;
}

// Releasing also cancels a running timer, because both share m_dontmove, and it calls
// EnqueueUpdater just as the timer does when it runs out.
void SceneMove::DontMoveForce(bool isForce) {
  if (isForce) {
    m_dontmove = Move::force;
    return;
  }
  m_dontmove = Move::nothing;
  if (Action::Manager* q = Action::Manager::Instance()) q->EnqueueUpdater();
}

void SceneMove::initSpeed() {
  m_speed_adder = GameValue::Timeflow_Speed_Basic;
  Walk_Normal_Speed();
}

// m_speed_adder is the chosen setting and m_speed the one in effect. Stopping zeroes only m_speed,
// so the setting is still there to return to here.
void SceneMove::Walk_Normal_Speed() {
  m_speed = static_cast<float>(m_speed_adder);
  if (H().speedControl) H().speedControl(true);
}

void SceneMove::Walk_Stop_Speed() {
  m_speed = 0;
  if (H().speedControl) H().speedControl(false);
}

// With `play` false only the setting changes, and the current walk keeps its speed until the
// setting is next applied.
void SceneMove::Set_SpeedAdder(int value, bool play) {
  m_speed_adder = value;
  if (play) m_speed = static_cast<float>(value);
}

// Zero or a negative value falls back to the basic speed; taken literally, 0 would leave the walk
// standing still.
void SceneMove::Init_SpeedAdderValue(int value) {
  if (value <= 0) value = GameValue::Timeflow_Speed_Basic;
  m_speed_adder = value;
  m_speed = static_cast<float>(value);
}

// Must be paired with End_Skip: a second call in between would store the skip speed itself, and
// the speed from before the skip would be lost.
void SceneMove::Start_Skip() {
  m_speed_skip_temp = m_speed;
  m_speed = static_cast<float>(GameValue::Timeflow_Speed_Basic);
}

void SceneMove::End_Skip() {
  m_speed = m_speed_skip_temp;
}

// The setting stays within 1 to 11: at 11 a step up changes nothing, and at 1 a step down changes
// nothing. The new value takes effect at once, so a step also sets a stopped walk going again.
void SceneMove::Speed_Adder_Up() {
  m_speed_adder = std::min(m_speed_adder + 1, 11);
  m_speed = static_cast<float>(m_speed_adder);
}

void SceneMove::Speed_Adder_Down() {
  m_speed_adder = std::max(m_speed_adder - 1, 1);
  m_speed = static_cast<float>(m_speed_adder);
}

void SceneMove::MoveToPlayerEnding() {
  m_event = [this] { _endingPlayer(); };
}

// The position is kept in a member because the walk runs over many later frames, long after this
// call has returned.
void SceneMove::MoveToPartnerEnding(float pos) {
  m_partner_pos = pos;
  m_event = [this] { _endingPartner(); };
}

void SceneMove::Tutorial() {
  m_event = [this] { _tutorialPlayer(); };
}

// The free walk and its holds run only while the queue is not waiting. The scripted walks in
// m_event are the reverse: they advance only while it is waiting, and otherwise stay pending.
void SceneMove::Update() {
  float smooth = eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().smooth_dt : 0;
  move_speed = smooth * m_speed;
  if (!QueueBusy()) {
    switch (m_dontmove) {
      case Move::nothing:
        _nothing();
        break;
      case Move::force:
        break;
      case Move::timer:
        _timer();
        break;
    }
  } else if (m_event) {
    // Clearing m_event inside the walk would destroy the function while it is still running; the
    // copy keeps it alive until it returns.
    auto event = m_event;  // the walk may clear itself
    event();
  } else {
    StandStill();
  }
}

// While the world is held nobody walks, not even on the spot: a walking figure stands facing
// front until the walk goes on, which turns it back.
void SceneMove::StandStill() {
  // Only the two walking animations are replaced, so a figure in another pose keeps it.
  auto stand = [](CharAnim::Info& anim) {
    if (anim.IsShow() &&
        (anim.Current() == CharAnim::state::walk || anim.Current() == CharAnim::state::leftwalk))
      anim.Front();
  };
  if (Player::Manager* player = ThePlayer()) stand(player->m_anim);
  if (Partner::Manager* partner = ThePartner()) stand(partner->m_location.m_anim);
}

// The timer counts walking distance: it does not run while the walk is stopped.
void SceneMove::_timer() {
  // The check comes before the subtraction, so the release happens one frame after the value
  // reaches zero or less: 3 at a move_speed of 2 goes to 1, then -1, and the third frame releases.
  if (m_wait_time > 0) {
    m_wait_time -= move_speed;
    return;
  }
  m_dontmove = Move::nothing;
  if (Action::Manager* q = Action::Manager::Instance()) q->EnqueueUpdater();
}

// The next event is searched for only when the player is at the spot and CurrentEvent returns
// true; otherwise the same one is tested again next frame.
void SceneMove::checkLocation() {
  Player::Manager* player = ThePlayer();
  if (!m_location || !player) return;
  if (m_location->CheckLocation(player->PosX()) && m_location->CurrentEvent())
    m_location = checkEvent();
}

void SceneMove::FireWaitEvent() {
  if (m_location_wait && m_location_wait->CurrentEvent()) m_location_wait = checkWaitEvent();
  if (H().bubbleFollow) H().bubbleFollow();
}

// Works in two modes. Normally the places scroll and the figures just get Moving. When the pending
// wait event asks for character movement, the row stands still and the figures walk to its
// position, and the event fires only on arrival.
void SceneMove::_nothing() {
  Player::Manager* player = ThePlayer();
  Partner::Manager* partner = ThePartner();
  if (!player) return;
  auto follow = [] {
    if (H().bubbleFollow) H().bubbleFollow();
  };
  if (player->m_anim.IsShow()) {
    if (!m_location_wait || !m_location_wait->IsCharacterMove()) {
      for (Place::Data* p : m_flow) p->Moving(move_speed);
      player->Moving(move_speed);
      if (partner) partner->Moving(move_speed);
      follow();
      // The front place leaves the row before AddLoop runs, because AddLoop refuses a place that
      // is still in the row and could otherwise not lay out the same one again.
      if (!m_flow.empty() && m_flow[0]->OutOfCamera()) {
        m_flow.erase(m_flow.begin());
        if (Manager* m = Manager::Instance()) m->AddLoop(false);
      }
      checkLocation();
      if (Cursor* c = Cursor::Instance()) c->Move(move_speed);
      return;
    }
    float target = m_location_wait->LocationPos();
    // MoveForward returns true while there is still way to go, so what follows this block runs
    // only once the player has arrived.
    if (player->MoveForward(move_speed, target)) {
      if (partner) partner->MoveForward(move_speed, target);
      checkLocation();
      follow();
      return;
    }
    // A walking talk that is still open holds the event back: this branch repeats each frame,
    // partner turned right, until the talk's flag is cleared.
    if (player->m_situation.IsMoveingTalk) {
      if (partner && partner->m_location.m_anim.IsShow()) partner->m_location.m_anim.Right();
      follow();
      return;
    }
    FireWaitEvent();
    return;
  }
  // The player is hidden only while the partner has a walk-to event ahead (a date seat).
  if (!partner || !partner->m_location.m_anim.IsShow() || !m_location_wait) return;
  if (partner->MoveForward(move_speed, m_location_wait->LocationPos())) {
    follow();
    return;
  }
  FireWaitEvent();
}

// A missing player counts as arrived, so the tutorial step still follows.
void SceneMove::_tutorialPlayer() {
  Player::Manager* player = ThePlayer();
  if (player && player->MoveForward(move_speed, 0)) return;
  m_event = nullptr;
  if (Action::Manager* q = Action::Manager::Instance()) q->Next(Action::Kind::StartTutorial);
  if (H().waitTutorial) H().waitTutorial();
}

// Runs each frame until the partner arrives, or at once without a partner. m_event is cleared
// before the hook is called, so a new walk set from the hook is not wiped out.
void SceneMove::_endingPartner() {
  Partner::Manager* partner = ThePartner();
  if (partner && partner->MoveForward(move_speed, m_partner_pos)) return;
  if (partner) partner->m_location.SleepAloneInBed();
  if (Action::Manager* q = Action::Manager::Instance()) q->Next(Action::Kind::EndingPartner);
  initSpeed();
  m_event = nullptr;
  // The player's last line and the walk out follow as steps.
  if (H().partnerEndingArrived) H().partnerEndingArrived();
}

void SceneMove::_endingPlayer() {
  Player::Manager* player = ThePlayer();
  if (player && player->MoveForward(move_speed, GameValue::Camera_Helf + 3)) return;
  m_event = nullptr;
}

// ---- the day cycle ---------------------------------------------------------------------------

Manager::Manager() = default;

void Manager::Connect(eng::Node& trans) {
  m_gameObject = &trans;
  m_situation.m_gameObject = &trans;
}

// m_loop points at one of these member vectors, so they must outlive it and a copied Manager would
// still point into the old one. The keys have to match names known to Place::Manager; AddLoop
// appends nothing for an unknown key.
void Manager::InitWeek() {
  m_weekday = {"morningliving", "inwork", "eveningliving", "bed"};
  m_weekend_street = {"morningliving", "street", "eveningliving", "bed"};
  m_weekend_house = {"weekliving", "bed"};
  m_loop = &m_weekday;
}

void Manager::InitData() {
  InitWeek();
  // The source captures nothing and looks the manager up on each call, so with no manager it
  // simply answers day.
  m_scenMover.InitData();
  // A place laid out after dusk takes the night's light and window: in the evening, and at
  // midnight (a game loaded at night); the morning turns every place of the row back to day.
  Place::Data::SetEveningSource([] {
    Manager* m = Manager::Instance();
    return m && !m->m_situation.IsMoring();
  });
  // These stay null when the place is missing or of another type, so their users test them first.
  street = dynamic_cast<Place::Street*>(PlaceOf("street"));
  weekLiving = dynamic_cast<Place::WeekLiving*>(PlaceOf("weekliving"));
  bed = PlaceOf("bed");
}

Place::Data* Manager::PlaceOf(const std::string& key) const {
  Place::Manager* places = Place::Manager::Instance();
  return places ? places->Get(key) : nullptr;
}

void Manager::InitFirstDay() {
  m_situation.FirstWeekdayMorning();
  Close();
  Place::Data* first = PlaceOf("startbed");
  Place::Data* second = PlaceOf("morningliving");
  if (Partner::Manager* partner = ThePartner()) partner->m_location.FirstDay();
  if (first && second) {
    // Places are laid out in a chain: the first stands alone and each further one is placed from
    // the one before it, so the order of these calls matters.
    first->Init_First();
    second->Init(*first);
    m_flow = {first, second};
  }
  // "startbed" belongs to no loop, and "morningliving", index 0 of the weekday loop, is already in
  // the row. The next place to append is therefore index 1, "inwork".
  m_flow_current = 1;
  m_loop = &m_weekday;
  m_situation.InitDay();
  if (Player::Manager* player = ThePlayer()) player->m_situation.AloneOut();
  m_scenMover.InitInfo();
  // Starts one step below the basic speed unless an ending has been seen. It must follow InitInfo,
  // which would reset it.
  int speed = H().anyEndingSeen && H().anyEndingSeen() ? GameValue::Timeflow_Speed_Basic
                                                       : GameValue::Timeflow_Speed_Basic - 1;
  m_scenMover.Set_SpeedAdder(speed, true);
  if (H().startTutorial) H().startTutorial();
}

std::vector<std::string> Manager::SaveWalk() const {
  std::vector<std::string> names;
  for (Place::Data* place : m_flow) {
    place->Save();
    names.push_back(place->m_name);
  }
  return names;
}

void Manager::SaveCurrent(Save::GameData& data) const {
  data.m_day = m_situation.m_current_Day;
  data.m_timeflow_situation = static_cast<int32_t>(m_situation.m_eState);
  // Despite its name, the saved count is the index in the loop of the next place to append, not
  // the length of the row.
  data.m_flow_count = m_flow_current;
  data.m_game_speed = m_scenMover.m_speed_adder;
}

bool Manager::LoadSave(const Save::GameData& save) {
  // A record naming a place that does not exist cannot be walked: refuse it whole.
  for (auto& e : save.m_place)
    if (!e || !PlaceOf(e->m_name)) return false;
  m_situation.LoadSave(save);
  Close();
  for (auto& e : save.m_place) {
    Place::Data* p = PlaceOf(e->m_name);
    p->LoadSave(*e);
    m_flow.push_back(p);
  }
  // The loop itself is not saved; it is worked out from the weekend flag and the player's state.
  // The player must therefore be loaded before this point, or a weekend save would continue on the
  // wrong loop.
  m_flow_current = save.m_flow_count;
  m_loop = &m_weekday;
  if (m_situation.IsWeekend())
    if (Player::Manager* player = ThePlayer()) {
      auto s = player->m_situation.m_eState;
      using S = Player::Situation::State;
      if (s == S::DateOut || s == S::AloneOut) m_loop = &m_weekend_street;
      if (s == S::DateIn || s == S::AloneIn) m_loop = &m_weekend_house;
    }
  m_scenMover.InitInfo();
  // Has to come after InitInfo, which sets the speed back to basic.
  m_scenMover.Init_SpeedAdderValue(save.m_game_speed);
  return true;
}

// 0 is the date at home; 1 to 3 go out, and the number is cast straight to OutDate, so that enum
// must keep the same order. Any other number changes neither state nor loop, but the row is still
// cut and extended.
void Manager::SelectDate(int number) {
  Player::Manager* player = ThePlayer();
  Partner::Manager* partner = ThePartner();
  using S = Player::Situation;
  if (number == 0) {
    if (player) {
      player->m_situation.m_eDate = S::OutDate::nothing;
      player->m_situation.m_eState = S::State::DateIn;
      player->m_situation.NameOn();
    }
    if (partner) partner->m_location.ReadyInDate();
    m_loop = &m_weekend_house;
    if (weekLiving) weekLiving->ResetLocation();
  } else if (number >= 1 && number <= 3) {
    if (player) {
      player->m_situation.m_eDate = static_cast<S::OutDate>(number);
      player->m_situation.m_eState = S::State::DateOut;
      player->m_situation.NameOn();
    }
    if (partner) partner->m_location.ReadyOutDate();
    m_loop = &m_weekend_street;
    if (street) street->ResetLocation();
  }
  AddLoop(true);
}

// 0 stays in and 1 goes out. The outing date is cleared in both cases, so none is left over from
// an earlier weekend.
void Manager::SelectAlone(int number) {
  Player::Manager* player = ThePlayer();
  Partner::Manager* partner = ThePartner();
  using S = Player::Situation;
  if (number == 0 || number == 1) {
    if (player) {
      player->m_situation.m_eDate = S::OutDate::nothing;
      player->m_situation.m_eState = number == 1 ? S::State::AloneOut : S::State::AloneIn;
      player->m_situation.NameOn();
    }
    if (partner) partner->m_location.Alone();
    m_loop = number == 1 ? &m_weekend_street : &m_weekend_house;
    if (number == 1 && street) street->ResetLocation();
    if (number == 0 && weekLiving) weekLiving->ResetLocation();
  }
  AddLoop(true);
}

// Appends the loop's next place to the row. With `isBed` the places beyond the bed are first
// closed and removed and the loop restarts at its first key, so that what follows the night comes
// from the newly chosen loop.
void Manager::AddLoop(bool isBed) {
  if (!m_loop || m_loop->empty()) return;
  if (isBed) {
    auto it = std::find_if(m_flow.begin(), m_flow.end(),
                           [](Place::Data* p) { return p->m_name == "bed"; });
    if (it != m_flow.end()) {
      for (auto after = it + 1; after != m_flow.end(); ++after) (*after)->Close();
      m_flow.erase(it + 1, m_flow.end());
    }
    m_flow_current = 0;
  }
  // Brings an index from a longer loop into range: 3 becomes 1 in the two-key m_weekend_house.
  m_flow_current %= static_cast<int>(m_loop->size());
  Place::Data* next = PlaceOf((*m_loop)[m_flow_current]);
  // When the place is already in the row, nothing is appended and the index stays put, so a later
  // call tries the same key again. After "bed", index 3 of the weekday loop, the index wraps to 0.
  if (next && std::find(m_flow.begin(), m_flow.end(), next) == m_flow.end()) {
    if (m_flow.empty())
      next->Init_First();
    else
      next->Init(*m_flow.back());
    m_flow.push_back(next);
    m_flow_current = (m_flow_current + 1) % static_cast<int>(m_loop->size());
  }
  m_scenMover.RecheckLocation();
}

void Manager::Sleep(float time) {
  m_situation.Sleep(time);
  // The day has already moved on in StartSleep. Into a weekday the row can be extended at once;
  // into a weekend it waits for SelectDate or SelectAlone to name the loop.
  if (m_situation.IsWeekday()) {
    m_loop = &m_weekday;
    AddLoop(true);
  }
}

void Manager::CreateTouchs() {
  for (Place::Data* p : m_flow) p->CreateTouchs();
}

// Only empties the row; the places themselves belong to Place::Manager and can be laid out again.
void Manager::Close() {
  for (Place::Data* p : m_flow) p->Close();
  m_flow.clear();
}

void Manager::Sunset() {
  for (Place::Data* p : m_flow) {
    p->m_backLight.Sunset();
    p->ResetLocation();
  }
}

void Manager::Morning() {
  for (Place::Data* p : m_flow) {
    p->m_backLight.Morning();
    p->ResetLocation();
  }
}

std::vector<std::string> Manager::RowNames() const {
  std::vector<std::string> out;
  for (Place::Data* p : m_flow) out.push_back(p->m_name);
  return out;
}

std::string Manager::StateJson() const {
  // Indexed by the State value, so the order here must follow that enum; kModes depends on Move in
  // the same way.
  static const char* kTimes[] = {"morning", "evening", "midnight"};
  std::string row = "[";
  for (Place::Data* p : m_flow) {
    // The opening bracket alone makes size 1, so the comma is added only from the second name on.
    if (row.size() > 1) row += ",";
    row += eng::text::JsonQuote(p->m_name);
  }
  row += "]";
  static const char* kModes[] = {"nothing", "force", "timer"};
  return "{\"day\":" + std::to_string(m_situation.m_current_Day) + ",\"timeOfDay\":\"" +
         kTimes[static_cast<int>(m_situation.m_eState)] +
         "\",\"weekend\":" + (m_situation.IsWeekend() ? "true" : "false") + ",\"row\":" + row +
         ",\"mover\":{\"mode\":\"" + kModes[static_cast<int>(m_scenMover.m_dontmove)] +
         "\",\"speed\":" + eng::text::FloatToString(m_scenMover.m_speed) +
         ",\"setting\":" + std::to_string(m_scenMover.m_speed_adder) + "}}";
}

}  // namespace TimeFlow
