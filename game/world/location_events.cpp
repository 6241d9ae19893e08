/*
 * Carries out what happens when the walk reaches an event of a place, and decides which events a
 * place has on a given day. The place constructors create the events once and list them; InitData
 * then finds the touchables they act on, and ResetLocation re-lays the lists from the same objects
 * by the player's state. When an event fires, its Do works through the singletons for touchables,
 * player, partner and clock, through the optional hooks, or through the scene operations. An event
 * with touchables needs InitData before its first Do; Ready turns it away otherwise.
 */
#include "game/world/location_events.h"

#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/queue/scene_ops.h"
#include "game/story/moving_talk.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"

namespace Place {

namespace {

Location::Hooks& H() {
  // The Hooks object can be used at once, but its functions may be unset, so callers test the one
  // they need first.
  return Location::Hooks::Get();
}
Player::Manager* ThePlayer() {
  return Player::Manager::Instance();
}
Partner::Manager* ThePartner() {
  return Partner::Manager::Instance();
}
TimeFlow::Situation* Clock() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  // Points into the manager itself, so the result is null when there is no TimeFlow manager and
  // callers must test it.
  return flow ? &flow->m_situation : nullptr;
}
Player::Situation::State PlayerState() {
  Player::Manager* p = ThePlayer();
  // Without a player the state is Nothing, which opens no door in LeftDoor and leaves WeekLiving's
  // lists alone.
  return p ? p->GetSituation() : Player::Situation::State::Nothing;
}
int Affection() {
  Player::Manager* p = ThePlayer();
  // With no player the answer is 100, so the endings that need an affection of 0 or less cannot
  // start.
  return p ? p->m_heart.m_affection : 100;
}
int Count(const std::function<int()>& counter) {
  // An unset counter counts as 0. That fails the "more than 1" test in HomeDoor but passes the "at
  // most 10" test in RightDoor, where affection alone then decides.
  return counter ? counter() : 0;
}

void DoorSound() {
  if (H().doorSound) H().doorSound();
}

// Both figures take the outdoor look when leaving the house and the indoor one coming back.
void FiguresOut() {
  if (Player::Manager* p = ThePlayer()) p->m_anim.Out();
  if (Partner::Manager* p = ThePartner()) p->m_location.m_anim.Out();
}
void FiguresIn() {
  if (Player::Manager* p = ThePlayer()) p->m_anim.In();
  if (Partner::Manager* p = ThePartner()) p->m_location.m_anim.In();
}

void Show(Touch::Data* t, bool on) {
  if (t) t->Show(on);
}

// The last night: the walk is back at the basic speed and the player can no longer change it.
void LastNightSpeed() {
  if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) flow->m_scenMover.initSpeed();
  if (H().speedLocked) H().speedLocked();
}

bool IsLastNight() {
  TimeFlow::Situation* clock = Clock();
  // Without a clock no night counts as the last one, and the bed events take their ordinary
  // course.
  return clock && clock->CheckEnding();
}

void Evening() {
  if (TimeFlow::Situation* clock = Clock()) clock->Evening(true);
}

void Recode(const std::string& item) {
  if (H().recode) H().recode(item);
}

}  // namespace

// ---- looking up touchables -------------------------------------------------------------------

namespace Location {

Touch::Data* TouchEvent::Find(std::string_view place, std::string_view name) {
  Touch::Manager* touches = Touch::Manager::Instance();
  Touch::Data* t = touches ? touches->Get(place, name) : nullptr;
  // A miss is noted instead of stopping InitData, so one pass collects them all for Ready to
  // report.
  if (!t) Missing(place, name);
  return t;
}

// The body lives here and not in the header, so an event class in another source file cannot use
// FindAs without moving it or instantiating it explicitly.
template <class T>
T* TouchEvent::FindAs(std::string_view place, std::string_view name) {
  Touch::Manager* touches = Touch::Manager::Instance();
  T* t = touches ? touches->GetAs<T>(place, name) : nullptr;
  if (!t) Missing(place, name);
  return t;
}

void TouchEvent::Missing(std::string_view place, std::string_view name) {
  m_missing.push_back(std::string(place) + "/" + std::string(name));
}

bool TouchEvent::Ready() const {
  // Passes when the lookup has run and nothing was missing; the log text tells the two failures
  // apart. Each name gets a leading space, so two misses read "misses its touchable: street/wall_l
  // inwork/wall_l".
  if (m_looked && m_missing.empty()) return true;
  std::string what;
  for (auto& m : m_missing) what += " " + m;
  eng::Log::Write(std::string("[Error] location event ") + m_event +
                  (m_looked ? " misses its touchable:" + what : " never looked up its touchables"));
  return false;
}

void DateSeat::InitData() {
  // Has to come before the lookups. It empties the list of misses, so a repeated InitData does not
  // report old ones; called afterwards, it would wipe the new misses and let Ready pass with null
  // pointers.
  BeginLookup();
  m_date = FindAs<Touch::Date::Base>("street", m_spot);
}

void DateSeat::Do() {
  if (!Ready()) return;
  // One class serves both figures: the flag given by the concrete seat, such as PartnerCafe, picks
  // who sits down.
  if (m_isPartner) {
    if (Partner::Manager* p = ThePartner()) p->DateSetting();
  } else if (Player::Manager* p = ThePlayer()) {
    p->DateSetting();
  }
}

}  // namespace Location

// ---- the morning living room -----------------------------------------------------------------

void MorningLiving::LeftDoor::InitData() {
  // Both doors are looked up because the choice is made only when the event fires. A single miss
  // blocks the whole event, even if that day would have used the other door.
  BeginLookup();
  m_street = Find("street", "wall_l");
  m_work = Find("inwork", "wall_l");
  m_wallout = FindAs<Touch::Wall>("morningliving", "wallout");
}

// The door that opens is the one of the place the player is going to.
void MorningLiving::LeftDoor::Do() {
  if (!Ready()) return;
  TimeFlow::Situation* clock = Clock();
  switch (PlayerState()) {
    case Player::Situation::State::DateOut:
      Show(m_street, true);
      break;
    case Player::Situation::State::AloneOut:
      // A day out alone leads to the street at the weekend and to work otherwise; with no clock it
      // counts as a working day.
      if (clock && clock->IsWeekend()) {
        if (Touch::Manager* touches = Touch::Manager::Instance()) touches->m_event.DateBetray();
        Show(m_street, true);
      } else {
        Show(m_work, true);
      }
      break;
    // In any other state no door opens, but the wall, the figures' look and the sound below still
    // follow.
    default:
      break;
  }
  // Used without a null test: Ready has already made sure that the lookup succeeded.
  m_wallout->Appear();
  FiguresOut();
  DoorSound();
}

void MorningLiving::DateTalk::Do() {
  Action::Scene::MovingTalk();
}

void MorningLiving::Sofa::Do() {
  // On an out-date this event is listed after DateTalk, so MovingTalk has already been called when
  // the talk is repositioned.
  if (Partner::Manager* p = ThePartner()) p->m_location.TogetherWalk();
  if (auto* talk = GameData::MovingTalk::Manager::Instance()) talk->Reposition();
}

// ---- the workplace ---------------------------------------------------------------------------

void Inwork::HomeDoor::InitData() {
  BeginLookup();
  m_door = Find("inwork", "wall_l");
}

void Inwork::HomeDoor::Do() {
  if (!Ready()) return;
  Show(m_door, false);
  // Needs at least two important pieces of evidence: with affection 0, a count of 1 changes
  // nothing and a count of 2 starts the ending. The door sound plays either way.
  if (Affection() <= 0 && Count(H().evidenceImportant) > 1) Action::Scene::GoEnding("살해");
  DoorSound();
}

void Inwork::Work_Left::InitData() {
  BeginLookup();
  m_door = Find("inwork", "work_l");
  m_wall = FindAs<Touch::Wall>("inwork", "work_wall");
}

void Inwork::Work_Left::Do() {
  if (!Ready()) return;
  Show(m_door, true);
  // Work_Right calls Appear on this same wall, so the two events belong together and must keep
  // their order in the list.
  m_wall->DisAppear();
  DoorSound();
}

void Inwork::Working::InitData() {
  BeginLookup();
  m_door = Find("inwork", "work_l");
}

void Inwork::Working::Do() {
  if (!Ready()) return;
  Action::Scene::StartWorking();
}

void Inwork::Work_Right::InitData() {
  BeginLookup();
  m_door = Find("inwork", "work_r");
  m_wall = FindAs<Touch::Wall>("inwork", "work_wall");
}

void Inwork::Work_Right::Do() {
  if (!Ready()) return;
  Show(m_door, true);
  m_wall->Appear();
  DoorSound();
}

void Inwork::Right_Close::InitData() {
  BeginLookup();
  m_door = Find("inwork", "work_r");
}

void Inwork::Right_Close::Do() {
  if (!Ready()) return;
  // Closes the door that Work_Right opened; the events stand at 0.1 and 3.1, so the player is
  // through by then.
  Show(m_door, false);
  DoorSound();
}

void Inwork::RightDoor::InitData() {
  BeginLookup();
  m_door = Find("inwork", "wall_r");
  // The wall belongs to the evening living room, not to the workplace, so that room's touchables
  // must exist before this lookup. Street::RightDoor uses the same wall.
  m_wallin = FindAs<Touch::Wall>("eveningliving", "wallin");
}

void Inwork::RightDoor::Do() {
  if (!Ready()) return;
  Show(m_door, true);
  m_wallin->DisAppear();
  FiguresIn();
  // Ten pieces of evidence found still start this ending, eleven do not.
  if (Affection() <= 0 && Count(H().evidenceFound) <= 10) Action::Scene::GoEnding("가출");
  DoorSound();
}

// ---- the evening living room -----------------------------------------------------------------

// The mail taken from the mailbox this morning comes up now.
void EveningLiving::AfternoonFight::Do() {
  Player::Manager* p = ThePlayer();
  if (!p || !p->m_situation.m_afternoon_fight) return;
  // Called before the hook, and also when no hook is installed, so the hook already sees the
  // changed situation.
  p->m_situation.FightAfternoon(false);
  if (H().afternoonFight) H().afternoonFight();
}

// ---- the bed ---------------------------------------------------------------------------------

void Bed::Sleep::InitData() {
  BeginLookup();
  m_self = Find("bed", "self");
}

void Bed::Sleep::Do() {
  if (!Ready()) return;
  // The last night replaces the whole ordinary course: the bed is not shown and StartSleep is not
  // called.
  if (IsLastNight()) {
    LastNightSpeed();
    Player::Manager* p = ThePlayer();
    // Without an ending text only the speech bubble is left out; the walk to the ending position
    // still starts.
    if (p && p->m_xmlData.m_ending)
      Action::Scene::BubbleTalkPlayer(p->m_xmlData.m_ending->GetText());
    Action::Scene::GoPlayerEndingPos();
    return;
  }
  Show(m_self, true);
  if (Player::Manager* p = ThePlayer()) p->m_anim.Off();
  Action::Scene::StartSleep();
}

void Bed::DatePlayerSleep::InitData() {
  BeginLookup();
  m_self = Find("bed", "self");
}

// The player lies down first; the partner then walks to the bed (the next event).
void Bed::DatePlayerSleep::Do() {
  if (!Ready()) return;
  if (IsLastNight()) {
    LastNightSpeed();
    Action::Scene::GoPartnerEndingPos();
    return;
  }
  // Unlike Sleep, this does not start the night: StartSleep is left to DatePartnerSleep, which
  // follows in the Date list.
  Show(m_self, true);
  if (Player::Manager* p = ThePlayer()) p->m_anim.Off();
}

void Bed::DatePartnerSleep::Do() {
  if (Partner::Manager* p = ThePartner()) p->m_location.SitInBed();
  // Outside the partner test, so the night begins even when there is no partner manager.
  Action::Scene::StartSleep();
}

// ---- the street ------------------------------------------------------------------------------

void Street::DoorClose::InitData() {
  BeginLookup();
  m_door = Find("street", "wall_l");
}

void Street::DoorClose::Do() {
  if (!Ready()) return;
  // Closes the same street/wall_l that MorningLiving::LeftDoor opens.
  Show(m_door, false);
  DoorSound();
}

void Street::Night::Do() {
  // Evening is set first, so the recorder hook and the history check already run in the evening
  // state.
  Evening();
  Recode("recorder");
  if (Player::Manager* p = ThePlayer()) p->m_history.Check();
}

void Street::RightDoor::InitData() {
  BeginLookup();
  m_door = Find("street", "wall_r");
  m_wallin = FindAs<Touch::Wall>("eveningliving", "wallin");
}

void Street::RightDoor::Do() {
  if (!Ready()) return;
  Show(m_door, true);
  m_wallin->DisAppear();
  FiguresIn();
  DoorSound();
}

// ---- the weekend living room -----------------------------------------------------------------

void WeekLiving::DateTalk::Do() {
  Action::Scene::MovingTalk();
}

void WeekLiving::Sofa::Do() {
  Action::Scene::StartInDate();
}

void WeekLiving::SunRise::Do() {
  // Despite the class name this brings on the evening, as Street::Night does, but with the tracker
  // and without a history check.
  Evening();
  Recode("tracker");
}

// ---- the places' lists -----------------------------------------------------------------------
// A new list fills in the loading mode, so the constructors add plainly: every event is listed
// once so that the boot's InitData reaches it, and the first lay-out re-lays the lists.

MorningLiving::MorningLiving()
    : m_leftDoor(std::make_shared<LeftDoor>()),
      m_dateTalk(std::make_shared<DateTalk>()),
      m_sofa(std::make_shared<Sofa>()) {
  m_backgroud = std::make_unique<BackGround>();
  // Events are added in walking order, here at -3.8, 6 and 13.5, because the list container steps
  // through them by index.
  m_location.Add(m_dateTalk);
  m_location.Add(m_sofa);
  m_location.Add(m_leftDoor);
}

// On an out-date the couple talks while walking and the partner joins at the sofa.
void MorningLiving::ResetLocation() {
  m_location.Clear();
  // This room has no walk-to events, so the list stays empty.
  m_location_wait.Clear();
  if (PlayerState() == Player::Situation::State::DateOut) {
    m_location.Add(m_dateTalk);
    m_location.Add(m_sofa);
  }
  m_location.Add(m_leftDoor);
}

Inwork::Inwork() {
  m_backgroud = std::make_unique<Sky>();
  // This place has no ResetLocation, and the lists hold the only references to its events. If
  // re-laying is ever added, keep the events in members first, or clearing could destroy them.
  m_location.Add(std::make_shared<HomeDoor>());
  m_location.Add(std::make_shared<Work_Left>());
  m_location.Add(std::make_shared<Work_Right>());
  m_location.Add(std::make_shared<Right_Close>());
  m_location.Add(std::make_shared<RightDoor>());
  // Working stands at -7.5, between Work_Left at -10.36 and Work_Right at 0.1, so the work falls
  // between the two doors.
  m_location_wait.Add(std::make_shared<Working>());
}

EveningLiving::EveningLiving() {
  // Must remain a NightWindow: m_nightwindow() casts this pointer without a check.
  m_backgroud = std::make_unique<NightWindow>();
  m_location.Add(std::make_shared<AfternoonFight>());
}

void EveningLiving::ResetLocation() {
  NightWindow* window = m_nightwindow();
  TimeFlow::Situation* clock = Clock();
  // The event list is left alone here; only the view changes. Without a clock it is switched off.
  if (window && window->m_day) window->m_day->SetEnabled(clock && clock->IsEvening());
}

Bed::Bed()
    : Normal{std::make_shared<Sleep>()},
      Date{std::make_shared<DatePlayerSleep>(), std::make_shared<DatePartnerSleep>()} {
  for (auto& e : Normal) m_location_wait.Add(e);
  for (auto& e : Date) m_location_wait.Add(e);
}

void Bed::ResetLocation() {
  Player::Manager* p = ThePlayer();
  // Without a player the bed is laid out for a night alone.
  bool date = p && p->m_situation.IsDate();
  m_location_wait.Clear();
  for (auto& e : date ? Date : Normal) m_location_wait.Add(e);
}

Street::Street()
    : m_doorClose(std::make_shared<DoorClose>()),
      m_night(std::make_shared<Night>()),
      m_rightDoor(std::make_shared<RightDoor>()),
      m_playerCafe(std::make_shared<PlayerCafe>()),
      m_playerPark(std::make_shared<PlayerPark>()),
      m_playerRes(std::make_shared<PlayerRes>()),
      m_partnerCafe(std::make_shared<PartnerCafe>()),
      m_partnerPark(std::make_shared<PartnerPark>()),
      m_partnerRes(std::make_shared<PartnerRes>()) {
  m_backgroud = std::make_unique<Sky>();
  for (auto& e : {m_doorClose, m_night, m_rightDoor}) m_location.Add(e);
  // Player and partner share each spot's position (cafe -14, park -1.1, res 9.6), so their order
  // in the list decides that the player sits first.
  for (auto& e :
       {m_playerCafe, m_partnerCafe, m_playerPark, m_partnerPark, m_playerRes, m_partnerRes})
    m_location_wait.Add(e);
}

// A date walks both to the chosen spot; a day out alone has evening fall on the way.
void Street::ResetLocation() {
  Player::Manager* p = ThePlayer();
  Player::Situation::OutDate date = p ? p->Date() : Player::Situation::OutDate::nothing;
  std::shared_ptr<Location::Data> player, partner;
  switch (date) {
    case Player::Situation::OutDate::Park:
      player = m_playerPark, partner = m_partnerPark;
      break;
    case Player::Situation::OutDate::Cafe:
      player = m_playerCafe, partner = m_partnerCafe;
      break;
    case Player::Situation::OutDate::Res:
      player = m_playerRes, partner = m_partnerRes;
      break;
    case Player::Situation::OutDate::nothing:
      break;
  }
  m_location.Clear();
  m_location_wait.Clear();
  m_location.Add(m_doorClose);
  // No chosen spot means a day out alone. For the cafe the lists become DoorClose, RightDoor and
  // PlayerCafe, PartnerCafe; with no date they are DoorClose, Night, RightDoor and nothing to walk
  // to.
  if (!player) m_location.Add(m_night);
  m_location.Add(m_rightDoor);
  // One test covers both figures, since every case above sets player and partner together.
  if (player) {
    m_location_wait.Add(player);
    m_location_wait.Add(partner);
  }
}

WeekLiving::WeekLiving()
    : m_dateTalk(std::make_shared<DateTalk>()),
      m_sofa(std::make_shared<Sofa>()),
      m_sunRise(std::make_shared<SunRise>()) {
  m_backgroud = std::make_unique<TwoWindow>();
  m_location.Add(m_dateTalk);
  m_location.Add(m_sunRise);
  m_location_wait.Add(m_sofa);
}

// Only the weekend's two days at home use this room; any other state keeps the lists as they are.
void WeekLiving::ResetLocation() {
  switch (PlayerState()) {
    case Player::Situation::State::DateIn:
      m_location.Clear();
      m_location.Add(m_dateTalk);
      m_location_wait.Clear();
      m_location_wait.Add(m_sofa);
      break;
    case Player::Situation::State::AloneIn:
      m_location.Clear();
      m_location.Add(m_sunRise);
      // Drops the sofa left from a date at home; otherwise it would start a date on a day alone.
      m_location_wait.Clear();
      break;
    default:
      break;
  }
}

}  // namespace Place
