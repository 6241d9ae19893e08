// The things the player can press on in a place: the touchable base, its factory, the registry
// that owns them all, the cross-place event registry and the press script.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/script.h"
#include "game/content/story_tables.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace eng {
class Animator;
class Node;
class Sprite;
}  // namespace eng

namespace Touch {

// What a touch opens; it only decides how the press is highlighted.
enum class Box { Nothing = 0, Thinking = 1, Evidence = 2, Talking = 3, Item = 4 };

// Base of every touchable: one scene object and its state in the game-state record.
class Data {
 public:
  virtual ~Data() = default;

  // Lifecycle (in this order: connect at boot, bind to tables, then each period or load).
  virtual void InitData();
  virtual void Connect(eng::Node& object);
  virtual void Show(const Save::TouchElem& data);
  virtual void Show(bool isActive);
  virtual void Create();
  // The default rule: once per period, never at midnight, only while the player is free.
  virtual bool IsTouch();
  virtual void Do();
  // Whether the thing can be seen now (for dumps and tests).
  virtual bool IsShown() const;
  // Further fields of this kind for the dump, each starting with a comma; raw fields only.
  virtual std::string StateFields() const { return {}; }

  void ConnectSave(std::shared_ptr<Save::TouchElem> save);
  void SetName(const TextData::Touch::Elem& row);
  void PlayAinm(const std::string& name);
  void SendMessage(const std::string& mess);
  eng::Node* gameObject() const { return m_gameObject; }
  // The stored display code (0 when no record element is attached).
  int Code() const { return m_save ? m_save->m_isShow : 0; }

  eng::Animator* m_anim = nullptr;
  eng::Node* m_gameObject = nullptr;
  std::string m_name;
  const TextData::Translate* m_callName = nullptr;
  bool m_isTouched = false;
  Box m_box = Box::Nothing;
  std::shared_ptr<Save::TouchElem> m_save;
};

// Seams for the kinds that land with later pieces (betrayal scenes, merchants, lawyers and their
// offices, people with sign texts): each such kind implements its role, and the registries below
// hold them by role. Until a kind exists its lists stay empty and are skipped.
namespace Role {
class Betray {
 public:
  virtual ~Betray() = default;
  virtual const std::string& BeName() const = 0;  // "res" or "cafe"
  virtual void InitInfo(bool isMan) = 0;
  virtual void Date() = 0;
  virtual bool IsShown() const = 0;
  virtual void Hide() = 0;
};
class Merchant {
 public:
  virtual ~Merchant() = default;
  virtual void Open() = 0;
  virtual void Hide() = 0;
};
class Lawyer {
 public:
  virtual ~Lawyer() = default;
  virtual void Do() = 0;
  virtual void Text() = 0;
  virtual bool MarkShown() const = 0;
  virtual int OpenNumber() const = 0;
};
class LawyerOffice {
 public:
  virtual ~LawyerOffice() = default;
  virtual void Check() = 0;
};
class SignText {
 public:
  virtual ~SignText() = default;
  virtual void InitText() = 0;
};
}  // namespace Role

class Work;
class Self;
namespace Date {
class Base;
}

// Lets one event act on touchables in other places.
class Event {
 public:
  void AddLawyer(Role::Lawyer& data) { m_lawer.push_back(&data); }
  void AddDate(Date::Base& data) { m_date.push_back(&data); }
  void AddWork(Work& data) { m_work.push_back(&data); }
  void AddLawyerOffice(Role::LawyerOffice& data) { m_lawyerOffice.push_back(&data); }
  // A merchant already listed is not listed twice.
  void AddMerchant(Role::Merchant& data) {
    if (std::find(m_merchant.begin(), m_merchant.end(), &data) == m_merchant.end())
      m_merchant.push_back(&data);
  }
  void RemoveMerchant(Role::Merchant& data);
  // Slot 0 the restaurant scene ("res"), slot 1 the café scene ("cafe"); others ignored.
  void AddBetray(Role::Betray& data);
  void AddSelf(Self& self) { m_self = &self; }

  // One merchant at random opens, the others hide; an empty list does nothing.
  void OpenMerhcant();
  // At most one betrayal scene per outing, the café scene first.
  void DateBetray();
  // Game start: merchants forgotten, every figure for the player's sex, the offices' looks.
  void InitInfo();
  void HireLawyerOffice();
  void DoLawyer();
  // The open number of the first lawyer whose talk mark shows; -1 when none does.
  int Get_Lawyer() const;
  void Reset_Lawyer_Text();

  std::vector<Role::Merchant*> m_merchant;
  std::vector<Role::LawyerOffice*> m_lawyerOffice;
  std::array<Role::Betray*, 2> m_betray{};
  std::vector<Date::Base*> m_date;
  std::vector<Work*> m_work;
  std::vector<Role::Lawyer*> m_lawer;
  Self* m_self = nullptr;
};

// Touchables grouped by object name across places.
class Infos {
 public:
  struct Elem {
    std::vector<Data*> m_list;
  };
  void Add(Data& data);
  // Show(isShow) on every member of the group; a name with no group is logged.
  void Show(std::string_view name, bool isShow);

  std::map<std::string, Elem, std::less<>> m_dic;
};

// Makes the touchable class an object name selects.
struct Factory {
  static std::unique_ptr<Data> Create(std::string_view name);
};

// Owns every touchable, from boot to the end of the process.
class Manager : public game::Single<Manager> {
 public:
  // What the player asks of touchables: a fight silences the partner's figures, arriving at an
  // outing's spot seats the player at its table.
  void DisablePartnerTalk();
  void SitPlayerAtDate();

  // Boot: the "touch" table's rows by name.
  void LoadStaffXml();
  // Brings one child of a place object to life; null when its name has no row in the table.
  Data* Add(eng::Node& touch);
  // Null (and a log line) when the place or the name is not registered.
  Data* Get(std::string_view place, std::string_view name) const;
  template <class T>
  T* GetAs(std::string_view place, std::string_view name) const {
    return dynamic_cast<T*>(Get(place, name));
  }
  // The touchables created for a place, in creation order (empty for an unknown place).
  const std::vector<Data*>& Touchs(std::string_view place) const;
  // A place object that is a copy of another uses the other's touchables.
  void ShareTouchs(std::string_view place, std::string_view clonePlace);

  void InitData();
  void InitInfo();
  void CreateEvidence();
  void AddEvidence(Data& evidence) { m_Evidence.push_back(&evidence); }
  void AddInitText(Role::SignText& person) { m_init_text.push_back(&person); }

  // Per place, per object: {"shown":bool,"touched":bool,"code":int}, and for evidence objects
  // "mark":bool (the phone instead "lit":bool, "select":item key or null).
  std::string StateJson() const;

  std::map<std::string, const TextData::Touch::Elem*, std::less<>> m_xmlData;
  std::map<std::string, std::map<std::string, std::unique_ptr<Data>, std::less<>>, std::less<>>
      m_dic;
  std::vector<Data*> m_Evidence;
  std::vector<Data*> m_datas;
  Event m_event;
  Infos m_infos;
  std::vector<Role::SignText*> m_init_text;

 private:
  std::map<std::string, std::vector<Data*>, std::less<>> m_places;
};

class InstallItem;

// A bubble the views draw over a touchable: a person's sign, the café owner's CCTV offer, the
// partner's voodoo line at home. Made through Hooks::sign; without the views (tests of the
// touchables alone) a null sign stands in, which keeps its text and shows nothing.
class Sign {
 public:
  virtual ~Sign() = default;
  // Shown with `text` whole, at `local` in its owner's coordinates, never moved into the view.
  virtual void Show(const std::string& text, eng::Vec3 local) = 0;
  virtual void Off() = 0;
  virtual bool IsShown() const = 0;
  // The text it carries (also while hidden).
  virtual std::string Text() const = 0;
  virtual eng::Vec3 WorldPos() const = 0;
  // Its scene object (null for the null sign).
  virtual eng::Node* Node() const = 0;
};
// The sign of a touchable that has no views to draw it: remembers, shows nothing.
class NullSign : public Sign {
 public:
  explicit NullSign(eng::Node* owner = nullptr) : m_owner(owner) {}
  void Show(const std::string& text, eng::Vec3 local) override {
    m_text = text;
    m_local = local;
  }
  void Off() override {}
  bool IsShown() const override { return false; }
  std::string Text() const override { return m_text; }
  eng::Vec3 WorldPos() const override;
  eng::Node* Node() const override { return nullptr; }

 private:
  eng::Node* m_owner;
  std::string m_text;
  eng::Vec3 m_local{};
};

// The touchables' calls up to pieces above them, installed in the game's "seams" stage; each
// says whose behaviour it is. Unset, the touchable does without.
struct Hooks : game::Single<Hooks> {
  // views: the touch highlight target; null clears.
  std::function<void(Data*, eng::Sprite*)> highlight;
  // views: a copy of the talk bubble under `owner`, hidden, drawn just above `above` when given,
  // else on the sorting layer `layer`. Unset (or null back), MakeSign gives a NullSign. The
  // touchables bind before the seams are set, so a sign is made at its first use (a game's
  // start), never in InitData.
  std::function<std::unique_ptr<Sign>(eng::Node& owner, const eng::Sprite* above,
                                      const std::string& layer)>
      sign;
  // investigation (the items): the installation item by name, "tracker" or "recorder".
  std::function<InstallItem*(const std::string& name)> installItem;
  // investigation (the items): the voodoo doll's curse on the partner, reported once.
  std::function<bool()> voodooAffected;
  static Hooks& Get() { return CreateInstance(); }
};

// A sign under `owner` through Hooks::sign, never null.
std::unique_ptr<Sign> MakeSign(eng::Node& owner, const eng::Sprite* above,
                               const std::string& layer);

}  // namespace Touch

// The press on a touchable: checks the queue and the touchable's rule, marks, then acts.
class s_touch : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_touch>&) {}
  void Start() override;
  void OnPress() override;

  eng::Sprite* sprite = nullptr;
  Touch::Data* m_myIns = nullptr;
  eng::Vec3 pos;
};

// A marker on scene objects; no behaviour.
class s_touch_box : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_touch_box>&) {}
};
