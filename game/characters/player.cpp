/*
 * Tracks what the player is doing today and places the walking figure along x, while labels,
 * thoughts and seating go out through Hooks. State changes in Situation end in NameOn, which turns
 * the state, the date place and the midnight check into the top bar's label. Connect has to run
 * first, because it records the start position whose y and z later placements reuse. LoadData then
 * copies the table's tuning, and either InitInfo starts a fresh game or LoadSave restores one.
 */
#include "game/characters/player.h"

#include "engine/scene/node.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"

namespace Player {

// ---- situation -------------------------------------------------------------------------------

void Situation::Set(OutDate date, State state) {
  // Both fields are written before NameOn, which reads the pair to choose the label.
  m_eDate = date;
  m_eState = state;
  NameOn();
}

// Also clears both fight flags, which Set and the state changes below leave alone.
void Situation::InitInfo() {
  m_afternoon_fight = false;
  m_eState = State::AloneOut;
  m_efight = FightState::none;
  m_eDate = OutDate::nothing;
  NameOn();
}

// Leaves m_eDate as it was; the label does not depend on it, since ActivityKey reads the date for
// DateOut alone.
void Situation::Work() {
  m_eState = State::Work;
  NameOn();
}
void Situation::AloneOut() {
  Set(OutDate::nothing, State::AloneOut);
}
void Situation::AloneIn() {
  Set(OutDate::nothing, State::AloneIn);
}
void Situation::DateIn() {
  Set(OutDate::nothing, State::DateIn);
}
void Situation::DatePark() {
  Set(OutDate::Park, State::DateOut);
}
void Situation::DateCafe() {
  Set(OutDate::Cafe, State::DateOut);
}
void Situation::DateRes() {
  Set(OutDate::Res, State::DateOut);
}

// Starting a fight also notifies the fightStarted hook; the bool overload just sets the flag, so
// FightOff notifies nobody.
void Situation::Fight() {
  m_efight = FightState::day;
  if (Hooks::Get().fightStarted) Hooks::Get().fightStarted();
}

void Situation::Fight(bool isFight) {
  m_efight = isFight ? FightState::day : FightState::none;
}

// Puts the moving text on the label without touching the state, so BubbleOff can rebuild the
// proper label from the unchanged state.
void Situation::BubbleMoving() {
  IsMoveingTalk = true;
  if (Hooks::Get().activity)
    Hooks::Get().activity(TextData::Manager::Instance().Code("ui_top_move"));
}

// The thought needs the owner's anchor position, so a Situation built without a player changes
// just the label and the flag.
void Situation::Remind(const std::string& think) {
  if (Hooks::Get().remindThought && m_player)
    Hooks::Get().remindThought(think, m_player->ThinkPos());
  if (Hooks::Get().activity)
    Hooks::Get().activity(TextData::Manager::Instance().Code("ui_top_remind"));
  IsMoveingTalk = true;
}

void Situation::BubbleOff() {
  IsMoveingTalk = false;
  NameOn();
}

// The key of the activity label; "" leaves the label as it is; "BUG" is shown as it stands.
std::string Situation::ActivityKey(State state, OutDate date, bool midnight) {
  switch (state) {
    case State::Work:
      return "ui_top_work";
    case State::DateIn:
      return "ui_top_home_date";
    case State::DateOut:
      switch (date) {
        case OutDate::Park:
          return "ui_top_park_date";
        case OutDate::Cafe:
          return "ui_top_cafe_date";
        case OutDate::Res:
          return "ui_top_res_date";
        case OutDate::nothing:
          // Being out on a date without a place is a contradictory state, made visible on the
          // label instead of hidden.
          return "BUG";
      }
      // Reached when the date holds a number outside the enum, which a cast from a stored integer
      // can produce.
      return "BUG";
    case State::AloneIn:
    case State::AloneOut:
      // Being alone reads the same indoors and outdoors; midnight alone switches the text from
      // moving to sleeping.
      return midnight ? "ui_top_midght_sleep" : "ui_top_move";
    case State::Nothing:
      return "";
  }
  return "";
}

// An unset midnight hook counts as daytime. The key "BUG" skips the text table and goes to the
// label directly.
void Situation::NameOn() {
  bool midnight = Hooks::Get().midnight && Hooks::Get().midnight();
  std::string key = ActivityKey(m_eState, m_eDate, midnight);
  if (key.empty() || !Hooks::Get().activity) return;
  Hooks::Get().activity(key == "BUG" ? key : TextData::Manager::Instance().Code(key));
}

// The enum's number is the index, so Cafe (2) gives "cafe"; a number outside 0 to 3 gives ""
// instead of reading past the array.
std::string Situation::CurrentDate() const {
  static const char* kNames[] = {"", "park", "cafe", "res"};
  int i = static_cast<int>(m_eDate);
  return i >= 0 && i < 4 ? kNames[i] : "";
}

// Restores the enums from their stored integers and refreshes the label last, once state and date
// are both in place.
void Situation::LoadSave(const Save::GameData& save) {
  m_eState = static_cast<State>(save.m_player_situation);
  m_eDate = static_cast<OutDate>(save.m_player_date);
  m_efight = static_cast<FightState>(save.m_fight_state);
  m_afternoon_fight = save.m_fight_afternoon;
  NameOn();
}

// ---- the player ------------------------------------------------------------------------------

Manager::Manager() {
  // Each affection change flows from HeartState into the history's queue. The lambda keeps `this`,
  // so the Manager must stay at its address.
  m_heart.m_report = [this](int v) { m_history.AffectionChanged(v); };
}

// Child 0 is the figure and child 1 the markers; a missing one is skipped. The current local
// position becomes the start position, so call this before the figure is moved.
void Manager::Connect(eng::Node& transform) {
  m_self = &transform;
  m_mover = transform.Parent();
  if (eng::Node* figure = transform.Child(0)) m_anim.Connect(*figure);
  if (eng::Node* markers = transform.Child(1)) m_ui.Connect(*markers);
  m_pos_start = transform.LocalPosition();
  m_pos_bubble = {m_pos_start.x, GameValue::Player_Bubble_y, m_pos_start.z};
  m_pos_think = {m_pos_start.x, GameValue::Player_Think_y, m_pos_start.z};
}

void Manager::LoadData() {
  m_monologue.LoadCsv();
  m_selfThink.Load();
  auto& tables = TextData::Manager::Instance();
  // Without the player table the tuning keeps its zero defaults and m_ending stays null.
  if (!tables.m_player) return;
  const TextData::Player& t = *tables.m_player;
  // The table index matches OutDate, with 0 for the date at home.
  for (int i = 0; i < 4; ++i)
    if (const auto* d = t.GetDate(i)) m_xmlData.m_date[i] = {d->Money(), d->Affection()};
  m_xmlData.m_night_affection = t.NightAffection();
  m_xmlData.m_date_talk = t.DateTalk();
  m_xmlData.m_work_pos = {t.WorkX(), t.WorkX(), 0};
  // Points into the table rather than copying, so the table must outlive its use in EndingLine.
  m_xmlData.m_ending = &t.m_ending;
}

void Manager::InitData() {
  m_moving_left = GameValue::Player_Moving_Left;
  m_check_center_pos = 0;
}

// Starts a new game. isMan must be chosen beforehand, because the monologue texts and the figure
// are both built from it here.
void Manager::InitInfo() {
  m_situation.InitInfo();
  m_ui.Off();
  StartPos();
  m_money.InitInfo();
  m_heart.InitInfo();
  m_monologue.Reconstruction(isMan);
  m_anim.Front();
  m_situation.AloneOut();
  if (isMan)
    m_anim.Man();
  else
    m_anim.Woman();
  m_anim.In();
  // Empties the history queues, which works on queues attached earlier through ConnectHistory; an
  // unattached checker skips the clearing.
  m_history.InitInfo();
  m_mood.Reset(0);
}

// The history queues are not copied here: the checkers edit the deques of their connected record
// in place.
void Manager::SaveCurrent(Save::GameData& data) const {
  eng::Vec3 p = Pos();
  data.m_player_x = p.x;
  data.m_player_y = p.y;
  data.m_player_show = m_anim.IsShow();
  data.m_player_anim = m_anim.LookFlag();
  data.m_player_date = static_cast<int32_t>(m_situation.m_eDate);
  data.m_player_situation = static_cast<int32_t>(m_situation.m_eState);
  data.m_fight_state = static_cast<int32_t>(m_situation.m_efight);
  data.m_fight_afternoon = m_situation.m_afternoon_fight;
  data.m_history_number = m_history.m_number;
  data.m_player_mood = m_mood.m_value;
  data.m_money = m_money.GetInt();
  data.m_player_affection = m_heart.m_affection;
}

// Takes a mutable record because the history checkers keep pointers to its queues, so the record
// must outlive that connection.
void Manager::LoadSave(Save::GameData& data) {
  m_history.m_number = data.m_history_number;
  m_history.Load(data);
  m_situation.InitInfo();
  m_ui.Off();
  SetPos(data.m_player_x);  // y and z stay at the start position's
  isMan = data.m_player_sex;
  // Sets the affection directly rather than through Affection, so loading adds no entry to the
  // history.
  m_heart.LoadSave(data.m_player_affection);
  m_money.LoadSave(data.m_money);
  m_situation.LoadSave(data);
  m_monologue.Reconstruction(isMan);
  if (isMan)
    m_anim.Man();
  else
    m_anim.Woman();
  if (data.m_player_anim == 1)
    m_anim.Out();
  else
    m_anim.In();
  if (data.m_player_show)
    m_anim.On(CharAnim::state::front);
  else
    m_anim.Off();
}

void Manager::StartPos() {
  if (!m_self) return;
  m_self->SetLocalPosition({-3 - GameValue::Camera_Helf, m_pos_start.y, m_pos_start.z});
}

// Moves along x alone and does nothing until Connect has supplied the node.
void Manager::SetPos(float x) {
  if (!m_self) return;
  m_self->SetLocalPosition({x, m_pos_start.y, m_pos_start.z});
}

std::string Manager::EndingLine() const {
  return m_xmlData.m_ending ? m_xmlData.m_ending->GetText(isMan) : std::string();
}

eng::Vec3 Manager::Pos() const {
  return m_self ? m_self->LocalPosition() : eng::Vec3{};
}

// Above m_moving_left the figure itself slides left and takes the thought bubble along; at or
// below it, the figure stays put. With the limit at -1, a step of 0.25 from -0.9 ends at -1.15,
// and the next call walks in place.
void Manager::Moving(float d) {
  IsFollow = false;
  if (PosX() > m_moving_left) {
    eng::Vec3 p = Pos();
    SetPos(p.x - d);
    if (Hooks::Get().thoughtFollow) Hooks::Get().thoughtFollow(-d);
    IsFollow = true;
    m_anim.Front();
  } else {
    m_anim.Walk();  // walking in place while the world scrolls
  }
}

// Returns true while steps are still being made. The last one is not shortened: from 1.9 towards 2
// with d = 0.25 the figure lands on 2.15, and the following call returns false.
bool Manager::MoveForward(float d, float target) {
  IsFollow = false;
  if (target > PosX()) {
    m_anim.Walk();
    SetPos(PosX() + d);
    IsFollow = true;
    if (Hooks::Get().thoughtFollow) Hooks::Get().thoughtFollow(d);
    return true;
  }
  m_anim.Front();
  return false;
}

eng::Vec3 Manager::BubblePos() {
  m_pos_bubble.x = PosX();
  return m_pos_bubble;
}

// The anchor tracks the figure while it is shown; once hidden, it keeps its last place or the one
// set through the overload below.
eng::Vec3 Manager::ThinkPos() {
  if (m_anim.IsShow()) {
    m_pos_think.x = PosX();
    m_pos_think.y = GameValue::Player_Think_y;
  }
  return m_pos_think;
}

// Lasts while the figure is hidden, since the getter overwrites x and y for a shown one. The z
// value is kept.
void Manager::ThinkPos(eng::Vec3 pos) {
  m_pos_think.x = pos.x;
  m_pos_think.y = pos.y;
}

void Manager::ThinkAboutFight(const std::string& talk) {
  if (Hooks::Get().fightThought) Hooks::Get().fightThought(talk, ThinkPos());
}

std::string Manager::DatePlace() const {
  return m_situation.CurrentDate();
}

// Applies the tuned gain for the place of an outdoor date, with markers. A date at home fails the
// first check, and DateOut without a place fails the range check.
void Manager::DateAffection() {
  if (!m_situation.IsDateOut()) return;
  int i = static_cast<int>(m_situation.m_eDate);
  if (i >= 1 && i <= 3) m_heart.Affection(m_xmlData.m_date[i].affection, true);
}

// Hides the walking figure before the hook seats the player at the date spot.
void Manager::DateSetting() {
  m_anim.Off();
  if (Hooks::Get().dateSetting) Hooks::Get().dateSetting();
}

}  // namespace Player
