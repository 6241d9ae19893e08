// The minigames: short timed games between the player and a piece of evidence. The frame
// (`MiniGame::Manager`, the rows of the "minigame" table), the number lock on the partner's
// computer, "don't move" with the partner's phone at night, the senior's pay envelopes and the
// voodoo doll.
//
// Every routine of the games runs on the minigame root's script (MainGame/2, always active), so
// hiding a panel never cuts the routine that releases its step.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/routine.h"
#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Animator;
class Label;
class Node;
}  // namespace eng
namespace TextData {
class Translate;
}
namespace Touch {
class Data;
}
namespace GameData::Evidence {
class Data;
}
namespace GameData::Fight {
class Data;
}

class s_minigame;

namespace MiniGame {

class Manager;

// One row of the "minigame" table.
class Data {
 public:
  // The row's fail line in the man variant (the key when the row has none).
  std::string FailText() const;

  std::string m_name;
  const TextData::Translate* failmessage = nullptr;
  int salary_0 = 0, salary_1 = 0, salary_2 = 0;
};

// The number lock: a four-digit code shown on the computer screen, typed on a shuffled keypad
// within five seconds.
class Number {
 public:
  // `trans` is the panel: 0 backdrop, 1 the ten keys named "0"-"9", 2 four code labels, 3 the
  // input row of four labels, 4 timer label, 5 result label, 6 restart. False with a message
  // naming the node when the scene lacks one.
  bool Connect(eng::Node& trans, std::string* error);
  void InitData(Manager& manager);

  void GameStart(Touch::Data* touch);
  void Restart();
  void SelectNumber(int number);
  bool Timer();
  void WaitEnd();
  void End();

  bool IsShown() const;
  std::string StateJson() const;

  const Data* m_data = nullptr;
  GameData::Fight::Data* m_fight = nullptr;
  std::array<eng::Vec3, 10> m_pos{};
  std::array<eng::Node*, 10> m_numbers{};
  std::array<int, 10> m_digits{};  // the digit each key carries (its node's name)
  std::vector<int> m_number_init;
  std::vector<int> m_password;
  std::vector<int> m_password_init;
  std::array<eng::Label*, 4> m_password_text{};
  std::vector<int> m_input;
  std::array<eng::Label*, 4> m_input_text{};
  eng::Node* m_input_Object = nullptr;
  eng::Label* m_timer_text = nullptr;
  int m_timer = 0;
  eng::Label* m_success_text = nullptr;
  eng::Node* m_success_Object = nullptr;
  bool m_isSuccess = false;
  bool m_isStart = false;
  bool m_isFinish = false;  // the result shows: restart and keys are dead until the panel closes
  eng::Node* m_gameObject = nullptr;
  eng::Node* m_reset = nullptr;
  Touch::Data* m_touch = nullptr;

 private:
  friend class ::s_minigame;
  void Deal();  // a new code, a new keypad, the input cleared, the full time
  void ClearInput();
  void Finish();
  eng::Routine Ticking();
  eng::Routine Waiting();
};

// "Don't move": the player holds the phone (the device, or without motion the pointer) still for
// three seconds while the partner sleeps.
class Dontmove {
 public:
  // One sleeping figure: "0" asleep, "1" stirring, "2" eyes open. A state plays only when it
  // changes, so a figure that stays calm is not restarted every frame.
  class Sleeper {
   public:
    void Connect(eng::Node& node);
    void On();
    void Off();
    void _0() { Play(0); }
    void _1() { Play(1); }
    void _2() { Play(2); }
    int State() const { return m_state; }

    eng::Node* m_gameOjbect = nullptr;
    eng::Animator* m_animator = nullptr;

   private:
    void Play(int state);
    int m_state = -1;
  };

  // Where the reading comes from: the sensor, the pointer (no motion), or nothing yet (asked).
  enum class Source { sensor, pointer, waiting };

  // `trans` is the panel: 0 group (1 the dark overlay), 1 the phone, 2 hint label, 3 group (0
  // timer label), 4 sleepers (0 man, 1 woman), 5 compass "e","w","n","s" (each 0 a label), then
  // give-up and restart. False with a message naming the node when the scene lacks one.
  bool Connect(eng::Node& trans, std::string* error);
  void InitData(Manager& manager);

  void PlayGame(GameData::Evidence::Data* evidence);
  void Init();
  bool Update();
  void Fail();     // the give-up button
  void Restart();  // the restart button
  void ShowResult();
  void End();

  bool IsShown() const;
  static Source CurrentSource();
  // The reading of `source` now: the acceleration's x and y, or 0.1 × the pointer's travel from
  // where it stood at the baseline (world units).
  eng::Vec2 Reading(Source source) const;
  std::string StateJson() const;

  const Data* m_data = nullptr;
  GameData::Fight::Data* m_fight1 = nullptr;
  GameData::Fight::Data* m_fight2 = nullptr;
  eng::Node* m_gameObject = nullptr;
  eng::Node* m_background_black = nullptr;
  eng::Node* m_phone = nullptr;
  eng::Vec3 m_phone_pos_ori{};
  eng::Vec3 m_phone_pos{};
  float m_timer = 0;
  eng::Label* m_timer_text = nullptr;
  eng::Label* m_hint_text = nullptr;
  float m_x_ori = 0, m_y_ori = 0;
  eng::Vec2 m_reading{};
  float m_m = 0;
  bool m_isSuccess = false;
  bool m_force_failed = false;
  bool m_isRunning = false;  // Update still asked each frame; restart and give-up count
  bool m_hasBaseline = false;
  Source m_baseSource = Source::waiting;
  eng::Vec2 m_pointer_ori{};
  GameData::Evidence::Data* m_evidence = nullptr;
  Sleeper m_man, m_woman;
  Sleeper* m_sleeper = nullptr;
  eng::Label* m_east = nullptr;
  eng::Label* m_west = nullptr;
  eng::Label* m_north = nullptr;
  eng::Label* m_south = nullptr;
  eng::Label* m_result_text = nullptr;  // the timer label, which shows the result at the end
  bool m_showResult = false;
  float move_half = 0;

 private:
  void TakeBaseline(Source source);
  void ShowHint(Source source);
  eng::Routine Run();
  float m_dots = 0;
};

// The pay envelopes: three amounts face down in a shuffled order, three seconds to take one; when
// time runs out the first is taken. The amount taken is paid when the panel closes.
class Salary {
 public:
  // `trans` is the panel: 0 backdrop and board, 1-3 the envelopes named "0", "1", "2" (each with
  // its animator "select"), 4 timer label, 5 the reveal (animator "1", "2", "3"), 6 reset. False
  // with a message naming the node when the scene lacks one.
  bool Connect(eng::Node& trans, std::string* error);
  void InitData(Manager& manager);

  void Init();
  void Select(int number);
  bool Timer();
  void Show();
  void End();

  bool IsShown() const;
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  std::array<int, 3> m_datas{};
  std::array<eng::Animator*, 3> m_select{};  // by the envelope's number (its node's name)
  std::array<eng::Node*, 3> m_envelopes{};   // the same order
  eng::Label* m_timer_text = nullptr;
  int m_timer = 0;
  bool m_isSelect = false;
  bool m_isStart = false;
  int PayMoney = 0;
  eng::Animator* m_show = nullptr;
  eng::Vec3 m_show_pos{};
  eng::Node* m_reset = nullptr;
  const Data* m_data = nullptr;
  std::string m_revealed;  // the reveal's state once played ("1"-"3"), empty before

 private:
  eng::RoutineId m_ticking{};
  eng::Routine Ticking();
  eng::Routine Waiting();
};

// The voodoo doll: every stab makes the partner's figure flinch and leaves a scar for a while;
// closing it curses the partner. At the peak of love with strong evidence held, one stab ends the
// story together.
class VoodooDoll {
 public:
  // `trans` is the panel: 0 the doll (its collider and animator "hurt"), 1 a group whose child 0
  // holds the scars, 2 the figures (0 man, 1 woman, animator "1"), 3 pin, 4 close, 5 blood. False
  // with a message naming the node when the scene lacks one or has no scar.
  bool Connect(eng::Node& trans, std::string* error);

  void Play();
  // A stab at `pos` (world): the pin, the figure's flinch, the next scar; the fatal stab ends it.
  void StabDoll(eng::Vec3 pos);
  void End();
  // Love at its peak while the evidence held weighs more than 2.
  static bool IsFatal();

  bool IsShown() const;
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  eng::Animator* m_partner = nullptr;
  eng::Node* m_man = nullptr;
  eng::Node* m_woman = nullptr;
  eng::Node* m_nail = nullptr;
  eng::Node* m_blood = nullptr;
  eng::Node* m_doll = nullptr;
  std::vector<eng::Node*> m_scar;
  int m_scar_cur = 0;

 private:
  void activeman();
  void activewoman();
  void disabledNail();
  void disabledscar();
  void remainscars(eng::Vec3 pos);
};

class Manager : public game::Single<Manager> {
 public:
  // One entry per "minigame" row. False with a message when the table lacks "number",
  // "dontmove" or "salary".
  bool LoadXml(std::string* error = nullptr);
  // `trans` is the minigame root: 0 the number lock, 1 salary, 2 don't move, 3 voodoo doll; its
  // script hosts the games' routines. A wrong scene is an error naming the node.
  bool Connect(eng::Node& trans, std::string* error = nullptr);
  void InitData();

  const Data* Find(std::string_view name) const;
  // The fight of `situation`, or null (no fight table yet, or no such script).
  static GameData::Fight::Data* FindFight(std::string_view situation);
  // {"number":{…},"dontmove":{…},"salary":{…},"voodoo":{…}} for dumps.
  std::string StateJson() const;

  std::map<std::string, Data, std::less<>> m_dic;
  Number m_number;
  Dontmove m_dontmove;
  eng::Node* m_root = nullptr;
  Salary m_salary;
  VoodooDoll m_voodoodoll;
  s_minigame* m_host = nullptr;
};

}  // namespace MiniGame

// ---- scripts ------------------------------------------------------------------------------------

// The minigame root (MainGame/2): always active, it runs the games' routines.
class s_minigame : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_minigame>&) {}
};

// A key or button with a pressed look: its first child shows while the finger is down.
class s_mini_touch : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_touch>&) {}
  void OnEnable() override;
  void OnPress() override;
  void OnReleaseAny() override;
};

// A number key: its digit is its node's name.
class s_mini_number_key : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_number_key>&) {}
  void OnRelease() override;
};

class s_mini_number_restart : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_number_restart>&) {}
  void OnRelease() override;
};

class s_mini_dontmove_fail : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_dontmove_fail>&) {}
  void OnRelease() override;
};

class s_mini_dontmove_restart : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_dontmove_restart>&) {}
  void OnRelease() override;
};

// An envelope: its number is its node's name.
class s_mini_salary_envelope : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_salary_envelope>&) {}
  void OnRelease() override;
};

// The reset button: a new order and the full time, while no envelope is taken.
class s_mini_salary_reset : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_salary_reset>&) {}
  void OnRelease() override;
};

// On an envelope: its "select" animation calls Show as the envelope opens.
class s_mini_salary_show : public eng::Script {
 public:
  static constexpr const char* kShow = "Show";
  static void Describe(eng::ScriptDesc<s_mini_salary_show>& d);
  void Show();
};

// The doll: a press is a stab where the finger went in.
class s_mini_voodoodoll_doll : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_voodoodoll_doll>&) {}
  void OnPress() override;
};

// A scar hides once it has shown for more than `max_time` seconds of frame time.
class s_mini_voodoodoll_scar : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_voodoodoll_scar>& d);
  void OnEnable() override { cur_time = 0; }
  void Update() override;

  float cur_time = 0;
  float max_time = 5;
};

class s_mini_voodoodoll_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_voodoodoll_close>&) {}
  void OnRelease() override;
};

// The pin: a picture only.
class s_mini_voodoodoll_nail : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mini_voodoodoll_nail>&) {}
};
