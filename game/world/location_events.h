// The location events of every place: what happens when the player walks past or up to a point
// of a place (doors, work, sleep, dates, evening falling).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/world.h"
#include "game/world/location.h"
#include "game/world/place.h"

namespace Touch {
class Data;
class Wall;
namespace Date {
class Base;
}
}  // namespace Touch

namespace Place::Location {

// The events' calls up to the pieces above them, installed in the game's "seams" stage; each
// member names the piece whose behaviour it is. Unset, the event skips them.
struct Hooks : game::Single<Hooks> {
  // sound: the door's effect.
  std::function<void()> doorSound;
  // views (top bar): the speed control stops answering (the last night).
  std::function<void()> speedLocked;
  // evidence: the items obtained, and the importance count.
  std::function<int()> evidenceFound;
  std::function<int()> evidenceImportant;
  // investigation (the fights, not built yet): starts the mailbox fight.
  std::function<void()> afternoonFight;
  // investigation (the items): an installed item ("recorder", "tracker")
  // records; not installed, nothing.
  std::function<void(const std::string& item)> recode;
  static Hooks& Get() { return CreateInstance(); }
};

// An event that acts on touchables. It finds them in InitData; when one is missing the event is
// broken content: each firing logs one error and does nothing.
class TouchEvent : public Data {
 public:
  TouchEvent(const char* name, float at) : m_event(name) { pos = at; }

 protected:
  void BeginLookup() {
    m_missing.clear();
    m_looked = true;
  }
  Touch::Data* Find(std::string_view place, std::string_view name);
  template <class T>
  T* FindAs(std::string_view place, std::string_view name);
  // False (after the log line) when the event cannot act.
  bool Ready() const;

 private:
  void Missing(std::string_view place, std::string_view name);
  const char* m_event;
  std::vector<std::string> m_missing;
  bool m_looked = false;
};

// An event with nothing to find: its position is fixed.
class PlainEvent : public Data {
 public:
  explicit PlainEvent(float at) { pos = at; }
  void InitData() override {}
};

// A date spot on the street: the player, or the partner, sits down there.
class DateSeat : public TouchEvent {
 public:
  DateSeat(const char* name, const char* spot, float at, bool partner)
      : TouchEvent(name, at), m_spot(spot), m_isPartner(partner) {}
  void InitData() override;
  void Do() override;

 private:
  const char* m_spot;
  bool m_isPartner;
  Touch::Date::Base* m_date = nullptr;
};

}  // namespace Place::Location

namespace Place {

// ---- the morning living room -----------------------------------------------------------------

class MorningLiving::LeftDoor : public Location::TouchEvent {
 public:
  LeftDoor() : TouchEvent("MorningLiving.LeftDoor", 13.5f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_street = nullptr;
  Touch::Data* m_work = nullptr;
  Touch::Wall* m_wallout = nullptr;
};

class MorningLiving::DateTalk : public Location::PlainEvent {
 public:
  DateTalk() : PlainEvent(-3.8f) {}
  void Do() override;
};

class MorningLiving::Sofa : public Location::PlainEvent {
 public:
  Sofa() : PlainEvent(6) {}
  void Do() override;
};

// ---- the workplace ---------------------------------------------------------------------------

class Inwork::HomeDoor : public Location::TouchEvent {
 public:
  HomeDoor() : TouchEvent("Inwork.HomeDoor", -30.6f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
};

class Inwork::Work_Left : public Location::TouchEvent {
 public:
  Work_Left() : TouchEvent("Inwork.Work_Left", -10.36f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
  Touch::Wall* m_wall = nullptr;
};

class Inwork::Working : public Location::TouchEvent {
 public:
  Working() : TouchEvent("Inwork.Working", -7.5f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
};

class Inwork::Work_Right : public Location::TouchEvent {
 public:
  Work_Right() : TouchEvent("Inwork.Work_Right", 0.1f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
  Touch::Wall* m_wall = nullptr;
};

class Inwork::Right_Close : public Location::TouchEvent {
 public:
  Right_Close() : TouchEvent("Inwork.Right_Close", 3.1f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
};

class Inwork::RightDoor : public Location::TouchEvent {
 public:
  RightDoor() : TouchEvent("Inwork.RightDoor", 28.2f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
  Touch::Wall* m_wallin = nullptr;
};

// ---- the evening living room -----------------------------------------------------------------

class EveningLiving::AfternoonFight : public Location::PlainEvent {
 public:
  AfternoonFight() : PlainEvent(-10) {}
  void Do() override;
};

// ---- the bed ---------------------------------------------------------------------------------

class Bed::Sleep : public Location::TouchEvent {
 public:
  Sleep() : TouchEvent("Bed.Sleep", -4.9f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_self = nullptr;
};

class Bed::DatePlayerSleep : public Location::TouchEvent {
 public:
  DatePlayerSleep() : TouchEvent("Bed.DatePlayerSleep", -4.9f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_self = nullptr;
};

class Bed::DatePartnerSleep : public Location::PlainEvent {
 public:
  DatePartnerSleep() : PlainEvent(-4.9f) {}
  void Do() override;
};

// ---- the street ------------------------------------------------------------------------------

class Street::DoorClose : public Location::TouchEvent {
 public:
  DoorClose() : TouchEvent("Street.DoorClose", -30.6f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
};

class Street::PlayerCafe : public Location::DateSeat {
 public:
  PlayerCafe() : DateSeat("Street.PlayerCafe", "cafe", -14, false) {}
};
class Street::PlayerPark : public Location::DateSeat {
 public:
  PlayerPark() : DateSeat("Street.PlayerPark", "park", -1.1f, false) {}
};
class Street::PlayerRes : public Location::DateSeat {
 public:
  PlayerRes() : DateSeat("Street.PlayerRes", "res", 9.6f, false) {}
};
class Street::PartnerCafe : public Location::DateSeat {
 public:
  PartnerCafe() : DateSeat("Street.PartnerCafe", "cafe", -14, true) {}
};
class Street::PartnerPark : public Location::DateSeat {
 public:
  PartnerPark() : DateSeat("Street.PartnerPark", "park", -1.1f, true) {}
};
class Street::PartnerRes : public Location::DateSeat {
 public:
  PartnerRes() : DateSeat("Street.PartnerRes", "res", 9.6f, true) {}
};

// Evening falls on a day out alone.
class Street::Night : public Location::PlainEvent {
 public:
  Night() : PlainEvent(-1.1f) {}
  void Do() override;
};

class Street::RightDoor : public Location::TouchEvent {
 public:
  RightDoor() : TouchEvent("Street.RightDoor", 28.2f) {}
  void InitData() override;
  void Do() override;

 private:
  Touch::Data* m_door = nullptr;
  Touch::Wall* m_wallin = nullptr;
};

// ---- the weekend living room -----------------------------------------------------------------

class WeekLiving::DateTalk : public Location::PlainEvent {
 public:
  DateTalk() : PlainEvent(-10.9f) {}
  void Do() override;
};

class WeekLiving::Sofa : public Location::PlainEvent {
 public:
  Sofa() : PlainEvent(0.03f) {}
  void Do() override;
};

// Evening falls on a day at home alone.
class WeekLiving::SunRise : public Location::PlainEvent {
 public:
  SunRise() : PlainEvent(0.03f) {}
  void Do() override;
};

}  // namespace Place
