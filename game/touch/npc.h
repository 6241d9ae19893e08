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

namespace GameData::Evidence {
class Data;
}
namespace GameData::Item {
class Data;
class Installation;
class Coffee;
}  // namespace GameData::Item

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

  // The row the record was read from; its texts are the ones the price is written into.
  TextData::NPC::Elem* m_row = nullptr;
  // "@@" in the sign and the offer becomes the price, once (later calls find no mark left).
  void FillPrice(int price);
};

class Manager : public game::Single<Manager> {
 public:
  // One record per row of the loaded "npc" table; false (and `error`) when it is not loaded.
  bool LoadXml(std::string* error = nullptr);
  // The same from a given table (tests build small ones); the records point into it.
  bool Build(TextData::NPC& table, std::string* error = nullptr);
  const Data* Find(std::string_view name) const;
  Data* Find(std::string_view name);

  // What the people found wrong as they bound ("npc.xml …"), reported by the boot's "people"
  // stage; empty when every person has its row and its goods.
  void Fault(const std::string& line);
  std::vector<std::string> m_faults;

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
  using Data::Show;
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
  bool SignShown() const { return m_bubble && m_bubble->IsShown(); }
  std::string SignTextNow() const { return m_bubble ? m_bubble->Text() : std::string(); }

  // The sign bubble (a copy of the talk bubble, drawn by the views) and its scene object; made
  // at its first use, since the views are wired after the touchables bind.
  std::unique_ptr<Sign> m_bubble;
  eng::Node* m_sign = nullptr;
  eng::Vec3 m_sign_pos{};
  const GameData::NPC::Data* m_data = nullptr;

 protected:
  // The record named like the object (once); a missing row is a boot fault.
  void BindRecord();
  bool m_recordBound = false;
  // The sign text of the record (man variant), empty without one.
  std::string BoxText() const;
  void MakeSignNow();
  // Pays `price` and says the answer and the thought; short of money, only the thought.
  bool Sell(int price, GameData::Item::Data* item);
};

// A merchant at work: opens on the evening a draw picks it, sells one installation item.
class Merchant : public Base, public Role::Merchant {
 public:
  Merchant(std::string goods, std::string evidence)
      : m_goods(std::move(goods)), m_evidence(std::move(evidence)) {}
  void InitData() override;
  void Create() override;
  void Yes() override;
  // Role::Merchant
  void Open() override;
  void Hide() override { Show(false); }

  GameData::Evidence::Data* data = nullptr;
  GameData::Item::Installation* m_item = nullptr;
  bool isOpen = false;
  int m_price = 0;

 private:
  std::string m_goods, m_evidence;
};

class TrackerMer : public Merchant {
 public:
  TrackerMer() : Merchant("tracker", "tracking") {}
};
class RecorderMer : public Merchant {
 public:
  RecorderMer() : Merchant("recorder", "recorde") {}
};

// The café owner: a coffee per period; with three bought, a second bubble offers the footage.
class CafeOwner : public Base {
 public:
  ~CafeOwner() override;
  void InitData() override;
  void InitText() override;
  void Create() override;
  using Data::Show;
  void Show(bool isActive) override;
  void Do() override;
  void Yes() override;

  bool CctvShown() const { return m_cctv && m_cctv->IsShown(); }
  std::string CctvText() const { return m_cctv ? m_cctv->Text() : std::string(); }

  std::unique_ptr<Sign> m_cctv;
  GameData::Item::Coffee* coffee = nullptr;
  GameData::Evidence::Data* evi = nullptr;
  eng::Vec3 m_buble_sign_pos{};

 private:
  void MakeCctv();
  bool Complete() const;
};

// The fortune teller: her stall opens the shop of potions and the voodoo doll.
class Fortuneteller : public Base {
 public:
  void Create() override;
  using Data::Show;
  void Show(bool isActive) override;
  void Do() override;
  // The shop closed: the sign hides.
  void End();

  int lastDay = 17;
};

// The lawyer's office door: its plate shows whether the lawyer is hired; opens the lawyer view.
class LawyerOffice : public Base, public Role::LawyerOffice {
 public:
  void InitData() override;
  void InitText() override {}
  void Connect(eng::Node& object) override;
  void SignInit() override {}
  void Create() override;
  void Do() override;
  // Role::LawyerOffice
  void Check() override;
  void Hire();
  void Nothing();
  bool IsHired() const;

  eng::Node* m_i = nullptr;  // not hired
  eng::Node* m_h = nullptr;  // hired
  GameData::Item::Data* m_consulting = nullptr;
};

// The lawyer outside: an advice mark while the history has a topic for the lawyer view.
class Lawyer : public Data, public Role::Lawyer {
 public:
  void Connect(eng::Node& object) override;
  void Create() override;
  using Data::Show;
  void Show(bool isActive) override;
  void Show(const Save::TouchElem& data) override;
  void Do() override;
  // Role::Lawyer
  void Text() override;
  bool MarkShown() const override { return IsShow(); }
  int OpenNumber() const override { return m_openNumber; }
  bool IsShow() const;

  int m_openNumber = -1;
  const GameData::NPC::Data* lawyer = nullptr;
  eng::Node* m_talk = nullptr;
};

// The senior at work: only while the player works, the pay envelopes.
class Senior : public Data {
 public:
  void Create() override;
  bool IsTouch() override;
  void Do() override;
};

// {"t_mer":{"shown":…,"isOpen":…,"sign":{"shown":…,"text":…}},…,"cafeowner":{…,"cctv":{…}},
//  "manager":{"shown":…},"lawyeroffice":[{"place":…,"shown":…,"hired":…}],
//  "lawyer":[{"place":…,"shown":…,"mark":…,"openNumber":…}]}: raw fields only.
std::string StateJson();

// The boot's check once people and items are bound: the first fault, or true.
bool CheckBound(std::string* error);

}  // namespace Touch::NPC
