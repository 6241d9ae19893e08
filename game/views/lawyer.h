// The lawyer's office inside: the lawyer greets (the first meeting, the advice the recent days
// call for, or a short hello), then comments on any of the 25 items for the consulting fee, for
// a rewarded video, or free once hired. The grid lies on two pages of a strip the finger drags.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/script.h"
#include "game/core/world.h"
#include "game/views/widgets.h"

namespace eng {
class Label;
class Node;
}  // namespace eng
namespace GameData::Evidence {
class Data;
}
namespace GameData::NPC {
class Data;
}

namespace GameUI {

class Lawyer : public game::Single<Lawyer> {
 public:
  static constexpr int kPerRow = 8;
  static constexpr int kPerPage = 16;
  static constexpr float kRight = 1.6f;
  static constexpr float kDown = 1.55f;
  static constexpr float kPageWidth = 13;
  static constexpr float kFirstPos = 1.95f;
  static constexpr float kTyping = 0.02f;     // seconds a character
  static constexpr float kCloseWait = 0.3f;   // after the goodbye is typed
  static constexpr float kDragScale = 0.03f;  // world units a virtual pixel
  static constexpr float kDeadZone = 0.004f;  // squared move below which the strip stays

  enum class Greeting { none, first, topic, hello };
  enum class Panel { none, nohire, hired };

  struct Cell {
    std::string key;
    GameData::Evidence::Data* data = nullptr;
    eng::Node* node = nullptr;
    eng::Node* frame = nullptr;
    eng::Node* found = nullptr;
    eng::Node* notfound = nullptr;
    eng::Node* lost = nullptr;
    eng::Node* consulted = nullptr;
    eng::Node* ask = nullptr;
    eng::Node* pressed = nullptr;
  };

  // The view's tree: #0 back, #1 greeting box, #2 pages (#0 strip, #1 and #2 page marks), #3 close
  // object, #4 not-hired panel, #5 hired panel. False (and `error`) when a part is missing.
  bool Connect(eng::Node& view, std::string* error);
  // One cell per item of the ledger, 16 a page; cells beyond the pages are left out (logged).
  void CreateDatas();

  void Open();
  void TalkAboutEvidence();
  void TalkAgain();
  // The hired panel on or off.
  void Hire(bool on);
  void NoHire();

  // The greeting box: "Talk" with lines, "Talk" with a topic number.
  void Talk(std::vector<std::string> lines, Greeting mode);
  bool Talk(int topic);
  void HelloPress();
  void HelloUpdate(float dt);

  // Cells: press, drag, release.
  void SelectItem(int n);
  void CancleItem();
  void ActiveSelectItem();
  bool SelectedAndConsult();
  // A comment on the item on the hired panel; `Consult` marks it consulted first.
  void EviInfo(GameData::Evidence::Data& data);
  void Consult(GameData::Evidence::Data& data);
  void Explain(const std::string& text);
  // "n" → the cell's index, -1 when it names none.
  int SelectEvidence(const std::string& name) const;

  // The strip.
  void MouseDown(float x);
  void MouseDrag(float x);
  void MouseUp();
  void Page(int page);

  // The reward button: a rewarded video for the selected cell.
  void Reward();
  void Complete_Reward(const std::string& key, bool earned);

  // Closing: the goodbye types, waits, then the view closes.
  void CloseObject();
  void CloseUpdate(float dt);
  void RealClose();

  bool IsOpen() const;
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_hello = nullptr;
  eng::Label* m_hello_text = nullptr;
  eng::Node* m_mover = nullptr;
  std::vector<eng::Node*> m_pages;
  eng::Node* m_itemObject = nullptr;
  eng::Node* m_0 = nullptr;
  eng::Node* m_1 = nullptr;
  eng::Node* m_close = nullptr;
  eng::Node* m_close_button = nullptr;
  eng::Node* m_close_label = nullptr;
  eng::Label* m_close_text = nullptr;
  eng::Node* m_nohire_panel = nullptr;
  eng::Node* m_hire_button = nullptr;
  eng::Node* m_reward_button = nullptr;
  eng::Node* m_hire_panel = nullptr;
  Util::Scroll m_nohire_expain{2};
  Util::Scroll m_hire_expain{2};

  std::vector<Cell> m_cells;
  const GameData::NPC::Data* m_data = nullptr;    // "lawyeroffice": the office's lines
  const GameData::NPC::Data* m_lawyer = nullptr;  // "lawyer": the topics and the lost item
  int m_price_consult = 0;
  int m_page = 0;
  int m_select = -1;
  int m_current = -1;  // the cell whose ask button shows
  std::string m_rewardKey;  // the cell a rewarded video was asked for

  // Greeting.
  Greeting m_mode = Greeting::none;
  std::vector<std::string> m_lines;
  int m_line = -1;
  float m_typed = 0;
  bool m_typing = false;

  // Strip.
  bool m_down = false;
  bool m_moved = false;
  float m_lastX = 0;
  float m_dis_x = 0;

  // Closing.
  bool m_closing = false;
  float m_closeTyped = 0;
  float m_closeWait = 0;

 private:
  void ShowLine();
  void Refresh(Cell& cell);
  void PanelText(Panel panel, const std::string& text);
  void Strip(float x);
  float StripX() const;
  int LastPage() const { return static_cast<int>(m_pages.size()) - 1; }
  Panel m_panel = Panel::none;
  std::string m_panelText;
};

}  // namespace GameUI

// #1 the greeting box: a press completes the line, the next press goes on.
class s_ui_lawyer_hello : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_hello>&) {}
  void OnPress() override;
  void Update() override;
};
// The strip under the cells.
class s_ui_lawyer_datas : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_datas>&) {}
  void OnPress() override;
  void OnDrag() override;
  void OnReleaseAny() override;
};
// One cell of the grid (named by its item).
class s_ui_lawyer_evidence : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_evidence>&) {}
  void OnPress() override;
  void OnDrag() override;
  void OnRelease() override;
  void OnReleaseAny() override;
};
// #3 the close object types the goodbye while closing.
class s_ui_lawyer_out : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_out>&) {}
  void OnPress() override;
  void Update() override;
};
class s_ui_lawyer_out_button : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_out_button>&) {}
  void OnPress() override;
};
// The panels' text box (drags through its scroll area).
class s_ui_lawyer_explain : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_explain>&) {}
};
class s_ui_lawyer_hire : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_hire>&) {}
  void OnRelease() override;
};
class s_ui_lawyer_reward : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_reward>&) {}
  void OnRelease() override;
};
