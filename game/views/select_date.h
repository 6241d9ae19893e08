// The weekend choice: four date cards priced from the player table and two ways to spend the
// day alone, with the buttons that turn the choice into the day cycle's calls.
#pragma once

#include <array>

#include "engine/scene/script.h"

namespace eng {
class Collider;
class Label;
}  // namespace eng

namespace Player {
struct XmlData;
}

namespace GameUI {

class Select_Date {
 public:
  struct Data {
    int m_money = 0;
    eng::Label* m_text = nullptr;
    eng::Node* m_inactive = nullptr;
    eng::Collider* m_col = nullptr;
  };
  void Connect(eng::Node& view);
  void LoadFromPlayer(const Player::XmlData& xmlData);
  void Open();
  void Pay(int number);
  void Close();
  bool IsOpen() const;
  // Whether date `number` can be pressed right now.
  bool CanSelect(int number) const;

  eng::Node* m_gameObject = nullptr;
  std::array<Data, 4> m_data;  // home, park, cafe, restaurant
};

class Select_Alone {
 public:
  void Connect(eng::Node& view);
  eng::Node* m_gameObject = nullptr;
  int select_number = -1;
  bool isSelect = true;
};

}  // namespace GameUI

// A date card: its number is its node's name ("0" home … "3" restaurant).
class s_s_weekend : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_s_weekend>&) {}
  void Start() override;
  void OnRelease() override;
  int m_number = -1;
};

// A day-alone button: "0" at home, "1" outside.
class s_selectalone : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_selectalone>&) {}
  void Start() override;
  void OnRelease() override;
  int m_number = -1;
};

// Ends the game now, after a confirmation.
class s_selectweek_ending : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_selectweek_ending>& d);
  void OnEnable() override;
  void OnRelease() override;
  eng::Node* m_ask = nullptr;
};

class s_selectweek_ending_no : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_selectweek_ending_no>&) {}
  void OnRelease() override;
};

class s_selectweek_ending_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_selectweek_ending_yes>&) {}
  void OnRelease() override;
};
