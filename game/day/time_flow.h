// The day cycle: the row of places the player walks through, the time of day, the day count and
// the weekend; and the scene mover that scrolls the row and fires the location events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace eng {
class Node;
}
namespace Place {
class Data;
class Street;
class WeekLiving;
namespace Location {
class Manager;
}
}  // namespace Place

namespace TimeFlow {

class Situation {
 public:
  enum class State { morning = 0, evening = 1, midnight = 2 };

  void InitDay();
  void SetDay(int d);
  void NextDay(int plus);
  bool CheckWeekend() const;
  int Week() const;
  bool CheckEnding() const;
  void Morning(bool isCreateTouch);
  void Evening(bool isCreateTouch);
  void StartSleep();
  void Sleep(float time);
  void EndSleep();
  void LightOn();
  void FirstWeekdayMorning();
  void TimeName();
  void LoadSave(const Save::GameData& save);

  bool IsMoring() const { return m_eState == State::morning; }
  bool IsEvening() const { return m_eState == State::evening; }
  bool IsMidNight() const { return m_eState == State::midnight; }
  bool IsWeekend() const { return m_isWeekend; }
  bool IsWeekday() const { return !m_isWeekend; }

  State m_eState = State::morning;
  bool m_isWeekend = false;
  int m_current_Day = 1;
  eng::Node* m_gameObject = nullptr;  // the in-game driver: named requests go to it
};

// The scene mover: scrolls the row, walks the figures up to events, runs the don't-move timer.
class SceneMove {
 public:
  enum class Move { nothing = 0, force = 1, timer = 2 };

  explicit SceneMove(std::vector<Place::Data*>& flow) : m_flow(flow) {}
  void InitData();
  void InitInfo();
  void Update();
  Place::Location::Manager* checkEvent();
  Place::Location::Manager* checkWaitEvent();
  void RecheckLocation();
  void DontmoveTimer(float sec);
  void DontMoveForce(bool isForce);
  void Nothing() { m_dontmove = Move::nothing; }
  void initSpeed();
  void Walk_Normal_Speed();
  void Walk_Stop_Speed();
  void Set_SpeedAdder(int value, bool play);
  void Init_SpeedAdderValue(int value);
  void Start_Skip();
  void End_Skip();
  void Speed_Adder_Up();
  void Speed_Adder_Down();
  void MoveToPlayerEnding();
  void MoveToPartnerEnding(float pos);
  void Tutorial();

  float m_speed = 0;
  int m_speed_adder = 4;
  Move m_dontmove = Move::nothing;
  float m_wait_time = 0;
  float move_speed = 0;
  float m_partner_pos = 0;
  float m_speed_skip_temp = 0;
  Place::Location::Manager* m_location = nullptr;
  Place::Location::Manager* m_location_wait = nullptr;
  std::function<void()> m_event;

 private:
  void _nothing();
  void _timer();
  void StandStill();
  void FireWaitEvent();
  void checkLocation();
  void _tutorialPlayer();
  void _endingPartner();
  void _endingPlayer();
  std::vector<Place::Data*>& m_flow;
};

// The day cycle's calls up to the pieces above it, installed in the game's "seams" stage; each
// member names the piece whose behaviour it is.
struct Hooks : game::Single<Hooks> {
  // views (top bar): the time label with its activity, the day and day bar, the speed control.
  std::function<void(const std::string& time, const std::string& activity)> timeLabel;
  std::function<void(int day)> dayDisplay;
  std::function<void(bool walking)> speedControl;
  // views (bubbles): the talk bubble follows its speaker.
  std::function<void()> bubbleFollow;
  // flow (the step kinds): the first day's opening walk, and the tutorial's wait step queued.
  std::function<void()> startTutorial;
  std::function<void()> waitTutorial;
  // persistence (the device record): any ending was ever got.
  std::function<bool()> anyEndingSeen;
  // flow (the step kinds): the partner lay down for the ending, the player's last line follows.
  std::function<void()> partnerEndingArrived;
  static Hooks& Get() { return CreateInstance(); }
};

class Manager : public game::Single<Manager> {
 public:
  Manager();

  void Connect(eng::Node& trans);
  void InitData();
  void InitWeek();
  void InitFirstDay();
  Situation::State GetSituation() const { return m_situation.m_eState; }
  void SaveCurrent(Save::GameData& data) const;
  // The places of the day's walk in walking order, each having written its own save element.
  std::vector<std::string> SaveWalk() const;
  bool LoadSave(const Save::GameData& save);
  void SelectDate(int number);
  void SelectAlone(int number);
  void AddLoop(bool isBed);
  void Sleep(float time);
  void CreateTouchs();
  Place::Data* CurrentPlace() const { return m_flow.empty() ? nullptr : m_flow[0]; }
  bool IsMidnight() const { return m_situation.IsMidNight(); }
  int Today() const { return m_situation.m_current_Day; }
  void Close();
  void Sunset();
  void Morning();
  std::vector<std::string> RowNames() const;
  // The state for dumps: day, time of day, weekend, the row, the mover.
  std::string StateJson() const;

  std::vector<std::string> m_weekday, m_weekend_street, m_weekend_house;
  const std::vector<std::string>* m_loop = nullptr;
  std::vector<Place::Data*> m_flow;
  int m_flow_current = 0;
  Situation m_situation;
  SceneMove m_scenMover{m_flow};
  eng::Node* m_gameObject = nullptr;
  Place::Street* street = nullptr;
  Place::WeekLiving* weekLiving = nullptr;
  Place::Data* bed = nullptr;

 private:
  Place::Data* PlaceOf(const std::string& key) const;
};

}  // namespace TimeFlow
