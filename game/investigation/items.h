// Items: what the player buys with in-game money. The GPS tracker and the voice recorder are
// planted at home and record over a weekend; the two potions raise the partner's affection (the
// bad one at the risk of an ending); the voodoo doll curses the partner and burns in a fight;
// coffee wins the café owner over; the lawyer's consultation only has a price. Each item's whole
// state is one code in its element of the game-state record.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_string.h"
#include "game/content/investigation_tables.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"
#include "game/touch/day_objects.h"

namespace Touch {
class Data;
namespace Role {
class Merchant;
}
}  // namespace Touch

namespace GameData::Item {

// The installation items' codes.
enum class State : int { Nothing = 0, Get = 1, Install = 2, Recorde = 3, Used = 4 };
const char* StateName(int code);

// How an item's top-bar icon looks: hidden, shown, shown with the installed marker.
enum class Look { Off, On, Installed };
const char* LookName(Look look);

// The items' calls up to the views, installed in the game's "seams" stage. Unset, the items keep
// their looks to themselves.
struct Hooks : game::Single<Hooks> {
  // views (the top bar's item icons): the icon of `item` takes `look`.
  std::function<void(const std::string& item, Look look)> icon;
  // views: the look the icon of `item` shows on screen, read from its nodes; empty for an item
  // without an icon. Unset, the dump reports the look last given.
  std::function<std::optional<Look>(const std::string& item)> shownLook;
  static Hooks& Get() { return CreateInstance(); }
};

// An item's icon in the top bar: the look it was last given, passed on to the bar.
class Icon {
 public:
  void Bind(std::string item) { m_item = std::move(item); }
  void On(bool installed = false) { Set(installed ? Look::Installed : Look::On); }
  void Off() { Set(Look::Off); }
  Look look() const { return m_look; }

 private:
  void Set(Look look);
  std::string m_item;
  Look m_look = Look::Off;
};

// The item's thoughts; `wait` carries the partner's name, rebuilt for the player's sex.
struct Think {
  const TextData::Translate* install = nullptr;
  const TextData::Translate* recorde = nullptr;
  const TextData::Translate* buy = nullptr;
  std::optional<GameString> wait;
};

class Data {
 public:
  virtual ~Data() = default;
  virtual void Init() = 0;
  virtual void Buy() = 0;
  virtual bool IsGet() const = 0;
  virtual void Dump() = 0;
  virtual void LoadSave() = 0;
  virtual void Infos() {}
  // Whether a stored code is one this kind can be in.
  virtual bool IsCode(int code) const = 0;

  // Keeps the record's element and puts it in the fresh state.
  void ConnectSave(std::shared_ptr<Save::StringElem> elem);
  // The thoughts, price, effect size and shop text of the item's row.
  void LoadXml(const TextData::Item::Elem& row);

  int state() const { return m_save ? m_save->state : 0; }
  void SetState(int code) {
    if (m_save) m_save->state = code;
  }

  std::shared_ptr<Save::StringElem> m_save;
  int m_price = 0;
  std::string m_name;
  Think m_think;
  int m_value = 0;
  const TextData::Translate* m_explain = nullptr;
  Icon m_ui;
};

// The tracker and the recorder: bought from a merchant at work, planted at home, recording over
// a weekend, played back in a fight. The touchables reach them as Touch::InstallItem.
class Installation : public Data, public Touch::InstallItem {
 public:
  Installation(std::string place, std::string merchantName)
      : m_merchantPlace(std::move(place)), m_merchantName(std::move(merchantName)) {}
  void Init() override;
  void Buy() override;
  bool IsGet() const override { return state() == int(State::Get); }
  void Dump() override;
  void LoadSave() override;
  void Infos() override;
  bool IsCode(int code) const override { return code >= 0 && code <= 4; }

  // Touch::InstallItem
  bool IsBought() const override { return IsGet(); }
  void Install() override;
  std::string InstallThought() const override;
  int State() const override { return state(); }
  bool IsShow() const override { return IsInstall() || IsRecode(); }
  void Used() override;
  std::string ThinkAboutState() const override;
  // 0 → Buy, 1 → Install, 2 → Recode, 3 → Used, 4 → nothing.
  void NextState() override;

  void Recode();
  bool IsInstall() const { return state() == int(State::Install); }
  bool IsRecode() const { return state() == int(State::Recorde); }
  bool IsNothing() const { return state() == int(State::Nothing); }

  // The person who sells it, once the merchants exist (null until then: the list is left alone).
  Touch::Role::Merchant* merchant = nullptr;
  std::string m_develop;

 private:
  void AddMerchant();
  void RemoveMerchant();
  std::string m_merchantPlace, m_merchantName;
};

class Tracker : public Installation {
 public:
  Tracker() : Installation("inwork", "t_mer") { m_develop = "tracker"; }
};
class Recorder : public Installation {
 public:
  Recorder() : Installation("inwork", "r_mer") { m_develop = "recorder"; }
};

class GoodPotion : public Data {
 public:
  void Init() override;
  void Buy() override;
  bool IsGet() const override { return state() == 1; }
  void Dump() override;
  void LoadSave() override;
  bool IsCode(int code) const override { return code == 0 || code == 1; }
  // The partner drinks it: affection up with the bar's mark, the `install` thought.
  void Use();
};

// Tens digit 1 while held, units digit the drinks of this game (0 to 2).
class BadPotion : public Data {
 public:
  void Init() override;
  void Buy() override;
  bool IsGet() const override { return state() >= 10; }
  void Dump() override;
  void LoadSave() override;
  bool IsCode(int code) const override;
  void Use();
  // Draws in [0, range); 0 queues the poison ending. Whether it did.
  bool showEnding(int range);
  int Drinks() const { return state() % 10; }
};

// 0 not held, 1 held, 2 held and just used on the partner.
class VoodooDoll : public Data {
 public:
  void Init() override;
  void Buy() override;
  bool IsGet() const override { return state() != 0; }
  void Dump() override;
  void LoadSave() override;
  bool IsCode(int code) const override { return code >= 0 && code <= 2; }
  void AffectPartener() { SetState(2); }
  // The curse, reported once: 2 → 1 and true; otherwise false.
  bool IsAffected();
};

class Coffee : public Data {
 public:
  void Init() override { SetState(0); }
  void Buy() override;
  bool IsGet() const override { return state() == m_max; }
  void Dump() override { SetState(0); }
  void LoadSave() override {}
  bool IsCode(int code) const override { return code >= 0 && code <= m_max; }
  int m_max = 3;
};

class Consulting : public Data {
 public:
  void Init() override {}
  void Buy() override {}
  bool IsGet() const override { return false; }
  void Dump() override {}
  void LoadSave() override {}
  bool IsCode(int code) const override { return code == 0; }
};

struct Factory {
  // The item of a key; null for any other name.
  std::unique_ptr<Data> CreateItem(std::string_view name) const;
};

class Manager : public game::Single<Manager> {
 public:
  // Builds every item of the loaded "item" table; false (and `error`) for broken content.
  bool LoadXML(std::string* error = nullptr);
  // The same from a given table (tests build small ones); the items refer to the table's texts,
  // so the table outlives them.
  bool Build(const TextData::Item& table, std::string* error = nullptr);
  void InitData();
  void InitInfo();
  // Each item from its stored code; a code outside its kind's set loads as the fresh state.
  void LoadSave();

  Data* Find(std::string_view name) const {
    auto it = m_dic.find(name);
    return it == m_dic.end() ? nullptr : it->second;
  }
  template <class T>
  T* Get(std::string_view name) const {
    return dynamic_cast<T*>(Find(name));
  }
  Installation* Install(std::string_view name) const { return Get<Installation>(name); }
  VoodooDoll* Doll() const { return Get<VoodooDoll>("voodoodoll"); }

  // {"tracker":{"code":2,"state":"Install","price":12000,"icon":"installed"},…} in table order,
  // with "merchants": the merchant list's names.
  std::string StateJson() const;

  Factory m_factory;
  std::map<std::string, Data*, std::less<>> m_dic;
  std::vector<std::unique_ptr<Data>> m_list;
};

}  // namespace GameData::Item
