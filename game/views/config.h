// The in-game settings: the playthrough's progress, the walking speed, the sound switch, and the
// ways out of play to the saves, the explanation pages, the album and the title.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"
#include "game/views/ui_hooks.h"

namespace eng {
class Image;
class Label;
}  // namespace eng
class s_warning;

namespace GameUI {

class ConfigView : public game::Single<ConfigView> {
 public:
  // How far the eighteen days have come: a fill and a percentage.
  class Process {
   public:
    void Connect(eng::Node& node);
    void On();
    eng::Image* m_process_image = nullptr;
    eng::Label* m_process_text = nullptr;
  };

  // Shows whether sound is on; exactly one of its two pictures shows.
  class SoundButton {
   public:
    void Connect(eng::Node& node);
    void On();
    void Off();
    bool IsOn() const;
    eng::Node* m_on = nullptr;
    eng::Node* m_off = nullptr;
  };

  // The walking speed slider: a knob between the track's two ends, speeds 1 to 11.
  class Speed {
   public:
    void Connect(eng::Node& node);
    void Init();
    // The pointer's horizontal world position.
    void MouseDown(float x);
    void Drag(float x);
    void MouseUp();
    // The speed a knob at its current place stands for.
    int Value() const;
    float KnobX() const;

    eng::Node* m_bar = nullptr;
    eng::Node* m_min = nullptr;
    eng::Node* m_max = nullptr;
    float min = 0, max = 0, m_total = 0;
    float m_bar_pos = 0;

   private:
    void Place(float x);
  };

  // `view`'s child 0 holds: 2 the speed slider, 3 the sound button, 4 the progress display.
  void Connect(eng::Node& view);
  void On();
  void Off();
  bool IsOpen() const;
  // The title button: asks in the warning of play whether to leave; yes leaves for the title.
  void AskToTitle();
  bool IsAsking() const;
  void ToTitle();

  // The sound buttons: switch over, or off.
  void SoundChange();
  void SoundOff();
  bool SoundIsOn() const;
  // The sound switched itself: the button shows it.
  void ShowSoundSwitch(bool on);

  // {"open":…,"speed":…,"knob":…,"progress":…,"sound":…}
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  s_warning* m_warning = nullptr;  // the warning popup of play (MainGame child 7 / child 2)
  Process m_process;
  SoundButton m_sound;
  Speed m_speed_bar;

 private:
  void ShowSound();
  bool m_soundLocal = true;
};

// Joins the settings view and the explanation pages to the game: both connected to their nodes
// under `root` (the scene root), their state published for dumps. False with a message when the
// scene lacks their nodes.
bool WireConfig(eng::Node& root, std::string* error = nullptr);

}  // namespace GameUI

// The top bar's settings button: opens the settings while nothing else holds play.
class s_ui_top_config : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_config>&) {}
  void OnRelease() override;
};

class s_ui_config_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_close>&) {}
  void OnRelease() override;
};

class s_ui_config_save : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_save>&) {}
  void OnRelease() override;
};

class s_ui_config_load : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_load>&) {}
  void OnRelease() override;
};

class s_ui_config_explain : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_explain>&) {}
  void OnRelease() override;
};

class s_ui_config_mainpage : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_mainpage>&) {}
  void OnRelease() override;
};

class s_ui_config_album : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_album>&) {}
  void OnRelease() override;
};

class s_ui_config_sound_on : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_sound_on>&) {}
  void OnPress() override;
};

class s_ui_config_sound_off : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_sound_off>&) {}
  void OnPress() override;
};

// The slider's track: press, drag and let go anywhere.
class s_ui_config_speed : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_speed>&) {}
  void OnPress() override;
  void OnDrag() override;
  void OnReleaseAny() override;
};
