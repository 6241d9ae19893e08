// The title's crystal counter and its store button, and their wiring to the player record.
#pragma once

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Label;
}  // namespace eng

namespace MainPage {

// The player record's crystal count; 0 before the record exists.
int Crystals();

// The title's crystal counter (main page child 1, its child 5's child 0), found once.
struct TitleStore : game::Single<TitleStore> {
  eng::Node* m_counter = nullptr;
};
void WireTitleStore(eng::Node& sceneRoot);
// The player record's crystals changed: the counter counts up to them, or shows them at once.
// Without a title page nothing shows.
void ShowCrystals(bool countUp);

}  // namespace MainPage

// The title's crystal counter: the record's count at once, or counted up by 10 when crystals are
// added ("Counting"); "Refresh" writes the exact count at once.
class s_start_store_text : public eng::Script {
 public:
  static constexpr float kStep = 0.03f;
  static constexpr int kRaise = 10;
  // The messages it answers.
  static constexpr const char* kCounting = "Counting";
  static constexpr const char* kRefresh = "Refresh";

  static void Describe(eng::ScriptDesc<s_start_store_text>& d);
  void OnEnable() override;
  void OnDisable() override;
  void Counting();
  void Refresh();

  bool m_isCounting = false;
  int m_number = 0;  // the value on display
  eng::Label* m_text = nullptr;

 private:
  void Write();
  eng::Routine CountUp();
  eng::RoutineId m_routine = 0;
};

// The crystal button of the title: lit while held, opens the store on release.
class s_start_store : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_store>&) {}
  void OnEnable() override;
  void OnPress() override;
  void OnReleaseAny() override;
  void OnRelease() override;

 private:
  void Highlight(bool on);
};
