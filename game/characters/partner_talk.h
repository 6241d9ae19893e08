// The partner's heart gauge over the walking figure, and the partner's small talk: rows drawn
// from shuffle bags by the player's situation, answered by the affection band.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/script.h"
#include "game/content/game_string.h"
#include "game/content/story_tables.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace Partner {

// The row of hearts over the partner: hearts 0 … level, or the black heart alone at level 0.
class Heart {
 public:
  // The group is the figure's child 0: every child but the last is a heart, the last is black.
  void Connect(eng::Node& figure);
  // The heart level 0 … 4 of the player's affection; the partner's dummy in use follows.
  void Affection(int level);

  eng::Node* m_gameObject = nullptr;
  std::vector<eng::Node*> m_images;
  eng::Node* m_black = nullptr;
};

namespace Talk {

// A gendered line as it reads now.
class Line : public GameString {
 public:
  using GameString::GameString;
  const std::string& GetText() const { return text; }
};

namespace Normal {

// One small-talk row: the player's opening line and the partner's answer by affection band.
class Data {
 public:
  explicit Data(const TextData::Partner::Elem& elem);

  void Connect(const TextData::Partner::Elem& elem);
  // The player's line in the player's sex, the answers in the partner's (the other) sex.
  void Reconstruction(bool playerIsMan);
  // The answer for the player's affection now.
  const std::string& AnswerByAffection() const;
  // Above 70, 41 … 70, 11 … 40, 10 or less.
  const std::string& AnswerFor(int affection) const;

  Line player;
  Line _0, _1, _2;
  std::string _3;  // shown exactly as stored
};

// A shuffle bag: every row is drawn once before any row comes again.
class Container {
 public:
  void Add(const TextData::Partner::Elem& elem);
  // Null when the container has no rows.
  const Data* Pop();
  void Reconstruction(bool playerIsMan);
  size_t Size() const { return m_0.size() + m_1.size(); }
  void Clear();

  // Rows are owned here; the two lists only move them between draws.
  std::vector<std::unique_ptr<Data>> m_rows;
  std::vector<Data*> m_0, m_1;
  std::vector<Data*>* m_select = &m_0;
  std::vector<Data*>* m_dummy = &m_1;
};

}  // namespace Normal

namespace VooDooDoll {

// What the partner says while the voodoo doll works on them, and when it burns.
class Container {
 public:
  // A line drawn as a shuffle bag: every line once before any comes again.
  const TextData::Translate* Draw();
  std::vector<const TextData::Translate*> m_datas;
  std::vector<size_t> m_out;  // lines not said since the bag was last refilled
  const TextData::Translate* m_burn = nullptr;
};

}  // namespace VooDooDoll

class Manager {
 public:
  // At boot, from the partner table: each row into the container of its group.
  void LoadCsv();
  // At boot, from the partner-answer table: the voodoo lines and the burn line.
  void LoadXml();
  // A row for the player's situation, or null where nobody can be talked to.
  const Normal::Data* RandomData();
  // Rebuilds every row for the player's sex as it is now.
  void Reconstruction();
  std::string GetVoodoodoll();
  std::string GetVoodooBurn() const;

  Normal::Container m_morning, m_evening, m_datehome, m_dataout;
  VooDooDoll::Container m_voodoodoll;
};

}  // namespace Talk

// On the partner's walking figure: a press gives a thought, or the marker's refusal.
class s_partner : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_partner>& d);
  void OnPress() override;
  // The thought a press gives when it is not refused.
  static std::string Thought();
};

// Blinks its sprite while active: 0.5 s shown, 0.2 s hidden.
class s_partner_flickering : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_partner_flickering>& d);
  void OnEnable() override;
  void OnDisable() override;

  float m_on = 0.5f;
  float m_off = 0.2f;

 private:
  eng::Routine Blink();
  eng::Sprite* m_sprite = nullptr;
};

// Bobs its object up and down by up to `max` above where it is placed.
class s_partner_heart2 : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_partner_heart2>& d);
  void OnEnable() override;
  void Update() override;

  float max = 0.2f;
  float m_ori = 0;  // the height without the bob
  float m_offset = 0;
  float m_direction = 1;
};

}  // namespace Partner
