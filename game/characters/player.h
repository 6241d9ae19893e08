// The player character: the walking figure with its speech and thought anchors, what the player
// is doing today, and the records that hang off the player.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "game/characters/char_anim.h"
#include "game/characters/player_else.h"
#include "game/characters/player_hooks.h"
#include "game/characters/player_thoughts.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace eng {
class Node;
}
namespace TextData {
class Translate;
}

namespace Player {

// Situation holds a pointer back to its Manager, while Manager contains a Situation by value, so
// the name is needed ahead of both.
class Manager;

// The player's current activity, date place and fight flags. Other code asks through the Is…
// checks, and changes go through the named methods so that the label follows.
class Situation {
 public:
  // The numbers are written to the save record, so renumbering would change the meaning of
  // existing saves.
  enum class State { Nothing = 0, Work = 1, DateIn = 2, DateOut = 3, AloneIn = 4, AloneOut = 5 };
  // Saved as a number too, and also used as the index into CurrentDate's names and
  // XmlData::m_date; new places must keep all three in step.
  enum class OutDate { nothing = 0, Park = 1, Cafe = 2, Res = 3 };
  enum class FightState { none = 0, day = 1 };

  // The owner may be null; Remind is the one method that uses it.
  explicit Situation(Manager* player = nullptr) : m_player(player) {}

  void InitInfo();
  void Work();
  void AloneOut();
  void AloneIn();
  void DateIn();
  void DatePark();
  void DateCafe();
  void DateRes();
  void Fight();
  void Fight(bool isFight);
  void FightOff() { Fight(false); }
  // Kept apart from m_efight: setting it neither marks today as a fight day nor calls a hook.
  void FightAfternoon(bool isFight) { m_afternoon_fight = isFight; }
  void BubbleMoving();
  void Remind(const std::string& think);
  void BubbleOff();
  // The top bar's activity label for the current state.
  void NameOn();
  // Depends on its arguments alone, so the label choice can be checked without hooks or a text
  // table.
  static std::string ActivityKey(State state, OutDate date, bool midnight);
  std::string CurrentDate() const;
  void LoadSave(const Save::GameData& save);

  bool IsFightToday() const { return m_efight == FightState::day; }
  bool IsDateIn() const { return m_eState == State::DateIn; }
  bool IsAloneIn() const { return m_eState == State::AloneIn; }
  bool IsDate() const { return m_eState == State::DateIn || m_eState == State::DateOut; }
  bool IsDateOut() const { return m_eState == State::DateOut; }
  bool IsAloneOut() const { return m_eState == State::AloneOut; }
  // Covers both alone states, the same pair that shares one label in ActivityKey.
  bool IsMove() const { return m_eState == State::AloneIn || m_eState == State::AloneOut; }
  bool IsWorking() const { return m_eState == State::Work; }

  // Set while BubbleMoving or Remind has replaced the label, cleared by BubbleOff. It is not part
  // of the save record.
  bool IsMoveingTalk = false;
  OutDate m_eDate = OutDate::nothing;
  State m_eState = State::AloneOut;
  FightState m_efight = FightState::none;
  bool m_afternoon_fight = false;

 private:
  void Set(OutDate date, State state);
  Manager* m_player;
};

// Tuning from the player table.
struct XmlData {
  struct DateData {
    int money = 0;
    int affection = 0;
  };
  std::array<DateData, 4> m_date;  // home, park, cafe, res
  int m_night_affection = 0;
  int m_date_talk = 0;
  eng::Vec3 m_work_pos;
  // Owned by the player table; null when that table was not loaded.
  const TextData::Translate* m_ending = nullptr;
};

// Ties the figure's node, animation and markers to the player's records. Money and affection share
// the one m_ui, and their members hold addresses inside this object.
class Manager : public game::Single<Manager> {
 public:
  Manager();

  void Connect(eng::Node& transform);
  void LoadData();
  void InitData();
  void InitInfo();
  void SaveCurrent(Save::GameData& data) const;
  void LoadSave(Save::GameData& data);

  void StartPos();
  void LoadPos(float x) { SetPos(x); }
  void SetPos(float x);
  void AnimOn(CharAnim::state s) { m_anim.On(s); }
  void AnimOff() { m_anim.Off(); }
  int Affection() const { return m_heart.m_affection; }
  // The history checks keep their queues in the working record.
  void ConnectHistory(Save::GameData& record) { m_history.ConnectData(record); }
  // The player's last line of the last night, for the player's sex; "" without the table.
  std::string EndingLine() const;
  // The scene mover's walking contract.
  void Moving(float d);
  bool MoveForward(float d, float target);
  eng::Vec3 Pos() const;
  // Reads the node each time, so there is no cached x to go stale; before Connect it comes from a
  // default Vec3.
  float PosX() const { return Pos().x; }
  eng::Vec3 BubblePos();
  eng::Vec3 ThinkPos();
  void ThinkPos(eng::Vec3 pos);
  void ThinkAboutFight(const std::string& talk);
  Situation::State GetSituation() const { return m_situation.m_eState; }
  Situation::OutDate Date() const { return m_situation.m_eDate; }
  std::string DatePlace() const;
  void DateAffection();
  void DateSetting();

  // Null until Connect; the position methods check it. Neither node is owned here.
  eng::Node* m_self = nullptr;
  eng::Node* m_mover = nullptr;
  CharAnim::Info m_anim;
  ui::Info m_ui;
  // The start position is fixed by Connect, while the bubble and thought anchors have their x
  // refreshed when asked for.
  eng::Vec3 m_pos_start, m_pos_bubble, m_pos_think;
  // The x at which Moving stops sliding the figure; InitData replaces this default.
  float m_moving_left = -1.0f;
  float m_check_center_pos = 0;
  Situation m_situation{this};
  Money m_money{&m_ui};
  HeartState m_heart{&m_ui};
  Mood m_mood;
  Monologue m_monologue;
  History::Manager m_history;
  SelfThink m_selfThink;
  XmlData m_xmlData;
  // Restored by LoadSave but not set by InitInfo, so a new game uses whatever was chosen before.
  bool isMan = true;
  // True when the latest Moving or MoveForward call actually shifted the figure.
  bool IsFollow = false;
};

}  // namespace Player
