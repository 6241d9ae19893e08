// The touchables that lead to an evidence item: the partner's charger, a hair, the handprints,
// the kiss mark, the bin, the clothes tickets, the mailbox, the computer, the partner's phone at
// night, and the tracker's bag and the recorder once they have recorded. A settled item leaves
// its object in the room as a small collected mark that cannot be touched.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/characters/partner.h"
#include "game/touch/touch.h"

namespace eng {
class BoxCollider;
class Collider;
class Sprite;
struct SpriteInfo;
}  // namespace eng
namespace GameData {
namespace Evidence {
class Data;
}
namespace Fight {
class Data;
}
}  // namespace GameData

namespace Touch {

class InstallItem;

namespace Evidence {

using Item = GameData::Evidence::Data;

class Base : public Data {
 public:
  // Binds the fight named by the Korean man-variant shown name (missing: logged, left null),
  // the items by key, and the highlight kind.
  void InitData() override;
  void Connect(eng::Node& object) override;
  using Data::Show;
  // The collected-mark rule: a settled item shows the mark whatever isActive says.
  void Show(bool isActive) override;
  void Create() override;
  // The default rule; never as a collected mark, nor while a wall of the place stands in front of
  // the object (the house front drawn over the room while the player is outside).
  bool IsTouch() override;
  // True when the object's item is settled (found or lost).
  virtual bool CheckEvidence();

  // The item keys this object needs from the ledger; checked at boot.
  virtual std::vector<std::string_view> Keys() const { return {}; }
  // Looks the items up again (the ledger may have come after the places); a missing key is
  // written to `missing` and leaves that field null.
  virtual void BindItems(std::vector<std::string>* missing) {}
  // The dump's extra fields.
  std::string StateFields() const override;
  // Whether the object shows as its collected mark now.
  bool IsMark() const { return m_mark; }

  GameData::Fight::Data* m_fight = nullptr;
  const eng::SpriteInfo* m_ori_sprite = nullptr;
  eng::Sprite* m_renderer = nullptr;
  eng::Collider* m_collider = nullptr;
  eng::Vec3 m_scale{1, 1, 1};
  eng::Vec3 m_scale_ori{1, 1, 1};

 protected:
  // The ledger's item `key`, or null (and the key in `missing`).
  static Item* Bind(std::string_view key, std::vector<std::string>* missing);
  // The object switched off without the mark rule (a ticket of the other sex, the ending).
  void Off();
  // Hides the object and queues the fight over `item`.
  void Fight(Item* item);
  bool UnderWall() const;
  bool m_mark = false;
  bool m_fightLogged = false;
};

// Objects with one item and a plain fight.
class Single : public Base {
 public:
  explicit Single(std::string key) : m_key(std::move(key)) {}
  bool CheckEvidence() override;
  std::vector<std::string_view> Keys() const override { return {m_key}; }
  void BindItems(std::vector<std::string>* missing) override { evi = Bind(m_key, missing); }
  void Do() override { Fight(evi); }
  bool None() const;  // the item is still open

  Item* evi = nullptr;

 private:
  std::string m_key;
};

class Charger : public Single {
 public:
  Charger() : Single("charger") {}
  void Connect(eng::Node& object) override;
  void Create() override;
};

class Hair : public Single {
 public:
  Hair() : Single("hair") {}
  void Create() override;
};

class Handprint : public Single {
 public:
  Handprint() : Single("handprint") {}
  void Create() override;
  Item*& m_hand = evi;
};

// The handprint on the evening window: touching it also takes the weekend one away.
class Handprint_r : public Handprint {
 public:
  void Do() override;
};

class Skin : public Single {
 public:
  Skin() : Single("skin") {}
  void Create() override;
  Item*& skin = evi;
};

class TrashCan : public Single {
 public:
  TrashCan() : Single("gift") {}
  void Create() override;
  Item*& m_gift = evi;
};

// Objects with two items: the touch goes for one of them (Choose).
class Pair : public Base {
 public:
  Pair(std::string first, std::string second) : m_keys{std::move(first), std::move(second)} {}
  bool CheckEvidence() override;
  std::vector<std::string_view> Keys() const override { return {m_keys[0], m_keys[1]}; }
  void BindItems(std::vector<std::string>* missing) override;
  // A draw of 0 or 1: 0 the first unless it is settled, then the second; 1 the reverse.
  Item* Choose() const;

 protected:
  Item* m_first = nullptr;
  Item* m_second = nullptr;

 private:
  std::array<std::string, 2> m_keys;
};

class ClothTicket : public Pair {
 public:
  explicit ClothTicket(bool forManPlayer) : Pair("ticket", "receipt"), m_forMan(forManPlayer) {}
  void Create() override;
  void Do() override;
  Item*& ticket = m_first;
  Item*& receipt = m_second;

 private:
  bool m_forMan;  // searched by a player of this sex; the other sex's jacket is not there
};
// The ticket in a pocket of the man's jacket: what a woman player finds.
class MTicket : public ClothTicket {
 public:
  MTicket() : ClothTicket(false) {}
};
// The ticket in a pocket of the woman's jacket: what a man player finds.
class WTicket : public ClothTicket {
 public:
  WTicket() : ClothTicket(true) {}
};

// The mailbox: the item at once, the quarrel in the evening.
class Post : public Pair {
 public:
  Post() : Pair("card", "bills") {}
  void Create() override;
  void Do() override;
  Item*& card = m_first;
  Item*& bills = m_second;
};

// The computer opens the number lock.
class Computer : public Pair {
 public:
  Computer() : Pair("date", "air") {}
  void Create() override;
  void Do() override;
  Item*& date = m_first;
  Item*& air = m_second;
};

// The partner's phone on the bedside: lit at night while one of its items is open; the stored
// code is 0 hidden, 1 lit, 2 dark.
class Phone : public Base, public Partner::Phone {
 public:
  static const std::array<std::string_view, 9>& ShowKeys();

  Phone();
  ~Phone() override;
  void InitData() override;
  void Connect(eng::Node& object) override;
  std::vector<std::string_view> Keys() const override;
  void BindItems(std::vector<std::string>* missing) override;
  bool CheckEvidence() override { return false; }
  void Show(const Save::TouchElem& data) override;
  void Show(bool isActive) override;
  void Create() override {}
  bool IsTouch() override;
  void Do() override;
  void LightOff() override;
  // Looks for the next open item (touched this period: none). Side effects: sets `select` and
  // may vibrate; never call it to look.
  bool CanGet();
  std::string StateFields() const override;
  bool IsLit() const;

  std::vector<Item*> m_show;
  Item* select = nullptr;
  eng::Node* m_light = nullptr;

 private:
  // Tells the platform whether the game wants the motion sensor (only on a change).
  void Wish(bool wanted);
  bool m_wish = false;
};

// The bag with the tracker, and the recorder: shown by their installation item's state.
class Installed : public Single {
 public:
  Installed(std::string item, std::string evidence, bool byIsShow)
      : Single(std::move(evidence)), m_item(std::move(item)), m_byIsShow(byIsShow) {}
  void Create() override;
  void Do() override;
  // The installation item through the items' seam; null until the items exist.
  InstallItem* Device() const;

 private:
  std::string m_item;
  bool m_byIsShow;
};
class TrackerBag : public Installed {
 public:
  TrackerBag() : Installed("tracker", "tracking", false) {}
  Item*& m_traking = evi;
};
class Recorder : public Installed {
 public:
  Recorder() : Installed("recorder", "recorde", true) {}
};

// Binds every evidence object to its items and fights again; false (and what is missing in
// `error`) when the ledger lacks a key an object needs.
bool BindAll(std::string* error);

}  // namespace Evidence
}  // namespace Touch
