// The found-item box: the item's icon flies from the finger to the top bar's evidence count,
// then the box shows the item's picture, name, explanation and compensation until a release.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/script.h"
#include "game/views/widgets.h"

namespace eng {
class Image;
class Label;
class Node;
class Sprite;
}  // namespace eng
namespace GameData::Evidence {
class Data;
}

namespace GameUI {

class EvidenceInfoBox {
 public:
  // The box itself (the view's child 0): #1 name, #2 explanation scroll, #3 large picture,
  // #5 amount; #0 and #4 are free.
  class Box {
   public:
    static constexpr float kScrollTravel = 3.4f;
    void Connect(eng::Node& box);
    void Open(GameData::Evidence::Data& item);
    void Off();

    eng::Node* m_gameObject = nullptr;
    eng::Label* m_name = nullptr;
    Util::Scroll m_scroll{kScrollTravel};
    eng::Sprite* m_large = nullptr;
    eng::Label* m_solatium = nullptr;
  };

  // #0 the box, #1 the flying icon.
  void Connect(eng::Node& view);
  // The icon starts at `from` (the last press on a touchable) and flies to the top bar.
  void Open(GameData::Evidence::Data& data, eng::Vec3 from);
  // The icon arrived: the count moves and the box opens.
  void Next();
  void Close();
  // Put away without releasing the step (a new game or a load emptied the queue).
  void Hide();
  bool IsOpen() const;
  bool IsFlying() const;
  // {"shown":…,"flying":…,"key":…|null,"name":…,"amount":…}
  std::string StateJson() const;

  Box m_box;
  eng::Node* m_gameObject = nullptr;
  eng::Image* m_icon = nullptr;
  eng::Node* m_icon_pos = nullptr;
  GameData::Evidence::Data* m_data = nullptr;
};

// "{0:#,0}": 12000 -> "12,000".
std::string Amount(int value);

}  // namespace GameUI

// The box: a release on it closes it.
class s_ui_evidenceinfo : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_evidenceinfo>&) {}
  void OnRelease() override;
};

// The flying icon: on "Move" it heads for the top bar's evidence count a share of the way each
// frame and opens the box when near.
class s_ui_evidenceinfo_icon : public eng::Script {
 public:
  static constexpr const char* kMove = "Move";
  static constexpr float kSpeed = 3;    // share of the way per second
  static constexpr float kNear = 0.1f;  // close enough: the flight ends
  static void Describe(eng::ScriptDesc<s_ui_evidenceinfo_icon>& d);
  void Move();
  void OnDisable() override;
  void Update() override;
  bool IsFlying() const { return m_flying; }

 private:
  bool m_flying = false;
};

// Keeps the box's scroll marker beside its text.
class s_ui_evidence_scroll : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_evidence_scroll>&) {}
  void Update() override;
};
