// The touchables of an ordinary day: the date tables, the thinking objects, the bed and the
// player in it, the partner's figure at home, the desk at work, the sliding walls, the tutorial
// object, and their scene scripts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/script.h"
#include "game/characters/partner.h"
#include "game/core/world.h"
#include "game/touch/touch.h"

namespace eng {
class Animator;
class Node;
class Sprite;
}  // namespace eng

namespace Touch {

// An installation item (the tracker, the recorder) as the thinking objects see it.
class InstallItem {
 public:
  virtual ~InstallItem() = default;
  virtual bool IsBought() const = 0;  // bought and not planted yet
  virtual void Install() = 0;
  virtual std::string InstallThought() const = 0;
  // Where it stands: 0 not bought, 1 bought, 2 installed, 3 recorded ("Recorde"), 4 used.
  virtual int State() const = 0;
  // The recorder's object shows while installed or recorded; the tracker's only when recorded.
  virtual bool IsShow() const = 0;
  virtual void Used() = 0;
  // The thought on touching its object before it has recorded.
  virtual std::string ThinkAboutState() const = 0;
  // A testing aid (the minigame panel): on to the next installation state.
  virtual void NextState() = 0;
};

// A sliding wall between places: shown still, hidden, or sliding in and out.
class Wall : public Data {
 public:
  void Connect(eng::Node& object) override;
  using Data::Show;
  void Show(bool isActive) override;
  bool IsShown() const override;
  void Appear();
  void DisAppear();

  eng::Node* m_image = nullptr;

 private:
  // Tells the partner's figures of this place whether this wall is up in front of them.
  void CoverFigures(bool up);
};
class WallIn : public Wall {
 public:
  void Create() override { Show(true); }
};
class WallOut : public Wall {
 public:
  void Create() override { Show(false); }
};
class WorkWall : public Wall {
 public:
  void Create() override;
};

// The bed with its four poses; the stored code is the pose.
class Bed : public Data, public Partner::BedView {
 public:
  void Connect(eng::Node& object) override;
  void Show(const Save::TouchElem& data) override;
  void Show(bool) override {}
  void Create() override {}
  void Idle();
  void Right() override;
  void Left();
  void Both() override;
  // The pose of a stored code (0 Idle, 1 Right, 2 Left, 3 Both).
  void Pose(int code);
};

// The player's own figure in bed.
class Self : public Data {
 public:
  void Connect(eng::Node& object) override;
  void InitInfo(bool isMan);
  using Data::Show;
  void Show(bool isActive) override;
  void PlayOut();

  eng::Node* m_man = nullptr;
  eng::Node* m_woman = nullptr;
  eng::Animator* m_ani = nullptr;
};

namespace Date {

// A table where the couple sits on a date; the stored code is who sits (0, 1 player, 2 both).
class Base : public Data {
 public:
  // One sex's figures at the table: child 0 the player seated, child 1 the partner seated.
  struct Sex {
    void Connect(eng::Node* object);
    void Open();  // shown, partner not seated
    void Off();   // hidden
    void Left();  // the partner sits down
    eng::Node* m_gameObject = nullptr;
    eng::Node* m_right = nullptr;
    eng::Node* m_left = nullptr;
  };

  void InitData() override;
  void Connect(eng::Node& object) override;
  void InitInfo(bool isMan);
  void SitPlayer();
  void SitPartner();
  void End();
  void Create() override;
  void Show(const Save::TouchElem& data) override;
  void Show(bool) override {}
  bool IsTouch() override;
  void Do() override;

  Sex m_man, m_woman;
  Sex* m_select = nullptr;
  eng::Sprite* m_exmark = nullptr;
  // The seats, relative to the table's place.
  eng::Vec3 m_left, m_right;

 private:
  void Active(bool on);
  void Mark(bool on);
};

}  // namespace Date

namespace Thinking {

// Where an installation item is planted: shown while the item is bought and not planted.
class Planting : public Data {
 public:
  Planting(std::string item, std::string target, std::string infoKey)
      : m_item(std::move(item)), m_target(std::move(target)), m_infoKey(std::move(infoKey)) {}
  void Create() override;
  void Do() override;

 private:
  InstallItem* Item() const;
  std::string m_item, m_target, m_infoKey;
};

class Bag : public Planting {
 public:
  Bag() : Planting("tracker", "tbag", "ingame_item_gps_install") {}
  void InitData() override { m_box = Box::Thinking; }
};
class Consent : public Planting {
 public:
  Consent() : Planting("recorder", "recorder", "ingame_item_recorde_install") {}
};
class MCloth : public Data {
 public:
  void Create() override { Show(true); }
};
class WCloth : public Data {
 public:
  void Create() override { Show(true); }
};

}  // namespace Thinking

// The player's desk at work.
class Work : public Data {
 public:
  void Connect(eng::Node& object) override;
  void InitInfo(bool isMan);
  void Create() override;
  // Where the player sits at work.
  eng::Vec3 Pos() const;

  eng::Node* m_place = nullptr;
  eng::Node* m_man = nullptr;
  eng::Node* m_woman = nullptr;
};

// The partner's still figure at home, with its heart row and talk mark.
class PartnerDummy : public Data, public Partner::Dummy {
 public:
  // A copy of the partner's heart row over the figure.
  struct Heart {
    void Connect(eng::Node& figure, eng::Vec3 pos);
    void Open(int v);
    eng::Node* m_gameObject = nullptr;
    std::vector<eng::Node*> m_image;
    eng::Node* m_black = nullptr;
  };

  void Connect(eng::Node& object) override;
  void InitData() override;
  void InitInfo(bool isMan);
  void Create() override {}
  bool IsTouch() override;
  void Show(bool isActive) override;
  void Show(const Save::TouchElem& data) override;
  void Do() override;
  void DiableTalk();
  eng::Vec3 Pos() const;

  // What the partner's location asks of a dummy.
  void SetSex(bool isMan) override { InitInfo(isMan); }
  eng::Vec3 TalkAnchor() const override { return Pos(); }
  void HeartOpen(int level) override { m_heart.Open(level); }

  // A wall of the place stands in front of the figure (the house front while the player is
  // outside): the hearts, the talk mark and the touch area go with the figure out of sight.
  void Covered(bool covered);
  // The figure can be seen: shown, dressed for a sex and not behind a wall.
  bool FigureSeen() const;

  std::string m_placeName;
  eng::Node* m_placeObject = nullptr;
  eng::Node* m_man = nullptr;
  eng::Node* m_woman = nullptr;
  Heart m_heart;
  eng::Node* m_pos = nullptr;
  eng::Node* m_talk = nullptr;
  bool m_covered = false;
  // The voodoo line's bubble: a talk-bubble copy under the figure at the anchor's local place,
  // made at its first use (the views are not there yet when the touchables bind).
  eng::Vec3 m_sign_pos{};
  std::unique_ptr<Sign> m_sign;
  // Whether the figure is speaking its voodoo line (the bubble hides while a wall covers it).
  bool m_voodoo = false;

  // The dump's extra fields: "heart" (level images on; 0 for the black heart alone), "talkMark"
  // and "voodoo" {"shown","text"}; raw node flags, never the doll's curse.
  std::string StateFields() const override;

 private:
  void TalkMark();
  void FollowFigure();
  // The voodoo line: spoken when the doll's curse is reported, else the bubble is hidden.
  void VoodooLine(bool shown);
  Sign& VoodooSign();
};

// The tutorial's pointer object; the tutorial shows it.
class Tutorial : public Data {
 public:
  void Create() override { Show(false); }
};

}  // namespace Touch

// The end of getting up: the player turns front, leaves the bed, and the morning goes on.
class s_bed_self : public eng::Script {
 public:
  static constexpr const char* kWakeup = "wakeup";  // sent by the getting-up animation
  static void Describe(eng::ScriptDesc<s_bed_self>& d);
  void wakeup();
};

// Hides its wall once it has slid away.
class s_ingame_wall : public eng::Script {
 public:
  static constexpr const char* kClose = "Close";  // sent by the wall's sliding animation
  static void Describe(eng::ScriptDesc<s_ingame_wall>& d);
  void Close();
};

// The start-bed scene hides its main object when it shows.
class s_ingame_startbed : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ingame_startbed>& d);
  void OnEnable() override;
  eng::Node* m_main = nullptr;
};

// Puts its object at (0, 1, 0) when it shows.
class s_ingame_startbed_main : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ingame_startbed_main>&) {}
  void OnEnable() override;
};
