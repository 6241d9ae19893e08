// The top bar over the play area: day and week with the time and activity, affection, money,
// evidence count, day progress, compensation, item icons, settings and the walk speed controls.
#pragma once

#include <array>
#include <string>
#include <string_view>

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

// The item icons under the bar's left end: tracker, recorder, good potion, bad potion, voodoo
// doll. Each icon node holds its picture (child 0) and its pressed look (child 1); the tracker's
// and the recorder's also the installed marker (child 2).
class Item {
 public:
  struct Inside {
    void Connect(eng::Node* n);
    // Shown, with the installed marker on or off.
    void On(bool installed);
    void Off();
    void ShowInstalled();
    // The icon's world position (where a flight to the bar ends, where the fight's doll starts).
    eng::Vec3 GetPos() const;
    bool IsOn() const;
    bool IsInstalled() const;
    eng::Node* m_object = nullptr;
    eng::Node* m_installed = nullptr;
  };
  void Connect(eng::Node& items);
  // The icon of an item key ("tracker", …); null for an item without one.
  Inside* Find(std::string_view item);
  const Inside* Find(std::string_view item) const;

  Inside m_tracker, m_recorder, m_goodpotion, m_badpotion, m_voodoodoll;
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
  // The evidence count's "new" marker (either game-info tab has something unseen).
  void NewMark(bool on);
  void Percent(int day);
  void Solatium(const std::string& text);
  // The store shortcut beside the money, shown while the item bubble or the shop is open.
  void Popup(bool on);
  bool IsPopup() const;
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
  // The evidence count (child 4): its "new" marker and the point found items fly to.
  eng::Node* m_gameinfo = nullptr;
  eng::Node* m_gameinfo_new = nullptr;
  eng::Node* m_gameinfo_pos = nullptr;
  eng::Image* m_timeBar = nullptr;
  eng::Label* m_timeText = nullptr;
  eng::Label* m_solatium = nullptr;
  eng::Node* m_popup = nullptr;  // the money's child 3
  Item m_item;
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

// The store shortcut beside the money (shown while another view's step waits).
class s_ui_top_money_popup : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_money_popup>&) {}
  void OnRelease() override;
};

// An item icon as a button: the pressed look shows while it is held; a release over it acts
// when the queue is idle.
class TopItemButton : public eng::Script {
 public:
  void OnPress() override;
  void OnReleaseAny() override;
  void OnDisable() override;
  void OnRelease() override;

 protected:
  virtual void Act() = 0;

 private:
  void Pressed(bool on);
};

class s_ui_top_item_goodpotion : public TopItemButton {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_item_goodpotion>&) {}
  void Act() override;
};
class s_ui_top_item_badpotion : public TopItemButton {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_item_badpotion>&) {}
  void Act() override;
};
// Refused on a date; with every recollection obtained it asks for revenge, else the doll opens.
class s_ui_top_item_voodoodoll : public TopItemButton {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_item_voodoodoll>&) {}
  void Act() override;
};
// The planted devices: the player thinks about where they stand.
class s_ui_top_tracker : public TopItemButton {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_tracker>&) {}
  void Act() override;
};
class s_ui_top_recorder : public TopItemButton {
 public:
  static void Describe(eng::ScriptDesc<s_ui_top_recorder>&) {}
  void Act() override;
};
