// The game-state record of a save slot (Save.GameData) and its elements, as plain values, with
// their encoding to the runtime formatter's layout and their binding back by member name.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/model.h"
#include "game/persistence/records/decoded.h"
#include "game/persistence/records/elem_list.h"

namespace Save {

// One content row's state: evidence, fight situation, item or recollection.
struct StringElem {
  std::string m_name;
  int32_t state = 0;

  StringElem() = default;
  explicit StringElem(std::string name) : m_name(std::move(name)) {}
  bool operator==(const StringElem&) const = default;
};

// One touchable thing of a place.
struct TouchElem {
  std::string m_name;
  bool m_isTouch = false;
  int32_t m_isShow = 0;

  TouchElem() = default;
  explicit TouchElem(std::string name) : m_name(std::move(name)) {}
  bool operator==(const TouchElem&) const = default;
};

// One place of the day's walk with its touchables.
struct PlaceElem {
  std::string m_name;
  float m_pos = 0;
  int32_t m_location = 0;
  int32_t m_location_wait = 0;
  ElemList<TouchElem> m_touch;

  PlaceElem() = default;
  explicit PlaceElem(std::string name) : m_name(std::move(name)) {}
  bool operator==(const PlaceElem&) const = default;
};

// One event recorded by a history check.
struct HistoryInfo {
  int32_t m_day = 0;
  int32_t m_v = 0;
  bool operator==(const HistoryInfo&) const = default;
};

inline constexpr size_t kHistoryQueues = 8;
using HistoryQueues = std::array<std::deque<HistoryInfo>, kHistoryQueues>;

// The game-state record. Enum fields hold the values of the owners' enumerations
// (Player.Situation.State and the others); the binder refuses values outside them.
struct GameData {
  // Value counts of the enumerations the record carries.
  static constexpr int32_t kSituationStates = 6;  // Nothing .. AloneOut
  static constexpr int32_t kTimeFlowStates = 3;   // morning, evening, midnight
  static constexpr int32_t kFightStates = 2;      // none, day
  static constexpr int32_t kOutDates = 4;         // nothing, Park, Cafe, Res
  static constexpr int32_t kEvening = 1;

  int64_t time_now = 0;
  float m_player_x = 0;
  float m_player_y = 0;
  bool m_player_sex = false;
  bool m_player_show = false;
  int32_t m_player_affection = 0;
  int32_t m_player_situation = 0;
  int32_t m_day = 0;
  int32_t m_money = 0;
  int32_t m_timeflow_situation = kEvening;
  std::string m_partnername;
  int32_t m_partner_isShow = 0;
  float m_partner_pos = 0;
  int32_t m_fight_state = 0;
  bool m_fight_afternoon = false;
  ElemList<StringElem> m_evidence;
  ElemList<StringElem> m_fight;
  ElemList<StringElem> m_item;
  ElemList<StringElem> m_affirmation;
  ElemList<PlaceElem> m_place;
  int32_t m_flow_count = 0;
  int32_t m_player_date = 0;
  int32_t m_player_anim = 0;
  int32_t m_game_speed = 0;
  HistoryQueues m_history;
  int32_t m_history_number = 0;
  int32_t m_player_mood = 0;

  // "없음" for a record never saved, else the saved moment's local time of day.
  std::string GetTime(int utcOffsetMinutes) const;
  // Evidence elements found (state's units digit 1 or 3).
  int EvidenceCount() const;

  bool operator==(const GameData&) const;
};

// The four slots' records for the cloud sync, in slot order; an empty slot is none.
struct AllData {
  std::vector<std::optional<GameData>> m_datas;
  bool operator==(const AllData&) const = default;
};

// time_now for a moment: UTC ticks with the top bit marking a local time.
int64_t TimeNowOf(int64_t utcTicks);
// The UTC ticks of a time_now (any kind).
int64_t TicksOfTimeNow(int64_t timeNow);

namespace Codec {

inline constexpr std::string_view kStringElem = "Save.StringElem";
inline constexpr std::string_view kTouchElem = "Save.TouchElem";
inline constexpr std::string_view kPlaceElem = "Save.PlaceElem";
inline constexpr std::string_view kHistoryInfo = "Save.HistoryInfo";
inline constexpr std::string_view kGameData = "Save.GameData";
inline constexpr std::string_view kAllData = "Save.AllData";

// Graphs in the runtime formatter's shapes for these classes.
Nrbf::Object& Encode(Nrbf::Graph& g, const StringElem& e);
Nrbf::Object& Encode(Nrbf::Graph& g, const TouchElem& e);
Nrbf::Object& Encode(Nrbf::Graph& g, const PlaceElem& e);
Nrbf::Object& Encode(Nrbf::Graph& g, const HistoryInfo& e);
Nrbf::Object& Encode(Nrbf::Graph& g, const GameData& d);
Nrbf::Object& Encode(Nrbf::Graph& g, const AllData& d);

// Members present in `r` overwrite `into`; absent ones leave it. False (with `error`) when a
// member has the wrong kind or an enum is out of range, or `r` is another class.
bool Bind(const Nrbf::Record& r, StringElem& into, std::string& error);
bool Bind(const Nrbf::Record& r, TouchElem& into, std::string& error);
bool Bind(const Nrbf::Record& r, PlaceElem& into, std::string& error);
bool Bind(const Nrbf::Record& r, HistoryInfo& into, std::string& error);
bool Bind(const Nrbf::Record& r, GameData& into, std::string& error);
bool Bind(const Nrbf::Record& r, AllData& into, std::string& error);

// Whole files. Missing members take the fresh record's values.
std::vector<uint8_t> ToBytes(const GameData& d);
std::vector<uint8_t> ToBytes(const AllData& d);
std::vector<uint8_t> ToBytes(const StringElem& e);
Decoded<GameData> DecodeGameData(std::span<const uint8_t> bytes);
Decoded<AllData> DecodeAllData(std::span<const uint8_t> bytes);

}  // namespace Codec
}  // namespace Save
