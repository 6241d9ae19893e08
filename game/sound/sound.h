// The game's sound: one music player that cross-fades between its tracks and can be pushed into
// the background, the short effects, and the global switch that mutes both.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class AudioSource;
class Node;
class Random;
}  // namespace eng

namespace Sound {

// Where the switch shows, installed in the game's "seams" stage; each member names the piece
// whose behaviour it is. Unset ones show nothing.
struct Hooks : game::Single<Hooks> {
  // views (settings): the settings view's sound button.
  std::function<void(bool on)> configButton;
  // title: the title page's sound button.
  std::function<void(bool on)> titleButton;
  static Hooks& Get() { return CreateInstance(); }
};

// The short effects (s_sound_effect): one audio source each, children of the effects node by name.
class Effect {
 public:
  void Connect(eng::Node& node);

  void Click() { Once(m_click); }
  void Door() { Once(m_door); }
  void MoneyOut() { Once(m_moneyout); }
  void MoneyIn() { Once(m_moneyin); }
  void FightSelect() { Once(m_fightselect); }
  void Affection() { Once(m_affection); }
  void GetEvidence() { Once(m_getevidence); }
  // The two that last: the recollection popup's pen and the talk bubble's typing.
  void WriteAffi(bool on) { Hold(m_writeaffi, on); }
  void Keyboard(bool on) { Hold(m_keyboard, on); }

  eng::AudioSource* m_click = nullptr;
  eng::AudioSource* m_door = nullptr;
  eng::AudioSource* m_moneyout = nullptr;
  eng::AudioSource* m_moneyin = nullptr;
  eng::AudioSource* m_fightselect = nullptr;
  eng::AudioSource* m_affection = nullptr;
  eng::AudioSource* m_getevidence = nullptr;
  eng::AudioSource* m_writeaffi = nullptr;
  eng::AudioSource* m_keyboard = nullptr;

 private:
  static void Once(eng::AudioSource* s);
  static void Hold(eng::AudioSource* s, bool on);
};

// The music player (s_sound_bgm). Tracks are children of the music node by name; their sources
// are spatial, so moving the node away from the listener lowers them all.
class Bgm {
 public:
  void Connect(eng::Node& node);

  void Init();
  void MainPage();
  void First() { change(m_first); }
  void Second() { change(m_second); }
  void Thrid() { change(m_thrid); }
  void Mood(int mood);
  void Fight() { change(m_fight); }
  void Ending_Good();
  void Ending_Bad();
  void Ending_Normal();
  void Ending(const std::string& state);  // "good", "bad", "normal"; another value: nothing
  void Before();
  void Random(eng::Random& random);

  void VolumeDown(const std::string& name);
  void VolumeUp(const std::string& name);
  void ClearVolume();

  // Per frame, from the music node's script.
  void Update(float dt);
  // The home depth, read when the music node becomes active (never while pushed back).
  void TakeDepths();

  // For dumps and tests.
  const char* TrackName(const eng::AudioSource* s) const;
  bool IsFading() const { return m_next != nullptr; }
  bool IsBack() const { return !m_lock.empty(); }
  std::string StateJson() const;

  eng::AudioSource* m_start = nullptr;
  eng::AudioSource* m_first = nullptr;
  eng::AudioSource* m_second = nullptr;
  eng::AudioSource* m_thrid = nullptr;
  eng::AudioSource* m_fight = nullptr;
  eng::AudioSource* m_ending_good = nullptr;
  eng::AudioSource* m_ending_bad = nullptr;
  eng::AudioSource* m_ending_normal = nullptr;
  eng::AudioSource* m_current = nullptr;
  eng::AudioSource* m_next = nullptr;
  eng::AudioSource* m_before = nullptr;
  float speed = 1;  // cross-fade, volume per second
  float m_dis = 20;
  float m_v_max = 0;
  float m_v_min = 0;
  std::string m_lock;  // who pushed the music back; "" when no one

 private:
  void change(eng::AudioSource* track);
  void MoveTo(float depth);
  static void Silence(eng::AudioSource* s);

  eng::Node* m_node = nullptr;
  bool m_rising = false;  // the title's first rise from silence
};

class Manager : public game::Single<Manager> {
 public:
  // The sound object: child 0 the effects, child 1 the music.
  void Connect(eng::Node& trans);
  // The switch as the device record keeps it, then the title music.
  void InitData();
  void InitUI();

  bool IsOn() const;
  void On();
  void Off();
  void Change();

  // Button clicks: on press, on release, or on release only while no step runs.
  void ClickDown() { m_effect.Click(); }
  void ClickUp_NoWait() { m_effect.Click(); }
  void ClickUp_Wait();

  std::string StateJson() const;

  Effect m_effect;
  Bgm m_bgm;

 private:
  void Set(bool on);
};

// The running effects and music, or null before the sound is wired: for pieces that call them
// directly, e.g. `if (auto* e = Sound::Effects()) e->Keyboard(true);`.
Effect* Effects();
Bgm* Music();

// Joins the sound to the running game: the manager on "MainGame/sound", the hooks other pieces
// left for it, the dump. False (with `error`) when the scene lacks the sound object.
bool WireIntoGame(eng::Node& root, std::string* error = nullptr);

}  // namespace Sound

// The music node's heartbeat: runs the cross-fades and takes the home depth on activation.
class s_sound_bgm : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_sound_bgm>& d);
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  float m_dis = 20;  // how far back the music goes behind a popup or the night
  // The depth the scene put the node at: a later playthrough must not take a pushed-back depth
  // for home.
  float m_home = 0;
};

// Button scripts that click: on press, on release, on release while the queue is idle.
class s_sound_clickdown : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_sound_clickdown>&) {}
  void OnPress() override;
};
class s_sound_clickup_nowait : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_sound_clickup_nowait>&) {}
  void OnRelease() override;
};
class s_sound_clickup_wait : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_sound_clickup_wait>&) {}
  void OnRelease() override;
};

// While active, the recollection popup's pen sound plays.
class s_sound_write : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_sound_write>&) {}
  void OnEnable() override;
  void OnDisable() override;
};
