// The player's money, the partner's affection as the player sees it, and the nightly mood; and
// the change markers over the player's head.
#pragma once

#include <functional>
#include <string>

#include "game/characters/player_hooks.h"

namespace eng {
class Node;
}

namespace Player {

namespace ui {

// An up and a down marker (children 0 and 1) that play on the request "Anim".
struct MData {
  // The request a marker's own animation script answers (it comes with the markers' art).
  static constexpr const char* kPlay = "Anim";
  void Connect(eng::Node* node);
  void Up();
  void Down();
  void Off();
  eng::Node* m_up = nullptr;
  eng::Node* m_down = nullptr;
};

// An up and a down marker with animators; shown, or replayed from the start if shown already.
struct Data {
  void Connect(eng::Node* node);
  void Up();
  void Down();
  void Off();
  eng::Node* m_up = nullptr;
  eng::Node* m_down = nullptr;
};

struct Info {
  // Children 0, 1, 2: affection, money, gold.
  void Connect(eng::Node& node);
  void Off();
  MData m_affection;
  Data m_money;
  Data m_gold;
};

}  // namespace ui

class Money {
 public:
  explicit Money(ui::Info* markers = nullptr) : m_ui(markers) {}
  void InitInfo();
  void LoadSave(int money);
  int GetInt() const { return m_value; }
  std::string GetString() const;
  bool Check(int v) const { return m_value >= v; }
  void Plus(int v);
  void Minus(int v);  // no lower bound: callers check first
  void Clear() { Minus(m_value); }

  int m_value = 0;
  static constexpr int m_max = 99999;

 private:
  ui::Info* m_ui;
};

class HeartState {
 public:
  explicit HeartState(ui::Info* markers = nullptr) : m_ui(markers) {}
  void InitInfo();
  void LoadSave(int a);
  void TextReset();
  // affection += v (reported to the history before clamping), markers when `ui`.
  void Affection(int v, bool ui);
  void AffectionUp() { Affection(5, true); }
  void AffectionDown() { Affection(-5, true); }
  static int LevelOf(int affection);

  int m_affection = 100;
  int m_remain_affection = 0;
  int m_affection_div = 4;
  // The history's affection checker, when the player's history exists.
  std::function<void(int)> m_report;

 private:
  ui::Info* m_ui;
};

class Mood {
 public:
  void Reset(int v);
  // The nightly recomputation from the evidence obtained and its importance.
  void Change(int found, int important);
  static int ValueFor(int found, int important);

  int m_value = 0;
  int m_count = 0;
  int m_import = 0;
};

}  // namespace Player
