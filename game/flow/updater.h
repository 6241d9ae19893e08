// The in-game driver on the "updater" object: ticks the scene mover and the step queue once a
// frame, owns the night's black overlay and its three night routines, and fades the touch
// marker.
#pragma once

#include "engine/scene/script.h"
#include "game/queue/driver_messages.h"

namespace eng {
class Image;
}

class s_Update : public eng::Script {
 public:
  // The messages it answers (named in game/queue/driver_messages.h, where the day cycle below
  // reaches them). "cursor" is `Cursor::kUpdaterMessage`: the cursor sits below the driver and
  // names it itself.
  static constexpr const char* kGameStart = Action::Driver::kGameStart;
  static constexpr const char* kOnBlack = Action::Driver::kOnBlack;
  static constexpr const char* kOffBlack = Action::Driver::kOffBlack;
  static constexpr const char* kSleepStart = Action::Driver::kSleepStart;
  static constexpr const char* kSleep = Action::Driver::kSleep;
  static constexpr const char* kSleepEnd = Action::Driver::kSleepEnd;
  static constexpr const char* kThink = Action::Driver::kThink;

  static void Describe(eng::ScriptDesc<s_Update>& d);
  void Awake() override;
  void OnPress() override;

  void GameStart();
  void OnBlack();
  void OffBlack();
  void cursor();
  void sleepstart();
  void sleep(float time);
  void sleepend();
  void think();

  eng::Image* m_black = nullptr;
  float adder = 0.5f;

 private:
  eng::Routine Tick();
  eng::Routine CursorRoutine();
  eng::Routine FallAsleep();
  eng::Routine DarkWait();
  eng::Routine Waking();
  void SetAlpha(float a);
  float Alpha() const;
};
