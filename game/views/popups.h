// The popups of play that hold the queue until a button ends them: the fortune teller's shop,
// the flight of a planted device to its icon, and the revenge question. Each closes first and
// then queues what follows.
#pragma once

#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/script.h"

namespace eng {
class Collider;
class Label;
class Node;
}  // namespace eng
namespace Touch {
class Data;
namespace NPC {
class Fortuneteller;
}
}  // namespace Touch
namespace GameData::Item {
class Data;
}

namespace GameUI {

// The fortune teller's shop: the good potion, the bad potion and the voodoo doll.
class FortuneTeller {
 public:
  static constexpr int kWares = 3;
  static constexpr const char* kWareNames[kWares] = {"goodpotion", "badpotion", "voodoodoll"};

  // #0 backdrop and panel, #1 close, #2 info panel (#0 info, #1–#3 prices), #3 buy, #4–#6 wares.
  void Connect(eng::Node& view);
  // The person who opened it, and the wares from the item records.
  void SetTouchData(Touch::NPC::Fortuneteller* npc);
  void Open();
  void SelectGoodPotion() { Select(0); }
  void SelectBadPotion() { Select(1); }
  void SelectVoodooDoll() { Select(2); }
  void Select(int i);
  void BuySelectItem();
  void Close();
  bool IsOpen() const;
  // {"shown":…,"labels":[…],"enabled":[…],"selected":n|null,"buy":…,"info":…}
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  Touch::NPC::Fortuneteller* m_fortuneteller = nullptr;
  eng::Node* m_close = nullptr;
  eng::Label* m_info_text = nullptr;
  std::array<eng::Label*, kWares> m_item_text{};
  std::array<GameData::Item::Data*, kWares> m_item_data{};
  std::array<eng::Collider*, kWares> m_item_coll{};
  eng::Node* m_button = nullptr;
  int m_select_number = -1;

 private:
  void Info(const std::string& text);
};

// A planted device's icon flies from the object at home to its slot on the top bar.
class ItemInstall {
 public:
  // #0 recorder icon, #1 tracker icon, each hidden here.
  void Connect(eng::Node& view);
  void Open(Touch::Data* data);
  void Close();
  bool IsOpen() const;
  // {"shown":…,"icon":"tracker"|"recorder"|null,"target":[x,y]|null}
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_recorder = nullptr;
  eng::Node* m_tracker = nullptr;
  eng::Node* m_select = nullptr;
  Touch::Data* m_data = nullptr;
  eng::Vec3 m_target{};
};

// "Revenge?" once the whole statement is written: yes ends the story, no opens the doll.
class Revenge {
 public:
  void Connect(eng::Node& view);
  void On();
  void Off();
  bool IsOpen() const;

  eng::Node* m_gameObject = nullptr;
};

}  // namespace GameUI

class s_ui_fortuneteller_goodpotion : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fortuneteller_goodpotion>&) {}
  void OnRelease() override;
};
class s_ui_fortuneteller_badpotion : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fortuneteller_badpotion>&) {}
  void OnRelease() override;
};
class s_ui_fortuneteller_voodoo : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fortuneteller_voodoo>&) {}
  void OnRelease() override;
};
class s_ui_fortuneteller_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fortuneteller_yes>&) {}
  void OnRelease() override;
};
class s_ui_fortuneteller_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fortuneteller_close>&) {}
  void OnRelease() override;
};

// The flying icon: told "Bag" or "Recorder" with the planted object's world position, it starts
// at the item's slot on the top bar and moves a share of the way every frame.
class s_ui_iteminstall : public eng::Script {
 public:
  static constexpr const char* kBag = "Bag";
  static constexpr const char* kRecorder = "Recorder";
  static constexpr float kSpeed = 3;    // share of the way per second
  static constexpr float kNear = 0.1f;  // close enough: the flight ends
  static void Describe(eng::ScriptDesc<s_ui_iteminstall>& d);
  void OnDisable() override;
  void Update() override;
  void Bag(eng::Vec3 target);
  void Recorder(eng::Vec3 target);
  bool IsFlying() const { return m_flying; }

 private:
  void Fly(const char* item, eng::Vec3 target);
  eng::Vec3 m_target{};
  bool m_flying = false;
};

class s_ui_revenge_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_revenge_yes>&) {}
  void OnRelease() override;
};
class s_ui_revenge_no : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_revenge_no>&) {}
  void OnRelease() override;
};
