/*
 * Closes the day with a shrinking circle, then shows which ending was reached and records it.
 * BlackHole::Open() sets the circle's size and speed and starts a routine that shrinks it frame by
 * frame before calling GoEnding(). EndingInfo is opened by the playthrough's numbers or by a name,
 * and keeps the choice in selectData. The announcement routine waits for a touch, reads that
 * choice, moves the album and calls Next(), which saves, leaves for the title and clears the
 * choice. The choice must therefore be made before the touch is taken.
 */
#include "game/endings/ending_info.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/endings/ending_manager.h"
#include "game/endings/ingame_album.h"
#include "game/persistence/base_data.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"

namespace GameUI {

namespace {
std::string Code(std::string_view key, const std::vector<eng::text::FormatArg>& args = {}) {
  if (!TextData::Manager::HasInstance()) return std::string(key);
  return TextData::Manager::Instance().Code(key, args);
}
// Returns null if either child or the label is missing, which SetText() accepts.
eng::Label* LabelAt(eng::Node* parent, int child, int grandchild) {
  eng::Node* a = parent ? parent->Child(child) : nullptr;
  eng::Node* b = a ? a->Child(grandchild) : nullptr;
  return b ? b->Get<eng::Label>() : nullptr;
}
void SetText(eng::Label* label, const std::string& text) {
  if (label) label->text = text;
}
float Dt() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0;
}
// A state other than these three changes no music.
void Music(const std::string& state) {
  if (state != "good" && state != "bad" && state != "normal") return;
  auto& hooks = Ending::Hooks::Get();
  if (hooks.music)
    hooks.music(state);
  else
    eng::Log::Write("ending music " + state);
}
}  // namespace

// ---- the panel -------------------------------------------------------------------------------

void EndingInfo::Connect(eng::Node& trans) {
  m_gameObject = &trans;
  m_view = trans.Parent();
  m_text_result = LabelAt(&trans, 1, 1);
  m_text_possible_ending = LabelAt(&trans, 2, 0);
  trans.SetActive(false);
}

// Needs the view above the panel to be active too, not just the panel.
bool EndingInfo::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

// Drops the last choice before the panel becomes active, so nothing started by opening it can read
// an old ending.
void EndingInfo::Show() {
  m_met.clear();
  selectData = nullptr;
  BaseData::Manager::GrayView(0);
  if (m_view) m_view->SetActive(true);
  if (m_gameObject) m_gameObject->SetActive(true);
}

void EndingInfo::Choose(Ending::Data& data) {
  selectData = &data;
  Music(data.m_state);
}

void EndingInfo::OpenNormal() {
  Show();
  Player::Manager* player = Player::Manager::Instance();
  auto& facts = Ending::Hooks::Get();
  std::string money = player ? player->m_money.GetString() : "0";
  long long affection = player ? player->m_heart.m_affection : 0;
  long long found = facts.found ? facts.found() : 0;
  long long important = facts.important ? facts.important() : 0;
  std::string compensation = facts.compensation ? facts.compensation() : "0";
  // The order of the arguments must match the placeholders in the "ending_result" text.
  m_string_result = Code("ending_result", {money, affection, found, important, compensation});
  SetText(m_text_result, m_string_result);

  Ending::Manager* endings = Ending::Manager::Instance();
  std::vector<Ending::Data*> met;
  if (endings) met = endings->Check();
  // With nothing met the panel stays open and selectData stays null; the announcement then skips
  // its album part and Next() saves an empty ending name.
  if (met.empty()) {
    m_string_ending = Code("literal_no_ending");
    SetText(m_text_possible_ending, m_string_ending);
    return;
  }
  // The panel names the endings as the player reads them, not by their table keys.
  for (Ending::Data* d : met) m_met.push_back(d->CallName());
  // Stays 0 for a single ending. With three met, the draw is over the indices 0 to 2.
  int pick = 0;
  if (met.size() > 1 && eng::Engine::HasCurrent())
    pick = eng::Engine::Current().GetRandom().Range(0, static_cast<int>(met.size()));
  // Must come before the list is composed, since ShowEndingName() reads selectData.
  Choose(*met[pick]);
  m_string_ending = ComposeList(m_met, ShowEndingName());
  SetText(m_text_possible_ending, m_string_ending);
}

bool EndingInfo::OpenSpecial(const std::string& name) {
  Ending::Manager* endings = Ending::Manager::Instance();
  Ending::Data* data = endings ? endings->Find(name) : nullptr;
  // Looked up before Show(), so an unknown name leaves the panel and the previous choice
  // untouched.
  if (!data) {
    eng::Log::Write("[Error] no ending named " + name);
    return false;
  }
  Show();
  Choose(*data);
  m_met.push_back(data->CallName());
  // A named ending shows its written explanation where the other way of opening shows the
  // playthrough's numbers.
  const TextData::Translate* explain = data->m_condition.m_explain;
  m_string_result = explain ? explain->GetText() : "";
  SetText(m_text_result, m_string_result);
  m_string_ending = ShowEndingName();
  SetText(m_text_possible_ending, m_string_ending);
  return true;
}

// Names carry their own commas ("다시, 한 우산 아래", "もう一度、ひとつの傘で"), so each is quoted
// and the list is joined with the language's own separator; the chosen one follows on its line.
std::string EndingInfo::ComposeList(const std::vector<std::string>& met,
                                    const std::string& chosen) {
  // For two endings A and B this gives item(A), separator, item(B); that list goes into the
  // "ending_info_met" text, and `chosen` follows after a line break.
  std::string list;
  for (size_t i = 0; i < met.size(); ++i) {
    if (i) list += Code("ending_info_separator");
    list += Code("ending_info_item", {met[i]});
  }
  return Code("ending_info_met", {list}) + "\n" + chosen;
}

std::string EndingInfo::ShowEndingName() const {
  return Code("ending_info_name") + (selectData ? selectData->CallName() : "");
}

void EndingInfo::Next() {
  BaseData::Manager* base = BaseData::Manager::Instance();
  auto& facts = Ending::Hooks::Get();
  if (base && facts.obtained) base->SaveEvidence(facts.obtained());
  Ending::Manager* endings = Ending::Manager::Instance();
  // Kept in a local because the picture is shown at the end, after the panel is closed and the
  // title called.
  Ending::Data* got = selectData;
  if (base) {
    Partner::Manager* partner = Partner::Manager::Instance();
    Player::Manager* player = Player::Manager::Instance();
    // Saves even when nothing was chosen, with an empty name; a missing partner gives an empty
    // name and a missing player counts as a man.
    base->SaveEnding(got ? got->m_name : "", partner ? partner->TypedName() : "",
                     player ? player->isMan : true);
  }
  // Leave the day behind; the picture of what was got shows over the title.
  if (BlackHole* hole = BlackHole::Instance()) hole->Off();
  // The panel goes off first, so that the view is judged without it.
  if (m_gameObject) m_gameObject->SetActive(false);
  Ending::HideViewWhenEmpty(m_view);
  if (Action::Manager* q = Action::Manager::Instance()) q->Next(Action::Kind::EndingScene);
  auto& hooks = Ending::Hooks::Get();
  if (hooks.toTitle)
    hooks.toTitle();
  else
    eng::Log::Write("ending: back to the title");
  // Runs after the title hook, so the picture opens on top of the page that hook brings up.
  if (got && endings) {
    got->m_ui.Active_Icon(true);
    endings->m_album.RefreshCount();
    endings->m_picture.Show(*got);
  }
  selectData = nullptr;
}

// ---- the announcement ------------------------------------------------------------------------

void s_ui_endinginfo::Describe(eng::ScriptDesc<s_ui_endinginfo>& d) {
  d.field("m_album", &s_ui_endinginfo::m_album);
  d.field("m_background", &s_ui_endinginfo::m_background);
  d.field("m_touch", &s_ui_endinginfo::m_touch);
  d.field("m_sign", &s_ui_endinginfo::m_sign);
}

Ending::s_Ingame_album* s_ui_endinginfo::Album() const {
  return m_album ? m_album->Get<Ending::s_Ingame_album>() : nullptr;
}

void s_ui_endinginfo::OnEnable() {
  StartRoutine(Announce());
}

// Counts only while the touch hint is showing. Hiding the hint at once makes further presses do
// nothing.
void s_ui_endinginfo::OnPress() {
  if (m_touch && m_touch->ActiveSelf()) {
    m_touch->SetActive(false);
    m_touch_next = true;
  }
}

// Fades the background in, shows the sign, plays the album, then waits for a touch. With an ending
// chosen, a further 8.5 seconds of timed steps follow before Next().
eng::Routine s_ui_endinginfo::Announce() {
  eng::Image* bg = m_background ? m_background->Get<eng::Image>() : nullptr;
  if (bg) bg->color.a = 0;
  if (m_touch) m_touch->SetActive(false);
  if (m_sign) m_sign->SetActive(false);
  m_touch_next = false;
  // Alpha grows by 1 a second, so reaching 0.6 takes about 0.6 seconds at any frame rate.
  while (bg && bg->color.a < 0.6f) {
    bg->color.a = std::min(0.6f, bg->color.a + Dt());
    co_await eng::NextFrame{};
  }
  if (m_sign) m_sign->SetActive(true);
  co_await eng::Seconds{2};
  if (Ending::s_Ingame_album* album = Album()) album->PlayOverlap();
  co_await eng::Seconds{1};
  if (m_touch) m_touch->SetActive(true);
  co_await eng::Until{[this] { return m_touch_next; }};
  EndingInfo& info = EndingInfo::CreateInstance();
  // Read after the touch, not at the start, so the choice may be made after the panel has become
  // active.
  if (info.selectData) {
    info.m_string_result = Code("ending_aquire", {info.selectData->CallName()});
    SetText(info.m_text_result, info.m_string_result);
    co_await eng::Seconds{3.5f};
    if (Ending::s_Ingame_album* album = Album()) album->SetMoverCenter(info.selectData->m_name);
    co_await eng::Seconds{2};
    if (m_sign) m_sign->SetActive(false);
    co_await eng::Seconds{1};
    if (Ending::s_Ingame_album* album = Album()) album->PlayMoveBack();
    co_await eng::Seconds{2};
  }
  // Fetched beforehand, so closing the album needs no field of this script once the panel is
  // hidden.
  Ending::s_Ingame_album* album = Album();
  info.Next();  // hides this panel: nothing of this routine may run after it
  if (album) album->Close();
}

// ---- the closing circle ----------------------------------------------------------------------

void BlackHole::Connect(eng::Node& trans) {
  m_gameObject = &trans;
  m_mask = trans.Child(1);
  if (m_mask) {
    // Half the mask's unscaled width, which Open() uses to turn a distance into a scale.
    if (auto* hole = m_mask->Get<eng::SpriteMask>()) half = hole->size.x / 2;
    m_scale = m_mask->LocalScale();
  }
  trans.SetActive(false);
}

bool BlackHole::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

void BlackHole::Open(eng::Vec3 pos) {
  if (!m_gameObject || !m_mask) return;
  m_gameObject->SetActive(true);
  m_mask->SetLocalPosition({pos.x, pos.y, 0});
  // The farther screen edge decides, so either side of the bed starts the same.
  float d = pos.x > 0 ? pos.x + GameValue::Camera_Helf : GameValue::Camera_Helf - pos.x;
  // The scale at which the circle's half width equals `d`: with half 0.5 and d 10 it is 20.
  m_ratio = half > 0 ? d / half : 1;
  // Read back from the node to keep its z; x and y are replaced by the new ratio.
  m_scale = m_mask->LocalScale();
  m_scale.x = m_scale.y = m_ratio;
  m_scale_ori = m_scale;
  m_mask->SetLocalScale(m_scale);
  float walk = 0, x = 0;
  // The walk in units a second (its per-frame step is this times the frame time).
  if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) walk = flow->m_scenMover.m_speed;
  if (Player::Manager* player = Player::Manager::Instance()) x = player->PosX();
  // The distance from the player to the right screen edge. The speed is set so that the scale
  // would fall from m_ratio to 0 in the time that walk takes: ratio 20, left 5 and walk 2 give 8 a
  // second, or 2.5 seconds. At or past the edge, the distance counts as 1.
  float left = GameValue::Camera_Helf - x;
  m_ratio_walk = left > 0 ? walk * (m_ratio / left) : walk * m_ratio;
  if (auto* script = m_gameObject->Get<s_ui_blackhole>()) script->Begin();
}

// Takes one frame's step and clamps at `floor`; returns true while there is more to close, so
// callers can loop on it.
bool BlackHole::Shrink(float dt, float floor) {
  m_scale.x = std::max(floor, m_scale.x - dt * m_ratio_walk);
  m_scale.y = std::max(floor, m_scale.y - dt * m_ratio_walk);
  if (m_mask) m_mask->SetLocalScale(m_scale);
  return m_scale.y > floor;
}

bool BlackHole::Update(float dt) {
  return Shrink(dt, m_hole_size);
}
bool BlackHole::AllBlack(float dt) {
  return Shrink(dt, 0);
}

void BlackHole::Off() {
  if (m_gameObject) m_gameObject->SetActive(false);
}

// Stops a routine still running from an earlier opening; two at once would shrink the same circle
// twice a frame.
void s_ui_blackhole::Begin() {
  StopAllRoutines();
  StartRoutine(Close());
}

eng::Routine s_ui_blackhole::Close() {
  BlackHole& hole = BlackHole::CreateInstance();
  while (hole.Update(Dt())) co_await eng::NextFrame{};
  co_await eng::Seconds{2};
  while (hole.AllBlack(Dt())) co_await eng::NextFrame{};
  co_await eng::Seconds{1};
  // The queue moves past the player's step before the ending is entered.
  if (Action::Manager* q = Action::Manager::Instance()) q->Next(Action::Kind::EndingPlayer);
  Action::Scene::GoEnding("");
}

ENG_SCRIPT(s_ui_endinginfo);
ENG_SCRIPT(s_ui_blackhole);

}  // namespace GameUI
