/*
 * Drives the in-game settings panel: how far the playthrough has come, the walking speed slider,
 * the sound switch and the buttons that lead out of play. WireConfig ties the view to its scene
 * nodes once; after that the small scripts at the end turn presses into calls on the single
 * ConfigView. Opening re-reads day, speed and sound, so the panel shows the current state, while
 * closing ends the Config step in the action queue and lets the next one run. Sound, music, album
 * and title page are reached through Hooks, whose functions may be unset.
 */
#include "game/views/config.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/persistence/base_data.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/views/explain.h"
#include "game/views/top_bar.h"
#include "game/views/widgets.h"

namespace GameUI {

namespace {

using namespace eng::text::json;

TimeFlow::Manager* Flow() {
  return TimeFlow::Manager::Instance();
}
Hooks& H() {
  return Hooks::Get();
}
// Calling an empty std::function throws, so an unset hook is only logged, with `what` naming the
// destination.
void Run(const std::function<void()>& fn, const char* what) {
  if (fn)
    fn();
  else
    eng::Log::Write(std::string("[Config] ") + what + ": not in the game yet");
}

}  // namespace

// ---- progress --------------------------------------------------------------------------------

void ConfigView::Process::Connect(eng::Node& node) {
  eng::Node* fill = node.Child(0);
  eng::Node* text = node.Child(1);
  m_process_image = fill ? fill->Get<eng::Image>() : nullptr;
  m_process_text = text ? text->Get<eng::Label>() : nullptr;
}

// Without a time flow this counts as day 1. The percentage is cut, not rounded: with an ending day
// of 18, day 5 gives 0.277 and shows 27%.
void ConfigView::Process::On() {
  int day = Flow() ? Flow()->m_situation.m_current_Day : 1;
  float fraction = static_cast<float>(day) / GameValue::Timeflow_EndingDay;
  if (m_process_image) m_process_image->fill_amount = fraction;
  if (m_process_text) m_process_text->text = std::to_string(static_cast<int>(fraction * 100)) + "%";
}

// ---- sound -----------------------------------------------------------------------------------

void ConfigView::SoundButton::Connect(eng::Node& node) {
  m_on = node.Child(0);
  m_off = node.Child(1);
}

void ConfigView::SoundButton::On() {
  if (m_on) m_on->SetActive(true);
  if (m_off) m_off->SetActive(false);
}

void ConfigView::SoundButton::Off() {
  if (m_on) m_on->SetActive(false);
  if (m_off) m_off->SetActive(true);
}

// Reads the picture's own flag, so the answer holds even while the panel around it is hidden.
bool ConfigView::SoundButton::IsOn() const {
  return m_on && m_on->ActiveSelf();
}

// ---- speed slider ----------------------------------------------------------------------------

void ConfigView::Speed::Connect(eng::Node& node) {
  eng::Node* knob = node.Child(0);
  m_bar = knob ? knob->Child(0) : nullptr;
  m_min = node.Child(1);
  m_max = node.Child(2);
}

// Reads the track's ends in world space at each opening and puts the knob where the current speed
// belongs. Speed 1 sits at min and 11 at max, a tenth of the track per step, so speed 6 lands
// halfway. Until this has run m_total is 0, and the other slider methods use that as their sign to
// do nothing.
void ConfigView::Speed::Init() {
  if (!m_bar || !m_min || !m_max) return;
  min = m_min->Position().x;
  max = m_max->Position().x;
  m_total = max - min;
  int speed = Flow() ? Flow()->m_scenMover.m_speed_adder : GameValue::Timeflow_Speed_Basic;
  Place(min + m_total * static_cast<float>(speed - 1) * 0.1f);
}

// m_bar_pos is what Value reads back; the node only displays it.
void ConfigView::Speed::Place(float x) {
  m_bar_pos = x;
  if (!m_bar) return;
  eng::Vec3 p = m_bar->Position();
  p.x = x;
  m_bar->SetPosition(p);
}

void ConfigView::Speed::MouseDown(float x) {
  Drag(x);
}

void ConfigView::Speed::Drag(float x) {
  // Also guarantees min < max, which std::clamp needs.
  if (m_total <= 0) return;
  Place(std::clamp(x, min, max));
}

// Scales the knob's place to 0..10, rounds to the nearest step and adds 1. An exact half goes
// down: 4.5 gives speed 5, 4.6 gives 6. The clamp keeps float error at the ends within 1 to 11.
int ConfigView::Speed::Value() const {
  if (m_total <= 0) return 1;
  float p = (m_bar_pos - min) / m_total * 10;
  float whole = std::floor(p);
  int speed = static_cast<int>(whole) + (p - whole > 0.5f ? 1 : 0) + 1;
  return std::clamp(speed, 1, 11);
}

float ConfigView::Speed::KnobX() const {
  return m_bar_pos;
}

// Dragging moves only the knob; the walking speed changes here, on letting go.
void ConfigView::Speed::MouseUp() {
  if (m_total <= 0 || !Flow()) return;
  int speed = Value();
  // Paused, the characters keep standing: the new speed waits for play.
  Top::Manager* top = Top::Manager::Instance();
  // A missing top bar counts as paused.
  bool playing = top && top->m_speed.IsPlay();
  Flow()->m_scenMover.Set_SpeedAdder(speed, playing);
  eng::Log::Write("[Config] walking speed " + std::to_string(speed));
}

// ---- the view --------------------------------------------------------------------------------

void ConfigView::Connect(eng::Node& view) {
  m_gameObject = &view;
  eng::Node* panel = view.Child(0);
  if (!panel) return;
  if (eng::Node* n = panel->Child(2)) m_speed_bar.Connect(*n);
  if (eng::Node* n = panel->Child(3)) m_sound.Connect(*n);
  if (eng::Node* n = panel->Child(4)) m_process.Connect(*n);
}

void ConfigView::On() {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  m_process.On();
  m_speed_bar.Init();
  ShowSound();
  if (H().musicDown) H().musicDown();
}

// Does not check that the view is open: the queue is advanced and the music raised on every call,
// so it belongs to one earlier On.
void ConfigView::Off() {
  if (m_gameObject) m_gameObject->SetActive(false);
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::Config);
  if (H().musicUp) H().musicUp();
}

void ConfigView::ToTitle() {
  // Closing comes first, so the settings step has ended and the music is back up before the title
  // hook runs.
  Off();
  BaseData::Manager::Init_CameraGray();
  Run(H().mainPage, "the title page");
}

// Leaving play loses what happened since the last save: ask first, in the warning of play, while
// the settings (and their step) keep the world still behind it. No warning in the scene: leave.
void ConfigView::AskToTitle() {
  if (!m_warning) {
    ToTitle();
    return;
  }
  // A warning already showing keeps its question and its callbacks.
  if (m_warning->isActive()) return;
  // With no text data loaded, the key itself is shown as the question.
  std::string question = TextData::Manager::HasInstance()
                             ? TextData::Manager::Instance().Code("config_to_title_ask")
                             : std::string("config_to_title_ask");
  // The callback holds `this`, so the view must outlive the open warning. Declining has no
  // callback, and the settings stay open.
  m_warning->Ask(
      question, [this] { ToTitle(); }, nullptr);
}

bool ConfigView::IsAsking() const {
  return m_warning && m_warning->IsAsking();
}

bool ConfigView::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

// Changes only the pictures and never calls setSound, so the sound side can report a switch
// without setting off another.
void ConfigView::ShowSoundSwitch(bool on) {
  on ? m_sound.On() : m_sound.Off();
}

// The hook's answer wins; m_soundLocal, on at first, stands in only while no hook is set.
bool ConfigView::SoundIsOn() const {
  return H().soundOn ? H().soundOn() : m_soundLocal;
}

void ConfigView::ShowSound() {
  if (SoundIsOn())
    m_sound.On();
  else
    m_sound.Off();
}

void ConfigView::SoundChange() {
  bool on = !SoundIsOn();
  if (H().setSound)
    H().setSound(on);
  else
    m_soundLocal = on;
  // Asks for the state again instead of using `on`, so the picture follows what the hook reports.
  ShowSound();
}

void ConfigView::SoundOff() {
  if (H().setSound)
    H().setSound(false);
  else
    m_soundLocal = false;
  ShowSound();
}

// "speed" is the applied speed, 0 without a time flow. "knob" can differ from it during a drag;
// while closed it repeats the speed, since the knob's place may be out of date.
std::string ConfigView::StateJson() const {
  int speed = Flow() ? Flow()->m_scenMover.m_speed_adder : 0;
  std::string progress = m_process.m_process_text ? m_process.m_process_text->text : "";
  return "{\"open\":" + Bool(IsOpen()) + ",\"speed\":" + std::to_string(speed) +
         ",\"knob\":" + std::to_string(IsOpen() ? m_speed_bar.Value() : speed) +
         ",\"progress\":\"" + progress + "\",\"sound\":" + Bool(SoundIsOn()) +
         ",\"asking\":" + Bool(IsAsking()) + "}";
}

// ---- wiring ----------------------------------------------------------------------------------

bool WireConfig(eng::Node& root, std::string* error) {
  eng::Node* config = root.FindPath("MainGame/ingame/views/views/config");
  eng::Node* explain = root.FindPath("MainGame/ingame/views/views/explain");
  // Both nodes are checked before anything is created, so a failure leaves nothing half connected.
  if (!config || !explain) {
    if (error) *error = "the scene has no settings or explanation view";
    return false;
  }
  ConfigView& view = ConfigView::CreateInstance();
  view.Connect(*config);
  eng::Node* warning = root.FindPath("MainGame/cloud/warning");
  // The warning is optional: without it AskToTitle leaves at once.
  view.m_warning = warning ? warning->Get<s_warning>() : nullptr;
  Explain::CreateInstance().Connect(*explain);
  eng::Scene& scene = eng::Engine::Current().GetScene();
  // The published functions look the instance up on each call rather than keeping a pointer, and
  // give "null" when there is none.
  scene.Publish("settings", [] {
    ConfigView* v = ConfigView::Instance();
    return v ? v->StateJson() : std::string("null");
  });
  scene.Publish("explain", [] {
    Explain* e = Explain::Instance();
    return e ? e->StateJson() : std::string("null");
  });
  return true;
}

}  // namespace GameUI

// ---- scripts ---------------------------------------------------------------------------------

namespace {

GameUI::ConfigView* View() {
  return GameUI::ConfigView::Instance();
}
// Leaving the settings for another view: the settings step ends first, so the next one runs.
void CloseThen(void (*then)()) {
  if (GameUI::ConfigView* v = View()) v->Off();
  then();
}

}  // namespace

void s_ui_top_config::OnRelease() {
  Action::Manager* queue = Action::Manager::Instance();
  // A press while the queue waits is dropped, not kept for later.
  if (!queue || queue->isWait()) return;
  Action::Scene::OpenConfig();
}
ENG_SCRIPT(s_ui_top_config);

void s_ui_config_close::OnRelease() {
  if (GameUI::ConfigView* v = View()) v->Off();
}
ENG_SCRIPT(s_ui_config_close);

void s_ui_config_save::OnRelease() {
  CloseThen(&Action::Scene::OpenConfigSave);
}
ENG_SCRIPT(s_ui_config_save);

void s_ui_config_load::OnRelease() {
  CloseThen(&Action::Scene::OpenConfigLoad);
}
ENG_SCRIPT(s_ui_config_load);

void s_ui_config_explain::OnRelease() {
  // A lambda without captures converts to the plain function pointer CloseThen takes, which leaves
  // no other room for the argument.
  CloseThen([] { Action::Scene::OpenExplain(true); });
}
ENG_SCRIPT(s_ui_config_explain);

void s_ui_config_mainpage::OnRelease() {
  if (GameUI::ConfigView* v = View()) v->AskToTitle();
}
ENG_SCRIPT(s_ui_config_mainpage);

void s_ui_config_album::OnRelease() {
  // Unlike saves and explanation, this does not close the settings first, so their step stays
  // open.
  GameUI::Run(GameUI::H().album, "the album");
}
ENG_SCRIPT(s_ui_config_album);

void s_ui_config_sound_on::OnPress() {
  // Switches over rather than forcing sound on: pressed while sound is on, it turns it off.
  if (GameUI::ConfigView* v = View()) v->SoundChange();
}
ENG_SCRIPT(s_ui_config_sound_on);

void s_ui_config_sound_off::OnPress() {
  if (GameUI::ConfigView* v = View()) v->SoundOff();
}
ENG_SCRIPT(s_ui_config_sound_off);

namespace {
// World space, to match the track ends that Speed::Init reads.
float PointerX() {
  return eng::Engine::Current().GetInput().world.x;
}
GameUI::ConfigView::Speed* Slider() {
  return View() ? &View()->m_speed_bar : nullptr;
}
}  // namespace

void s_ui_config_speed::OnPress() {
  if (auto* s = Slider()) s->MouseDown(PointerX());
}
void s_ui_config_speed::OnDrag() {
  if (auto* s = Slider()) s->Drag(PointerX());
}
void s_ui_config_speed::OnReleaseAny() {
  if (auto* s = Slider()) s->MouseUp();
}
ENG_SCRIPT(s_ui_config_speed);
