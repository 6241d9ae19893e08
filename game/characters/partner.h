// The partner: a still dummy in one of four places most of the time, a walking figure when going
// somewhere with the player; the location state machine that decides which, and where.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "game/characters/char_anim.h"
#include "game/characters/partner_talk.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace Partner {

// What a partner dummy (a touchable in a place) offers the location; the touchables implement it.
class Dummy {
 public:
  virtual ~Dummy() = default;
  virtual void Show(bool show) = 0;
  virtual void SetSex(bool isMan) = 0;
  virtual eng::Vec3 TalkAnchor() const = 0;
  // Its own copy of the heart gauge shows the level 0 … 4.
  virtual void HeartOpen(int level) {}
};

// The partner's phone on the bedside.
class Phone {
 public:
  virtual ~Phone() = default;
  virtual void Show(bool show) = 0;
  virtual void LightOff() = 0;
};

// The bed touchable's pictures of who lies in it.
class BedView {
 public:
  virtual ~BedView() = default;
  virtual void Right() = 0;  // the partner alone
  virtual void Both() = 0;
};

class Manager;

class Location {
 public:
  enum class state {
    nothing = 0,
    moringsofa = 1,
    eveningsofa = 2,
    weeksofa = 3,
    bed = 4,
    date = 5,
    together = 6,
    fight = 7,
    outside = 8
  };

  explicit Location(Manager* owner = nullptr) : m_manager(owner) {}

  void Add(Dummy& dummy, const std::string& place);
  void SetPhone(Phone* phone) { m_phone = phone; }
  void SetBed(BedView* bed) { m_bedView = bed; }

  void InitInfo();
  void FirstDay();
  void Moring();
  void Evening();
  void ReadyInDate();
  void ReadyOutDate();
  void Alone();
  void TogetherWalk();
  void SofaDate();
  void OutDate();
  void Fight();
  void SitInBed();
  void GoSofa();
  void SleepAloneInBed();
  void SleepTogetherInBed();
  void OffPhone();
  void LoadSave(const Save::GameData& save);

  state m_state = state::bed;
  CharAnim::Info m_anim;
  Dummy* m_moring = nullptr;
  Dummy* m_evening = nullptr;
  Dummy* m_bed = nullptr;
  Dummy* m_weekend = nullptr;
  Dummy* m_current = nullptr;
  // A label for the developer view.
  std::string m_debug;

 private:
  void HideCurrent();
  void ShowDummy(Dummy* d);
  void PhoneHidden();
  void PhoneDark();
  void FigureHidden();
  Manager* m_manager;
  Phone* m_phone = nullptr;
  BedView* m_bedView = nullptr;
};

// The partner's calls up to the pieces above it, installed in the game's "seams" stage; each
// member names the piece whose behaviour it is.
struct Hooks : game::Single<Hooks> {
  // views (top bar): the bar comes back when the out-date begins.
  std::function<void()> topBarOn;
  static Hooks& Get() { return CreateInstance(); }
};

class Manager : public game::Single<Manager> {
 public:
  Manager();

  void Connect(eng::Node& trans);
  // The name the player typed; "" keeps it untyped, and the default name of the display
  // language shows wherever it is used.
  void SetName(const std::string& name);
  // What the records keep: the typed name, "" when none was typed.
  const std::string& TypedName() const { return m_name; }
  // The name as it shows now, and its Korean particle forms.
  std::string GetName() const;
  std::string GetCallName() const;
  std::string GetNamePostPosition() const;
  void InitInfo();
  void SaveCurrent(Save::GameData& data) const;
  void LoadSave(const Save::GameData& data);

  void SetPos(float x);
  eng::Vec3 Pos() const;
  void SetPosFromFirstDistance();
  void SetFightPos();
  bool MoveForward(float d, float target);
  void Moving(float d);
  void PlayerTogether(float d);
  void PlayerFarAway(float d);
  eng::Vec3 BubblePos();
  void CheckSex(bool isMan, bool isOut);
  // The figure faces front, or leaves the view (the partner is then at one of its dummies).
  void FaceFront() { m_location.m_anim.Front(); }
  void FigureOff() { m_location.m_anim.Off(); }
  // Caught at night: the partner sleeps on the sofa.
  void GoSofa() { m_location.GoSofa(); }

  // Talk and hearts.
  // At boot, once the content is loaded: the small-talk and voodoo tables.
  void Load();
  void Reconstruction() { m_talk.Reconstruction(); }
  const Talk::Normal::Data* DummyTalk() { return m_talk.RandomData(); }
  // The hearts over the figure at the player's affection level, 0 … 4.
  void ShowHearts(int level) { m_heart.Affection(level); }
  // The partner sits down at the out-date spot and the date begins.
  void DateSetting();

  std::string m_name;  // typed; "" for none
  eng::Node* m_mover = nullptr;
  eng::Sprite* m_spriteRenderer = nullptr;
  eng::Vec3 m_bubblePos;
  float m_first_distance = 1.5f;
  Location m_location{this};
  Heart m_heart;
  Talk::Manager m_talk;
};

}  // namespace Partner
