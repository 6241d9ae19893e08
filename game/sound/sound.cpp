/*
 * Plays the game's music and short effects and switches both on or off. WireIntoGame finds the
 * sound object, has Manager::Connect hand its two children to Effect and Bgm, then applies the
 * stored switch and starts the title track. Later track requests go through change, which sets up
 * a fade that Bgm::Update carries on frame by frame. The music's loudness also depends on its
 * node's depth, guarded by a named lock. The on/off state lives in the engine's listener volume,
 * not in a flag here.
 */
#include "game/sound/sound.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player_else.h"
#include "game/endings/ending_data.h"
#include "game/persistence/base_data.h"
#include "game/queue/step_queue.h"
#include "game/views/config.h"
#include "game/world/location_events.h"

namespace Sound {

namespace {

// Null when the child or its audio source is missing. Once, Hold, Silence and change accept null,
// so that sound merely stays quiet.
eng::AudioSource* SourceOf(eng::Node& parent, const char* name) {
  eng::Node* n = parent.FindChild(name);
  return n ? n->Get<eng::AudioSource>() : nullptr;
}

// Title rise: 0 to 1 in two seconds.
constexpr float kRiseSpeed = 0.5f;

}  // namespace

// ---- effects ---------------------------------------------------------------------------------

void Effect::Connect(eng::Node& node) {
  m_click = SourceOf(node, "click");
  m_door = SourceOf(node, "door");
  m_moneyout = SourceOf(node, "moneyout");
  m_moneyin = SourceOf(node, "moneyin");
  m_fightselect = SourceOf(node, "fightselect");
  m_affection = SourceOf(node, "affection");
  m_getevidence = SourceOf(node, "getevidence");
  m_writeaffi = SourceOf(node, "writeaffi");
  m_keyboard = SourceOf(node, "keyboard");
}

void Effect::Once(eng::AudioSource* s) {
  if (s) s->Play();
}

void Effect::Hold(eng::AudioSource* s, bool on) {
  if (!s) return;
  if (!on) {
    s->Stop();
  } else if (!s->IsPlaying()) {
    s->Play();
  }
}

// ---- music -----------------------------------------------------------------------------------

void Bgm::Connect(eng::Node& node) {
  m_node = &node;
  m_start = SourceOf(node, "start");
  m_first = SourceOf(node, "first");
  m_second = SourceOf(node, "second");
  m_thrid = SourceOf(node, "thrid");
  m_fight = SourceOf(node, "fight");
  m_ending_good = SourceOf(node, "ending_good");
  m_ending_bad = SourceOf(node, "ending_bad");
  m_ending_normal = SourceOf(node, "ending_normal");
  // The depths come from the node first. Once the music script has awoken, the home it recorded
  // replaces them, because the node may sit pushed back at this moment; before that, m_home is
  // only its default 0.
  TakeDepths();
  if (auto* script = node.Get<s_sound_bgm>()) {
    m_dis = script->m_dis;
    if (script->Awoken()) m_v_max = script->m_home;
    m_v_min = m_v_max + m_dis;
  }
}

void Bgm::Silence(eng::AudioSource* s) {
  if (!s) return;
  s->volume = 0;
  s->Stop();
}

// Returns to the title track, rising from silence. The start track is left out of the silencing
// loop and played only if it is not running, so it is not restarted.
void Bgm::Init() {
  for (eng::AudioSource* s :
       {m_first, m_second, m_thrid, m_fight, m_ending_good, m_ending_bad, m_ending_normal})
    Silence(s);
  m_next = nullptr;
  m_before = nullptr;
  ClearVolume();
  m_current = m_start;
  m_rising = m_current != nullptr;
  if (!m_current) return;
  m_current->volume = 0;
  if (!m_current->IsPlaying()) m_current->Play();
}

void Bgm::MainPage() {
  ClearVolume();
  change(m_start);
}

void Bgm::Mood(int mood) {
  if (mood == 0) First();
  if (mood == 1) Second();
  if (mood == 2) Thrid();
}

// The endings come at night while the sleep may still hold the music back, and no morning follows
// to release it: an ending is always heard in front.
void Bgm::Ending_Good() {
  ClearVolume();
  change(m_ending_good);
}
void Bgm::Ending_Bad() {
  ClearVolume();
  change(m_ending_bad);
}
void Bgm::Ending_Normal() {
  ClearVolume();
  change(m_ending_normal);
}

void Bgm::Ending(const std::string& state) {
  if (state == "good") Ending_Good();
  if (state == "bad") Ending_Bad();
  if (state == "normal") Ending_Normal();
}

// change records the track being left as the new m_before, so repeated calls go back and forth:
// from first to fight, Before gives first, and Before again gives fight.
void Bgm::Before() {
  if (m_before) change(m_before);
}

void Bgm::Random(eng::Random& random) {
  Mood(random.Range(0, 3));
}

void Bgm::change(eng::AudioSource* track) {
  if (!track) return;
  // Where the music will end up: the incoming track during a fade, otherwise the one playing.
  // Asking for that track again must not restart it.
  eng::AudioSource* heading = m_next ? m_next : m_current;
  if (track == heading) return;
  // Asked back for the track still fading out (a fight opened and closed within the fade): turn
  // the fade round from where it is, rather than cutting the track off and starting it again.
  if (m_next && track == m_current) {
    // With speed 1, 0.3 s after leaving a full first for fight, first is at 0.7 and fight at 0.3.
    // After the swap first climbs from 0.7 and is full 0.3 s later.
    std::swap(m_current, m_next);
    m_before = m_current;
    return;
  }
  // The track before is the one the music was heading for, even mid-fade.
  m_before = heading;
  m_rising = false;
  // There is room for two tracks only. A third one requested mid-fade cuts off the outgoing track,
  // and the half-risen one fades out from the volume it has reached.
  if (m_next) {
    Silence(m_current);
    m_current = m_next;
  }
  m_next = track;
  m_next->volume = 0;
  m_next->Play();
  if (!m_current) {
    // Nothing to fade from: the new track is simply the one playing.
    m_current = m_next;
    m_next = nullptr;
    m_rising = true;
  }
}

// Both volumes move by the same step: at speed 1, a dt of 0.25 takes 1 and 0 to 0.75 and 0.25, and
// four such steps finish the fade. While m_next is set m_current is not null, because change moves
// a lone track into m_current.
void Bgm::Update(float dt) {
  if (m_next) {
    float step = speed * dt;
    m_current->volume = std::max(0.0f, m_current->volume - step);
    m_next->volume = std::min(1.0f, m_next->volume + step);
    if (m_next->volume >= 1) {
      Silence(m_current);
      m_current = m_next;
      m_next = nullptr;
    }
  } else if (m_rising && m_current) {
    m_current->volume = std::min(1.0f, m_current->volume + kRiseSpeed * dt);
    if (m_current->volume >= 1) m_rising = false;
  }
}

void Bgm::TakeDepths() {
  // While pushed back the node stands at m_v_min. Reading it then, with home 0 and m_dis 20, would
  // make home 20 and the next push 40.
  if (!m_node || !m_lock.empty()) return;
  m_v_max = m_node->LocalPosition().z;
  m_v_min = m_v_max + m_dis;
}

void Bgm::MoveTo(float depth) {
  if (!m_node) return;
  eng::Vec3 p = m_node->LocalPosition();
  m_node->SetLocalPosition({p.x, p.y, depth});
  for (eng::AudioSource* s : {m_current, m_next})
    if (s) s->UpdateGain();
}

// The first caller holds the music back, and other names are ignored until it lets go: while "a"
// has the lock, a down and an up from "b" change nothing. The name must not be empty, since an
// empty m_lock means no holder.
void Bgm::VolumeDown(const std::string& name) {
  if (!m_lock.empty()) return;
  m_lock = name;
  MoveTo(m_v_min);
}

void Bgm::VolumeUp(const std::string& name) {
  if (m_lock.empty() || m_lock != name) return;
  m_lock.clear();
  MoveTo(m_v_max);
}

void Bgm::ClearVolume() {
  m_lock.clear();
  MoveTo(m_v_max);
}

const char* Bgm::TrackName(const eng::AudioSource* s) const {
  if (!s) return "";
  const std::pair<const eng::AudioSource*, const char*> names[] = {
      {m_start, "start"},           {m_first, "first"},
      {m_second, "second"},         {m_thrid, "thrid"},
      {m_fight, "fight"},           {m_ending_good, "ending_good"},
      {m_ending_bad, "ending_bad"}, {m_ending_normal, "ending_normal"}};
  for (auto& [source, name] : names)
    if (source == s) return name;
  return "?";
}

std::string Bgm::StateJson() const {
  auto volume = [](const eng::AudioSource* s) { return std::to_string(s ? s->volume : 0.0f); };
  std::string out = "{\"current\":" + eng::text::JsonQuote(TrackName(m_current));
  out += ",\"currentVolume\":" + volume(m_current);
  out += ",\"next\":" + eng::text::JsonQuote(TrackName(m_next));
  out += ",\"nextVolume\":" + volume(m_next);
  out += ",\"before\":" + eng::text::JsonQuote(TrackName(m_before));
  out += ",\"lock\":" + eng::text::JsonQuote(m_lock);
  out += ",\"back\":";
  out += IsBack() ? "true" : "false";
  out += ",\"gain\":" + std::to_string(m_current ? m_current->CurrentGain() : 0.0f);
  return out + "}";
}

// ---- manager ---------------------------------------------------------------------------------

void Manager::Connect(eng::Node& trans) {
  if (eng::Node* effects = trans.Child(0)) m_effect.Connect(*effects);
  if (eng::Node* music = trans.Child(1)) m_bgm.Connect(*music);
}

// The listener volume is set before the music starts, so a muted game opens silent. Without a
// BaseData manager the sound is on, and nothing is written back.
void Manager::InitData() {
  bool on = true;
  if (BaseData::Manager* base = BaseData::Manager::Instance()) on = base->m_local.isSoundOn;
  if (eng::Engine::HasCurrent()) eng::Engine::Current().SetListenerVolume(on ? 1.0f : 0.0f);
  m_bgm.Init();
}

void Manager::InitUI() {
  bool on = IsOn();
  Hooks& h = Hooks::Get();
  if (h.configButton) h.configButton(on);
  if (h.titleButton) h.titleButton(on);
}

// The exact comparison works because InitData and Set write exactly 1 or 0. With no engine the
// answer is off.
bool Manager::IsOn() const {
  return eng::Engine::HasCurrent() && eng::Engine::Current().ListenerVolume() == 1.0f;
}

void Manager::On() {
  Set(true);
}

void Manager::Off() {
  Set(false);
}

void Manager::Change() {
  Set(!IsOn());
}

void Manager::Set(bool on) {
  // Read before the volume changes, since IsOn looks at that volume; the last step needs it to
  // store real changes only.
  bool was = IsOn();
  if (!eng::Engine::HasCurrent()) return;
  eng::Engine& e = eng::Engine::Current();
  e.SetListenerVolume(on ? 1.0f : 0.0f);
  // Heard (or silenced) at once, not only from the next frame.
  std::vector<eng::AudioSource*> sources;
  e.GetScene().Root().FindInChildren(sources, true);
  for (eng::AudioSource* s : sources) s->UpdateGain();
  InitUI();
  // A phone often ends the process without a quit: the switch is stored as it changes.
  if (was != on)
    if (BaseData::Manager* base = BaseData::Manager::Instance()) base->SoundChanged(on);
}

void Manager::ClickUp_Wait() {
  // Queued steps block the click just as a waiting one does; with no queue manager the click
  // sounds.
  if (Action::Manager* q = Action::Manager::Instance(); q && q->isWait()) return;
  m_effect.Click();
}

std::string Manager::StateJson() const {
  std::string out = "{\"on\":";
  out += IsOn() ? "true" : "false";
  out += ",\"listener\":" +
         std::to_string(eng::Engine::HasCurrent() ? eng::Engine::Current().ListenerVolume() : 0.f);
  out += ",\"music\":" + m_bgm.StateJson();
  return out + "}";
}

Effect* Effects() {
  Manager* m = Manager::Instance();
  return m ? &m->m_effect : nullptr;
}

Bgm* Music() {
  Manager* m = Manager::Instance();
  return m ? &m->m_bgm : nullptr;
}

// ---- joining the game ------------------------------------------------------------------------

bool WireIntoGame(eng::Node& root, std::string* error) {
  // Checked before the manager is created, so a failed wiring creates none. After that Connect
  // must come first, since InitData plays a track it found, and InitUI last, since it shows the
  // volume InitData set.
  eng::Node* object = root.FindPath("MainGame/sound");
  if (!object || !object->Child(0) || !object->Child(1)) {
    if (error) *error = "the scene has no sound object MainGame/sound (effects, music)";
    return false;
  }
  Manager& sound = Manager::CreateInstance();
  sound.Connect(*object);
  sound.InitData();
  sound.InitUI();

  if (eng::Engine::HasCurrent())
    eng::Engine::Current().GetScene().Publish(
        "sound", [] { return Manager::Instance() ? Manager::Instance()->StateJson() : "null"; });
  return true;
}

}  // namespace Sound

// ---- scripts ---------------------------------------------------------------------------------

void s_sound_bgm::Describe(eng::ScriptDesc<s_sound_bgm>& d) {
  d.field("m_dis", &s_sound_bgm::m_dis);
}
ENG_SCRIPT(s_sound_bgm);

void s_sound_bgm::Awake() {
  m_home = GetNode().LocalPosition().z;
}

void s_sound_bgm::OnEnable() {
  // Before the sound is wired there is no manager to tell; Connect then takes the depths itself.
  if (Sound::Manager* m = Sound::Manager::Instance()) m->m_bgm.TakeDepths();
}

// Real time: the skip button speeds the day up, not the music.
void s_sound_bgm::Update() {
  if (Sound::Manager* m = Sound::Manager::Instance())
    m->m_bgm.Update(eng::Engine::Current().GetTime().unscaled_dt);
}

ENG_SCRIPT(s_sound_clickdown);
void s_sound_clickdown::OnPress() {
  if (Sound::Manager* m = Sound::Manager::Instance()) m->ClickDown();
}

ENG_SCRIPT(s_sound_clickup_nowait);
void s_sound_clickup_nowait::OnRelease() {
  if (Sound::Manager* m = Sound::Manager::Instance()) m->ClickUp_NoWait();
}

ENG_SCRIPT(s_sound_clickup_wait);
void s_sound_clickup_wait::OnRelease() {
  if (Sound::Manager* m = Sound::Manager::Instance()) m->ClickUp_Wait();
}

ENG_SCRIPT(s_sound_write);
void s_sound_write::OnEnable() {
  if (Sound::Manager* m = Sound::Manager::Instance()) m->m_effect.WriteAffi(true);
}
void s_sound_write::OnDisable() {
  if (Sound::Manager* m = Sound::Manager::Instance()) m->m_effect.WriteAffi(false);
}
