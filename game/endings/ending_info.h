// The ending panel that announces and records the ending, and the closing circle before it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Label;
class Node;
class Image;
}  // namespace eng

namespace Ending {
class Data;
class s_Ingame_album;
}  // namespace Ending

namespace GameUI {

class EndingInfo : public game::Single<EndingInfo> {
 public:
  // The panel (child 0 of the ending view): child 1's child 1 the result label, child 2's child 0
  // the list label.
  void Connect(eng::Node& trans);
  // The choice by the playthrough's numbers.
  void OpenNormal();
  // A named ending; false (panel left closed) when no ending has that name.
  bool OpenSpecial(const std::string& name);
  std::string ShowEndingName() const;
  // The list label after a choice: the endings met, each quoted, then the one chosen.
  static std::string ComposeList(const std::vector<std::string>& met, const std::string& chosen);
  // Records what was got and leaves for the title.
  void Next();
  bool IsOpen() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_view = nullptr;
  eng::Label* m_text_possible_ending = nullptr;
  eng::Label* m_text_result = nullptr;
  std::string m_string_result;
  std::string m_string_ending;
  Ending::Data* selectData = nullptr;
  std::vector<std::string> m_met;  // shown names of the endings met by the last choice

 private:
  void Show();
  void Choose(Ending::Data& data);
};

// The panel's announcement, run each time it opens.
class s_ui_endinginfo : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_endinginfo>& d);
  void OnEnable() override;
  void OnPress() override;

  eng::Node* m_album = nullptr;
  eng::Node* m_background = nullptr;
  eng::Node* m_touch = nullptr;
  eng::Node* m_sign = nullptr;
  bool m_touch_next = false;

 private:
  eng::Routine Announce();
  Ending::s_Ingame_album* Album() const;
};

class BlackHole : public game::Single<BlackHole> {
 public:
  // The overlay; its child 1 holds the hole.
  void Connect(eng::Node& trans);
  // The hole first covers the screen around `pos`, then closes as fast as the player walks out.
  void Open(eng::Vec3 pos);
  bool Update(float dt);
  bool AllBlack(float dt);
  void Off();
  bool IsOpen() const;
  float Scale() const { return m_scale.y; }

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_mask = nullptr;
  eng::Vec3 m_scale{1, 1, 1}, m_scale_ori{1, 1, 1};
  float half = 0.5f;
  float m_ratio_walk = 0;
  float m_ratio = 1;
  float m_hole_size = 5;

 private:
  bool Shrink(float dt, float floor);
};

// The closing circle's routine: close to the hole, wait, close fully, then the ending.
class s_ui_blackhole : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_blackhole>&) {}
  void Begin();

 private:
  eng::Routine Close();
};

}  // namespace GameUI
