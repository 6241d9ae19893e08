// The in-game driver on the "updater" object: ticks the scene mover and the step queue once a
// frame, owns the night's black overlay and its three night routines, and fades the touch
// marker.
#pragma once

#include "engine/scene/script.h"

namespace eng {
class Image;
}

class s_Update : public eng::Script {
 public:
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
