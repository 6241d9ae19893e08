// The people the player meets: the two merchants at work (tracker, recorder), the café owner
// with her coffee and, after three, the CCTV footage, the fortune teller's stall, the lawyer's
// office and the lawyer with an advice mark, and the senior who hands out the pay envelopes.
// Most wear a sign bubble over the head while they can be approached. Also their text records,
// one per row of the "npc" table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/content/story_tables.h"
#include "game/core/world.h"
#include "game/touch/touch.h"

namespace GameData::NPC {

// One row of the "npc" table, as the people and the lawyer view read it.
class Data {
 public:
  std::string m_name;
  const TextData::Translate* m_talk = nullptr;
  const TextData::Translate* m_yes_answer = nullptr;
  const TextData::Translate* m_no_answer = nullptr;
  const TextData::Translate* m_think_answer = nullptr;
  const TextData::Translate* m_box_text = nullptr;
  const TextData::Translate* m_box_last = nullptr;
  const TextData::Translate* m_nomoney = nullptr;
  const TextData::Translate* m_text_evi = nullptr;
  const TextData::Translate* m_evi_answer = nullptr;
  const TextData::Translate* m_first = nullptr;
  const TextData::Translate* m_second = nullptr;
  const TextData::Translate* m_thrid = nullptr;
  const TextData::Translate* m_reward = nullptr;
  const TextData::Translate* m_rewardend = nullptr;
  // The numbered lines "_0", "_1", …: position N holds "_N" (null for a hole).
  std::vector<const TextData::Translate*> m_cafe;
};

class Manager : public game::Single<Manager> {
 public:
  // One record per row of the loaded "npc" table.
  bool LoadXml(std::string* error = nullptr);
  const Data* Find(std::string_view name) const;

  std::map<std::string, Data, std::less<>> m_dic;
};

}  // namespace GameData::NPC

namespace Touch::NPC {

// A person with a sign bubble.
class Base : public Data, public Role::SignText {
 public:
  ~Base() override;
  void InitData() override;
  void Create() override;
  void Show(bool isActive) override;
  void Do() override;

  void InitText() override;
  virtual void SignInit();
  virtual void Yes() {}
  virtual void No() {}

  void SignText(const std::string& text);
  void SignOff();
  // The sign's world position, where the person's answers are drawn.
  eng::Vec3 SignPos() const;

  // The sign bubble (a copy of the talk bubble, drawn by the views) and its scene object.
  std::unique_ptr<Sign> m_bubble;
  eng::Node* m_sign = nullptr;
  eng::Vec3 m_sign_pos{};
  const GameData::NPC::Data* m_data = nullptr;
};

// The fortune teller: her stall opens the shop of potions and the voodoo doll.
class Fortuneteller : public Base {
 public:
  void Create() override;
  void Show(bool isActive) override;
  void Do() override;
  // The shop closed: the sign hides.
  void End();

  int lastDay = 17;
};

}  // namespace Touch::NPC
