// A place: one room or outdoor strip of the day's row, with its moving background, its light and
// its two lists of location events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"
#include "game/world/location.h"

namespace eng {
class Animator;
class Node;
class Sprite;
}  // namespace eng

namespace TextData {
class Translate;
}

namespace Place {

// A scrolling picture inside a place (the place picture's child 0), moving at its parallax rate.
class BackGround {
 public:
  virtual ~BackGround() = default;
  virtual void Connect(eng::Node& trans);
  virtual void InitInfo();
  void Update(float d);
  float Ratio() const { return m_ratio; }

 protected:
  eng::Node* m_object_pos = nullptr;
  eng::Node* m_my_pos = nullptr;
  float m_ratio = 0;
  float m_line_left = 0;
  float m_back_half = 0;
};

// The outdoor sky: its ratio comes from a nominal strip 72 units wide.
class Sky : public BackGround {
 public:
  void Connect(eng::Node& trans) override;
};

// Two layers of view through the windows; the near one moves further.
class TwoWindow : public BackGround {
 public:
  void Connect(eng::Node& trans) override;
  void InitInfo() override;

 private:
  eng::Node* m_second = nullptr;
  float m_sec_ori_x = 0;
};

// The evening view through the window, hidden unless it is evening.
class NightWindow : public BackGround {
 public:
  void Connect(eng::Node& trans) override;
  void InitInfo() override;
  eng::Sprite* m_day = nullptr;
};

// The time-of-day light: animators on the picture's children "light" and "sky", either optional.
class BackLight {
 public:
  void Connect(eng::Node* picture);
  void Morning();
  void Evening();
  void Sunset();
  void Sunrise();

 private:
  void PlayBoth(const char* state);
  eng::Animator* m_light = nullptr;
  eng::Animator* m_sky = nullptr;
};

class Data {
 public:
  Data();
  virtual ~Data() = default;

  void Connect(eng::Node& trans, Data* clone = nullptr);
  void InitData();
  // Lays the place out right after `prePlace` (its left edge on the other's right edge).
  void Init(Data& prePlace);
  // Lays the place out with its left edge on the left edge of the view.
  void Init_First();
  void LoadSave(const Save::PlaceElem& save);
  void Save();
  void Moving(float d);
  // True (and the place switched off) once its right edge has left the view.
  bool OutOfCamera();
  eng::Vec3 Position() const;
  void CreateTouchs();
  void LoadSaveTouchs();
  void InitLoadInfo();
  void Close();
  void Off() { Close(); }
  virtual void ResetLocation() {}

  // The light by time of day; the day cycle tells places whether it is evening.
  void Lighting();
  static void SetEveningSource(std::function<bool()> is_evening);

  std::string m_name;
  const TextData::Translate* m_callName = nullptr;
  eng::Node* m_trans = nullptr;
  float m_left_x = 0;
  float m_right_x = 0;
  Location::Manager m_location;
  Location::Manager m_location_wait;
  std::unique_ptr<BackGround> m_backgroud;
  BackLight m_backLight;
  // The place's element of the game-state record, registered with the save manager at boot.
  std::shared_ptr<Save::PlaceElem> m_save = std::make_shared<Save::PlaceElem>();
};

// The place classes choose their location events; their constructors and ResetLocation live
// with the events in location_events.cpp. Each keeps its events for the whole process: a list is
// re-laid from them, never from new ones.
class StartBed : public Data {};

class MorningLiving : public Data {
 public:
  class LeftDoor;
  class DateTalk;
  class Sofa;
  MorningLiving();
  void ResetLocation() override;

 private:
  std::shared_ptr<Location::Data> m_leftDoor, m_dateTalk, m_sofa;
};

class Inwork : public Data {
 public:
  class HomeDoor;
  class Work_Left;
  class Working;
  class Work_Right;
  class Right_Close;
  class RightDoor;
  Inwork();
};

class EveningLiving : public Data {
 public:
  class AfternoonFight;
  EveningLiving();
  // The dusk view through the window shows only in the evening.
  void ResetLocation() override;
  NightWindow* m_nightwindow() { return static_cast<NightWindow*>(m_backgroud.get()); }
};

class Bed : public Data {
 public:
  class Sleep;
  class DatePlayerSleep;
  class DatePartnerSleep;
  Bed();
  void ResetLocation() override;

 private:
  std::vector<std::shared_ptr<Location::Data>> Normal;  // a night alone
  std::vector<std::shared_ptr<Location::Data>> Date;    // the player lies down, then the partner
};

class Street : public Data {
 public:
  class DoorClose;
  class PlayerCafe;
  class PlayerPark;
  class PlayerRes;
  class PartnerCafe;
  class PartnerPark;
  class PartnerRes;
  class Night;
  class RightDoor;
  Street();
  void ResetLocation() override;

 private:
  std::shared_ptr<Location::Data> m_doorClose, m_night, m_rightDoor;
  std::shared_ptr<Location::Data> m_playerCafe, m_playerPark, m_playerRes;
  std::shared_ptr<Location::Data> m_partnerCafe, m_partnerPark, m_partnerRes;
};

class WeekLiving : public Data {
 public:
  class DateTalk;
  class Sofa;
  class SunRise;
  WeekLiving();
  void ResetLocation() override;

 private:
  std::shared_ptr<Location::Data> m_dateTalk, m_sofa, m_sunRise;
};

struct Factory {
  static std::unique_ptr<Data> Create(std::string_view key);
};

class Manager : public game::Single<Manager> {
 public:
  // At boot: one place per row of the place table, in order.
  void LoadPlaceXml();
  // At boot: connects each place to the child of `root` named by its key, and hides it.
  void LoadPlace(eng::Node& root);
  void InitData();
  void InitLoadInfo();
  Data* Get(std::string_view key) const;

  std::map<std::string, std::unique_ptr<Data>, std::less<>> Datas;
  std::vector<std::string> m_order;  // keys in table order
};

}  // namespace Place
