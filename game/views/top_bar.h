// The top bar over the play area: day and week with the time and activity, affection, money,
// evidence count, day progress, compensation, item icons, settings and the walk speed controls.
#pragma once

#include <array>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Collider;
class Image;
class Label;
class Sprite;
}  // namespace eng

namespace GameUI::Top {

class Info {
 public:
  struct ExpressDay {
    void Connect(eng::Node& info);
    void Express(int day);
    int m_shownDay = 0;  // the day last shown, 0 before the first
    eng::Sprite* m_image = nullptr;
    eng::Label* m_name = nullptr;
    eng::Label* m_week = nullptr;
    eng::Label* m_day = nullptr;
    eng::Color m_ori;
  };
  void Connect(eng::Node& info);
  void Day(int day);
  void Time(const std::string& text, bool split);
  void Act(const std::string& text);
  void Build_Name();
  void Active(bool on);
  std::string Label() const;
  // The display language changed: the day, time and activity show again in it.
  void LanguageChanged();

  eng::Node* m_node = nullptr;
  eng::Label* m_name = nullptr;
  std::string m_s_day, m_s_time, m_s_action;
  ExpressDay m_day;
};

class Speed {
 public:
  struct Button {
    void Connect(eng::Node* n);
    eng::Node* m_object = nullptr;
    eng::Sprite* m_sprite = nullptr;
  };
  void Connect(eng::Node& speed);
  void Active(bool on);
  void BeIdle_PlayButton();
  void BeIdle_StopButton();
  void Press_Skip();
  void Release_Skip();
  bool IsPlay() const;
  eng::Node* m_node = nullptr;
  Button m_play, m_stop, m_skip;
};

class Manager : public game::Single<Manager> {
 public:
  void Connect(eng::Node& top);
  void Enable();
  void Disable();
  void Config(bool active);
  void Affection(float ratio);
  void MoneyReset();
  void MoneyText();
  void Count(int n);
  void Percent(int day);
  void Solatium(const std::string& text);
  // The display language changed: every text the bar took from the tables shows again in it.
  void LanguageChanged();
  // What the day cycle and the player show on the bar.
  void Activity(const std::string& label);
  void TimeLabel(const std::string& time, const std::string& activity);
  void Day(int day);
  void SpeedControl(bool walking);
  // The last night: the speed control no longer answers.
  void LockSpeedControl() { m_speed.Active(false); }

  Info m_info;
  eng::Image* m_affection = nullptr;
  eng::Node* m_money = nullptr;  // its child 0 counts
  eng::Collider* m_config = nullptr;
  eng::Label* m_count = nullptr;
  eng::Image* m_timeBar = nullptr;
  eng::Label* m_timeText = nullptr;
  eng::Label* m_solatium = nullptr;
  Speed m_speed;
};

}  // namespace GameUI::Top

// The money counter: counts up by 100 a frame step, shows a fall at once.
class s_ui_top_money_v : public eng::Script {
 public:
  // The messages it answers.
  static constexpr const char* kReset = "reset";  // shows the count at once
  static constexpr const char* kUp = "up";        // counts up to it
  static void Describe(eng::ScriptDesc<s_ui_top_money_v>& d);
  void OnEnable() override;
  void reset();
  void up();
  float m_speed = 0.003f;
  long long Shown() const { return m_value; }

 private:
  eng::Routine Count();
  void Show();
  long long m_value = 0;
  eng::RoutineId m_counting = 0;
};

// The money counter: a press opens the store.
class s_ui_top_money : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_money>&) {}
  void OnRelease() override;
};

class s_ui_top_speed_play : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_speed_play>&) {}
  void OnPress() override;
};

class s_ui_top_speed_stop : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_speed_stop>&) {}
  void OnPress() override;
};

// Held: the whole game runs ten times faster at the basic walking speed.
class s_ui_top_speed_skip : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_speed_skip>&) {}
  void OnEnable() override;
  void OnDisable() override;
  void OnPress() override;
  void OnReleaseAny() override;
};
