/*
 * Drives the bar at the top of the screen: day and activity text, money, progress, item icons and
 * walking speed. The Connect methods find their nodes by child position, so the order of children
 * in the scene matters, and the setters skip nodes that were not found. Game code calls the bar's
 * Manager, which passes the work to its info, speed and item parts. The scripts below carry
 * presses the other way, into the queue, the items and the time flow, and many of them do nothing
 * while the queue is waiting. The skip button shares its state through the engine's time scale.
 */
#include "game/views/top_bar.h"

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "engine/core/log.h"
#include "game/evidence/evidence.h"
#include "game/investigation/items.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/views/ui_hooks.h"

namespace GameUI::Top {

namespace {
eng::Label* LabelAt(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
const eng::Color kWhite{1, 1, 1, 1};

}  // namespace

// ---- info ------------------------------------------------------------------------------------

void Info::ExpressDay::Connect(eng::Node& info) {
  m_image = info.Get<eng::Sprite>();
  eng::Node* texts = info.Child(0);
  // Child 1 is passed over here because Info::Connect takes it for the line with the time and
  // activity.
  m_name = LabelAt(texts ? texts->Child(0) : nullptr);
  m_week = LabelAt(texts ? texts->Child(2) : nullptr);
  m_day = LabelAt(texts ? texts->Child(3) : nullptr);
  // Keeps the scene's own colour before Express can overwrite it; weekends use it again.
  if (m_day) m_ori = m_day->color;
}

// A day that divides evenly by w is a weekend and closes its week. With a w of 7, day 14 gives a =
// 2 and is the weekend of week 2, while day 15 also gives a = 2 but is a weekday of week 3.
void Info::ExpressDay::Express(int day) {
  const int w = GameValue::Timeflow_WeekDay;
  int a = day / w;
  bool weekend = day == w * a;
  // Remembered so that LanguageChanged can write the same day again.
  m_shownDay = day;
  auto& text = TextData::Manager::Instance();
  long long week = weekend ? a : a + 1;
  if (m_week) m_week->text = std::to_string(week);
  // The day label reads the week and the day in one piece, the same form as the save slots
  // ("1주차 평일", "1週目・平日"); the separate number and week word stay hidden in the scene.
  if (m_day) m_day->text = text.Code(weekend ? "save_month_weekend" : "save_month_weekday", {week});
  if (m_image) m_image->SetEnabled(weekend);
  eng::Color c = weekend ? m_ori : kWhite;
  for (eng::Label* l : {m_name, m_week, m_day})
    if (l) l->color = c;
}

void Info::Connect(eng::Node& info) {
  m_node = &info;
  eng::Node* texts = info.Child(0);
  m_name = LabelAt(texts ? texts->Child(1) : nullptr);
  m_day.Connect(info);
}

void Info::Day(int day) {
  m_day.Express(day);
  Build_Name();
}

// With split, "Morning,Walk" sets the time to "Morning" and the activity to "Walk"; a space after
// the comma would stay in the activity. Without split or without a comma, the whole text is the
// time and the activity is kept.
void Info::Time(const std::string& text, bool split) {
  size_t comma = text.find(',');
  if (split && comma != std::string::npos) {
    m_s_time = text.substr(0, comma);
    m_s_action = text.substr(comma + 1);
  } else {
    m_s_time = text;
  }
  Build_Name();
}

void Info::Act(const std::string& text) {
  m_s_action = text;
  Build_Name();
}

std::string Info::Label() const {
  return m_s_day + " " + m_s_time + " : " + m_s_action;
}

void Info::Build_Name() {
  if (m_name) m_name->text = Label();
}

void Info::LanguageChanged() {
  // A day of 0 or less is not redrawn, only the line below it.
  if (m_day.m_shownDay > 0) m_day.Express(m_day.m_shownDay);
  Build_Name();
}

void Info::Active(bool on) {
  if (m_node) m_node->SetActive(on);
}

// ---- speed controls --------------------------------------------------------------------------

void Speed::Button::Connect(eng::Node* n) {
  m_object = n;
  m_sprite = n ? n->Get<eng::Sprite>() : nullptr;
  // A button with children starts with its own sprite off. For the skip button, Press_Skip turns
  // that sprite on and Release_Skip turns it off.
  if (n && n->ChildCount() > 0 && m_sprite) m_sprite->SetEnabled(false);
}

void Speed::Connect(eng::Node& speed) {
  m_node = &speed;
  m_play.Connect(speed.Child(1));
  m_stop.Connect(speed.Child(2));
  m_skip.Connect(speed.Child(3));
}

void Speed::Active(bool on) {
  if (m_node) m_node->SetActive(on);
}

// Play and stop replace each other, so one shows at a time. The visible one tells the present
// state: play stands for walking, and pressing it calls Walk_Stop_Speed.
void Speed::BeIdle_PlayButton() {
  if (m_play.m_object) m_play.m_object->SetActive(true);
  if (m_stop.m_object) m_stop.m_object->SetActive(false);
}

void Speed::BeIdle_StopButton() {
  if (m_stop.m_object) m_stop.m_object->SetActive(true);
  if (m_play.m_object) m_play.m_object->SetActive(false);
}

void Speed::Press_Skip() {
  if (m_skip.m_sprite) m_skip.m_sprite->SetEnabled(true);
}

void Speed::Release_Skip() {
  if (m_skip.m_sprite) m_skip.m_sprite->SetEnabled(false);
}

bool Speed::IsPlay() const {
  return m_play.m_object && m_play.m_object->ActiveSelf();
}

// ---- item icons ------------------------------------------------------------------------------

void Item::Inside::Connect(eng::Node* n) {
  m_object = n;
  // Only icons with a third child have an installed mark; for the others IsInstalled stays false.
  m_installed = n && n->ChildCount() > 2 ? n->Child(2) : nullptr;
  if (n && n->Child(1)) n->Child(1)->SetActive(false);  // the pressed look
}

void Item::Inside::On(bool installed) {
  if (m_object) m_object->SetActive(true);
  if (m_installed) m_installed->SetActive(installed);
}

void Item::Inside::Off() {
  if (m_object) m_object->SetActive(false);
}

void Item::Inside::ShowInstalled() {
  if (m_installed) m_installed->SetActive(true);
}

// Gives the icon's position even while it is hidden, and a fixed point if the icon was not
// connected.
eng::Vec3 Item::Inside::GetPos() const {
  return m_object ? m_object->Position() : eng::Vec3{0, 3.95f, 0};
}

bool Item::Inside::IsOn() const {
  return m_object && m_object->ActiveSelf();
}

// Off leaves the installed mark as it was, so the icon itself has to be checked too.
bool Item::Inside::IsInstalled() const {
  return IsOn() && m_installed && m_installed->ActiveSelf();
}

// The child order must agree with the names in Find: child 0 is the tracker and child 4 the voodoo
// doll.
void Item::Connect(eng::Node& items) {
  m_tracker.Connect(items.Child(0));
  m_recorder.Connect(items.Child(1));
  m_goodpotion.Connect(items.Child(2));
  m_badpotion.Connect(items.Child(3));
  m_voodoodoll.Connect(items.Child(4));
}

const Item::Inside* Item::Find(std::string_view item) const {
  if (item == "tracker") return &m_tracker;
  if (item == "recorder") return &m_recorder;
  if (item == "goodpotion") return &m_goodpotion;
  if (item == "badpotion") return &m_badpotion;
  if (item == "voodoodoll") return &m_voodoodoll;
  return nullptr;
}

// Reuses the const lookup so the names are listed once. Casting the const away is valid because
// this object is not const here.
Item::Inside* Item::Find(std::string_view item) {
  return const_cast<Inside*>(static_cast<const Item&>(*this).Find(item));
}

// ---- the bar ---------------------------------------------------------------------------------

void Manager::Connect(eng::Node& top) {
  if (eng::Node* n = top.Child(0)) m_info.Connect(*n);
  if (eng::Node* n = top.Child(1))
    m_affection = n->Child(0) ? n->Child(0)->Get<eng::Image>() : nullptr;
  m_money = top.Child(2);
  m_popup = m_money ? m_money->Child(3) : nullptr;
  if (eng::Node* n = top.Child(3)) m_config = n->Get<eng::Collider>();
  // The count label sits in the same group as the new mark and the position node taken below:
  // children 1, 0 and 3 of that group.
  if (eng::Node* n = top.Child(4)) m_count = n->Child(0) ? LabelAt(n->Child(0)->Child(1)) : nullptr;
  m_gameinfo = top.Child(4);
  if (eng::Node* group = m_gameinfo ? m_gameinfo->Child(0) : nullptr) {
    m_gameinfo_new = group->Child(0);
    m_gameinfo_pos = group->Child(3);
  }
  if (eng::Node* n = top.Child(5)) {
    m_timeBar = n->Get<eng::Image>();
    m_timeText = LabelAt(n->Child(0));
  }
  if (eng::Node* n = top.Child(7)) m_item.Connect(*n);
  if (eng::Node* n = top.Child(8)) m_solatium = LabelAt(n->Child(0));
  if (eng::Node* n = top.Child(9)) m_speed.Connect(*n);
}

void Manager::Enable() {
  if (m_config) m_config->SetEnabled(true);
}

void Manager::Disable() {
  if (m_config) m_config->SetEnabled(false);
}

// Hides or shows the whole button, while Enable and Disable switch only its collider and leave it
// in view.
void Manager::Config(bool active) {
  if (m_config) m_config->GetNode().SetActive(active);
}

void Manager::Affection(float ratio) {
  if (m_affection) m_affection->fill_amount = ratio;
}

// Sets the shown amount at once; MoneyText lets it count up instead.
void Manager::MoneyReset() {
  if (m_money && m_money->Child(0)) m_money->Child(0)->SendMessage(s_ui_top_money_v::kReset);
}

void Manager::MoneyText() {
  if (m_money && m_money->Child(0)) m_money->Child(0)->SendMessage(s_ui_top_money_v::kUp);
}

void Manager::Popup(bool on) {
  if (m_popup) m_popup->SetActive(on);
}

bool Manager::IsPopup() const {
  return m_popup && m_popup->ActiveSelf();
}

void Manager::Count(int n) {
  if (m_count) m_count->text = std::to_string(n);
}

void Manager::NewMark(bool on) {
  if (m_gameinfo_new) m_gameinfo_new->SetActive(on);
}

void Manager::Percent(int day) {
  // The cast avoids integer division, which would give 0 before the ending day. If the ending day
  // were 60, day 15 would fill 0.25 and read "25%". The text drops fractions and is not capped, so
  // a later day reads above 100%.
  float fill = static_cast<float>(day) / GameValue::Timeflow_EndingDay;
  if (m_timeBar) m_timeBar->fill_amount = fill;
  if (m_timeText) m_timeText->text = std::to_string(static_cast<int>(fill * 100)) + "%";
}

void Manager::Solatium(const std::string& text) {
  if (m_solatium) m_solatium->text = text;
}

// The day is ours to write again; the time, the activity and the compensation are written by
// their owners, who look them up anew in the language of the moment.
void Manager::LanguageChanged() {
  m_info.LanguageChanged();
  if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) flow->m_situation.TimeName();
  if (auto* evidence = GameData::Evidence::Manager::Instance()) evidence->m_solatium.TextReset();
}

void Manager::Activity(const std::string& label) {
  m_info.Act(label);
}

void Manager::TimeLabel(const std::string& time, const std::string& activity) {
  // No split here, so a comma in the time stays part of it. An empty activity keeps the one
  // already shown.
  m_info.Time(time, false);
  if (!activity.empty()) m_info.Act(activity);
}

void Manager::Day(int day) {
  m_info.Day(day);
  Percent(day);
}

// Only changes which button shows; the walk itself is changed by the button scripts through the
// scene mover.
void Manager::SpeedControl(bool walking) {
  if (walking)
    m_speed.BeIdle_PlayButton();
  else
    m_speed.BeIdle_StopButton();
}

}  // namespace GameUI::Top

// ---- scripts ---------------------------------------------------------------------------------

namespace {
// A queue that does not exist counts as free, so the buttons still work without one.
bool QueueBusy() {
  Action::Manager* q = Action::Manager::Instance();
  return q && q->isWait();
}
TimeFlow::SceneMove* Mover() {
  TimeFlow::Manager* m = TimeFlow::Manager::Instance();
  return m ? &m->m_scenMover : nullptr;
}
long long CurrentMoney() {
  Player::Manager* p = Player::Manager::Instance();
  return p ? p->m_money.GetInt() : 0;
}
}  // namespace

ENG_SCRIPT(s_ui_top_money);
void s_ui_top_money::OnRelease() {
  Action::Manager* q = Action::Manager::Instance();
  if (q && q->isWait()) return;
  Action::Scene::OpenStore();
}

void s_ui_top_money_v::Describe(eng::ScriptDesc<s_ui_top_money_v>& d) {
  d.message(kReset, &s_ui_top_money_v::reset);
  d.message(kUp, &s_ui_top_money_v::up);
}
ENG_SCRIPT(s_ui_top_money_v);

void s_ui_top_money_v::OnEnable() {
  // Catches up with money that changed while the label was disabled, without counting.
  reset();
}

void s_ui_top_money_v::Show() {
  // Groups the digits by thousands: 12500 reads "12,500", and zero reads "0".
  if (auto* l = GetNode().Get<eng::Label>()) l->text = eng::text::Format("{0:#,0}", {m_value});
}

void s_ui_top_money_v::reset() {
  m_value = CurrentMoney();
  Show();
}

void s_ui_top_money_v::up() {
  // A second message during a count starts nothing new. The running count reads the money again at
  // each step, so it reaches the newer amount as well.
  if (!RoutineRunning(m_counting)) m_counting = StartRoutine(Count());
}

// Steps of 100 may pass the target, and the closing reset corrects that: from 1000 to 1250 the
// label shows 1100, 1200, 1300, then 1250. If the money fell, the loop is skipped and the label
// drops at once.
eng::Routine s_ui_top_money_v::Count() {
  while (m_value < CurrentMoney()) {
    m_value += 100;
    Show();
    co_await eng::Seconds{m_speed};
  }
  reset();
}

// No store in the game yet: the shortcut says so and does nothing.
void s_ui_top_money_popup::OnRelease() {
  eng::Log::Write("[Store] the store shortcut: no store yet");
}
ENG_SCRIPT(s_ui_top_money_popup);

// ---- item buttons ----------------------------------------------------------------------------

void TopItemButton::Pressed(bool on) {
  if (eng::Node* look = GetNode().Child(1)) look->SetActive(on);
}
void TopItemButton::OnPress() {
  Pressed(true);
}
// Clears the pressed look also when the release happens away from the button.
void TopItemButton::OnReleaseAny() {
  Pressed(false);
}
// An icon disabled while held must not come back looking pressed.
void TopItemButton::OnDisable() {
  Pressed(false);
}
void TopItemButton::OnRelease() {
  // Done before the queue check, so a press that is refused does not leave the button looking
  // held.
  Pressed(false);
  if (QueueBusy()) return;
  Act();
}

namespace {
GameData::Item::Manager* Items() {
  return GameData::Item::Manager::Instance();
}
// Does nothing if there is no item manager or Install finds nothing under the name.
void ThinkAbout(std::string_view name) {
  GameData::Item::Manager* items = Items();
  if (GameData::Item::Installation* item = items ? items->Install(name) : nullptr)
    Action::Scene::Think(item->ThinkAboutState());
}
}  // namespace

void s_ui_top_item_goodpotion::Act() {
  GameData::Item::Manager* items = Items();
  auto* potion = items ? items->Get<GameData::Item::GoodPotion>("goodpotion") : nullptr;
  // A potion the player does not have is ignored.
  if (potion && potion->IsGet()) potion->Use();
}
ENG_SCRIPT(s_ui_top_item_goodpotion);

void s_ui_top_item_badpotion::Act() {
  GameData::Item::Manager* items = Items();
  auto* potion = items ? items->Get<GameData::Item::BadPotion>("badpotion") : nullptr;
  if (potion && potion->IsGet()) potion->Use();
}
ENG_SCRIPT(s_ui_top_item_badpotion);

void s_ui_top_item_voodoodoll::Act() {
  Player::Manager* player = Player::Manager::Instance();
  // The doll does not react during a date.
  if (player && player->m_situation.IsDate()) return;
  GameData::Item::Manager* items = Items();
  GameData::Item::VoodooDoll* doll = items ? items->Doll() : nullptr;
  if (!doll || !doll->IsGet()) return;
  auto& all = GameUI::Hooks::Get().allRecollected;
  // The hook may be unset, and calling an empty std::function throws, so it is tested first. Unset
  // counts as not all recollected and leads to the mini game.
  if (all && all())
    Action::Scene::OpenRevenge();
  else
    Action::Scene::Play_MiniGame_VoodooDoll();
}
ENG_SCRIPT(s_ui_top_item_voodoodoll);

void s_ui_top_tracker::Act() {
  ThinkAbout("tracker");
}
ENG_SCRIPT(s_ui_top_tracker);

void s_ui_top_recorder::Act() {
  ThinkAbout("recorder");
}
ENG_SCRIPT(s_ui_top_recorder);

void s_ui_top_speed_play::OnPress() {
  if (QueueBusy()) return;
  if (auto* m = Mover()) m->Walk_Stop_Speed();
}
ENG_SCRIPT(s_ui_top_speed_play);

// Stop is the button on view while the walk is halted, so pressing it starts normal walking again.
void s_ui_top_speed_stop::OnPress() {
  if (QueueBusy()) return;
  if (auto* m = Mover()) m->Walk_Normal_Speed();
}
ENG_SCRIPT(s_ui_top_speed_stop);

namespace {
void SetScale(float s) {
  if (eng::Engine::HasCurrent()) eng::Engine::Current().SetTimeScale(s);
}
// Without an engine this gives 1, which the skip button reads as no skip running.
float Scale() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().scale : 1;
}
GameUI::Top::Speed* TheSpeed() {
  auto* m = GameUI::Top::Manager::Instance();
  return m ? &m->m_speed : nullptr;
}
}  // namespace

void s_ui_top_speed_skip::OnEnable() {
  SetScale(1);
}

void s_ui_top_speed_skip::OnDisable() {
  // The scale has to be read before it is set back to 1, as it is the only sign here that a skip
  // was running. This ends a skip whose button is disabled while held.
  if (Scale() != 1)
    if (auto* m = Mover()) m->End_Skip();
  SetScale(1);
  if (auto* s = TheSpeed()) s->Release_Skip();
}

void s_ui_top_speed_skip::OnPress() {
  // A refused press leaves the scale at 1, so the release that follows returns early and End_Skip
  // is not called without a Start_Skip.
  if (QueueBusy()) return;
  if (auto* s = TheSpeed()) s->Press_Skip();
  SetScale(10);
  if (auto* m = Mover()) m->Start_Skip();
}

void s_ui_top_speed_skip::OnReleaseAny() {
  // Runs for releases off the button too. The exact comparison works because this script sets the
  // scale to just 1 or 10.
  if (Scale() == 1) return;
  if (auto* s = TheSpeed()) s->Release_Skip();
  SetScale(1);
  if (auto* m = Mover()) m->End_Skip();
}
ENG_SCRIPT(s_ui_top_speed_skip);
