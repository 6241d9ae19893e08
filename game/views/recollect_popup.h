// The popup of a written line: the recollection's picture, its name with the lines written, the
// line (or the whole paragraph once finished), rising from below the screen while the pen writes.
#pragma once

#include <map>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Label;
class Node;
}  // namespace eng
namespace GameData::Recollect {
class Data;
}

namespace GameUI {

class RecollectPopup : public game::Single<RecollectPopup> {
 public:
  static constexpr float kStartY = -4.5f;  // the panel's top at the screen's bottom
  static constexpr float kSpeed = 2;       // units a second

  struct Info {
    eng::Node* m_picture = nullptr;
    GameData::Recollect::Data* m_data = nullptr;
  };

  // `view` is views #16: #0 the panel that rises (title, text, pictures, the three buttons). False,
  // with `error` naming it, when a paragraph has no picture.
  bool Connect(eng::Node& view, std::string* error);
  void Open(GameData::Recollect::Data& data, const std::string& text);
  // The thought reminded once the popup closes.
  void SetMessage(const std::string& message) { m_message = message; }
  // Release "RecollectPopup", hide, then remind the thought.
  void Close();
  // The replay: the conversation is queued, no thought.
  void Fight();
  // The statement: closed, then the game-info view on its statement page.
  void Select();
  bool IsOpen() const;
  // Whether the replay button shows for `data`: finished and with a conversation.
  static bool CanReplay(const GameData::Recollect::Data& data);
  // The rise for the current title and text (the "Move" rule).
  float Rise() const;
  // The panel's motion: `Move` starts it, `Step` advances it, `Finish` ends it at once.
  void Move();
  bool Step(float dt);
  void Finish();
  bool IsRising() const { return m_rising; }
  // {"shown":…,"key":…,"title":…,"text":…,"replay":…} from what is shown.
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_panel = nullptr;
  eng::Label* m_text = nullptr;
  eng::Label* m_title = nullptr;
  eng::Node* m_fight = nullptr;
  std::map<std::string, Info> m_dic;  // by the picture's name, "0818" taken out
  Info* m_current = nullptr;
  std::string m_message;

 private:
  void Hide();
  float m_rise = 0;
  float m_risen = 0;
  bool m_rising = false;
};

}  // namespace GameUI

// On the popup: "Move" starts the rise; a release jumps to the end, or closes once it is up.
class s_ui_recollectpopup : public eng::Script {
 public:
  static constexpr const char* kMove = "Move";
  static void Describe(eng::ScriptDesc<s_ui_recollectpopup>& d);
  void Move();
  void Update() override;
  void OnRelease() override;
};
class s_ui_recollectpopup_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_recollectpopup_close>&) {}
  void OnRelease() override;
};
class s_ui_recollectpopup_fight : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_recollectpopup_fight>&) {}
  void OnRelease() override;
};
class s_ui_recollectpopup_select : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_recollectpopup_select>&) {}
  void OnRelease() override;
};
