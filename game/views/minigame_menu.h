// The minigame panel: a testing aid under the developer switch, opened from the settings. Its
// buttons start the number lock or "don't move" with nothing at stake, the salary game (it pays)
// and the voodoo doll (closing it curses the partner when a doll is held), flip today's fight
// flag, and move the tracker and the recorder to their next installation state; they do nothing
// while a step runs.
#pragma once

#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Node;
}

namespace GameUI {

class MiniGame : public game::Single<MiniGame> {
 public:
  void Connect(eng::Node& view);
  void On();
  void Off();
  bool IsOpen() const;

  // The buttons' actions; each does nothing while the queue is busy.
  void Number();
  void Dontmove();
  void Salary();
  void Voodoo();  // the doll, whether or not the player holds one
  void FightFlag();
  void Tracker();
  void Recorder();

  // While a game the panel started runs, the panel and its dim stand aside (their look only:
  // the view stays open), and come back once the queue is free again.
  bool IsStoodAside() const { return m_asideFor; }
  void ComeBack();

  eng::Node* m_gameObject = nullptr;

 private:
  // Starts a game through `play`, then stands aside while it runs.
  void Play(void (*play)());
  void StandAside(bool aside);
  bool m_asideFor = false;
};

// Joins the panel to views slot 10 and the settings' "minigames" button to the developer switch
// (hidden while it is off). False with a message when the scene lacks either.
bool WireMiniGameMenu(eng::Node& root, std::string* error = nullptr);

}  // namespace GameUI

// On the panel's view: brings the panel back once the game it started is over.
class s_ui_minigame_menu : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_minigame_menu>&) {}
  void Update() override;
};

// The settings' button: closes the settings, then opens the panel.
class s_ui_config_minigame : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_config_minigame>&) {}
  void OnRelease() override;
};

#define EIGHTEEN_MINIGAME_BUTTON(NAME)              \
  class NAME : public eng::Script {                 \
   public:                                          \
    static void Describe(eng::ScriptDesc<NAME>&) {} \
    void OnRelease() override;                      \
  };
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_number)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_dontmove)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_salary)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_voodoo)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_fight)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_tracker)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_recorder)
EIGHTEEN_MINIGAME_BUTTON(s_ui_minigame_close)
#undef EIGHTEEN_MINIGAME_BUTTON
