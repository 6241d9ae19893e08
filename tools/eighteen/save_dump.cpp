/*
 * Turns a binary record file into indented JSON. SaveDumpMain reads the bytes and SaveDumpJson
 * parses them once to learn the root object's type name, then decodes them again with the codec
 * for that type. Print passes the decoded value to the Json overload for its type and wraps the
 * result with the type name. Failures travel back as an empty optional plus an error text, which
 * SaveDumpMain prints before exiting with 1. The ordered JSON type keeps members in the order they
 * are written here.
 */
#include "tools/eighteen/save_dump.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "game/persistence/nrbf/reader.h"
#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"

namespace tool {
namespace {

using nlohmann::ordered_json;
using Save::Nrbf::DateTime;

// Writes the raw tick count, not a calendar date. The mask limits the index to 0 through 3, which
// matches the four entries of the table; 2 and 3 both print as "local".
ordered_json Date(DateTime d) {
  static const char* kinds[] = {"unspecified", "utc", "local", "local"};
  return {{"ticks", d.Ticks()}, {"kind", kinds[d.KindBits() & 3]}};
}

// The position in names is the value, so the lists passed in must keep their order. With
// {"morning", "evening", "midnight"}, 1 gives "evening" and 7 gives the string "7", so an unknown
// value still shows. Negative values are ruled out before the cast to size_t.
std::string Named(int32_t v, std::initializer_list<const char*> names) {
  if (v >= 0 && size_t(v) < names.size()) return *(names.begin() + v);
  return std::to_string(v);
}

// An array rather than an object keyed by m_name, so the list's order and any repeated names
// survive.
ordered_json Elems(const Save::ElemList<Save::StringElem>& list) {
  ordered_json out = ordered_json::array();
  for (const auto& e : list) out.push_back({{"m_name", e->m_name}, {"state", e->state}});
  return out;
}

// Members are listed by hand under their field names, so a field added to the record appears in
// the dump only once it is added here. Fields passed through Named print as text, the others as
// their stored values.
ordered_json Json(const Save::GameData& d) {
  ordered_json places = ordered_json::array();
  for (const auto& p : d.m_place) {
    ordered_json touches = ordered_json::array();
    for (const auto& t : p->m_touch)
      touches.push_back(
          {{"m_name", t->m_name}, {"m_isTouch", t->m_isTouch}, {"m_isShow", t->m_isShow}});
    places.push_back({{"m_name", p->m_name},
                      {"m_pos", p->m_pos},
                      {"m_location", p->m_location},
                      {"m_location_wait", p->m_location_wait},
                      {"m_touch", touches}});
  }
  ordered_json history = ordered_json::array();
  // History is a list of lists: each q becomes its own inner array, even when it is empty.
  for (const auto& q : d.m_history) {
    ordered_json items = ordered_json::array();
    for (const Save::HistoryInfo& h : q) items.push_back({{"m_day", h.m_day}, {"m_v", h.m_v}});
    history.push_back(items);
  }
  return {
      {"time_now", d.time_now},
      {"m_player_x", d.m_player_x},
      {"m_player_y", d.m_player_y},
      {"m_player_sex", d.m_player_sex},
      {"m_player_show", d.m_player_show},
      {"m_player_affection", d.m_player_affection},
      {"m_player_situation", Named(d.m_player_situation, {"Nothing", "Work", "DateIn", "DateOut",
                                                          "AloneIn", "AloneOut"})},
      {"m_day", d.m_day},
      {"m_money", d.m_money},
      {"m_timeflow_situation", Named(d.m_timeflow_situation, {"morning", "evening", "midnight"})},
      {"m_partnername", d.m_partnername},
      {"m_partner_isShow", d.m_partner_isShow},
      {"m_partner_pos", d.m_partner_pos},
      {"m_fight_state", Named(d.m_fight_state, {"none", "day"})},
      {"m_fight_afternoon", d.m_fight_afternoon},
      {"m_evidence", Elems(d.m_evidence)},
      {"m_fight", Elems(d.m_fight)},
      {"m_item", Elems(d.m_item)},
      {"m_affirmation", Elems(d.m_affirmation)},
      {"m_place", places},
      {"m_flow_count", d.m_flow_count},
      {"m_player_date", Named(d.m_player_date, {"nothing", "Park", "Cafe", "Res"})},
      {"m_player_anim", d.m_player_anim},
      {"m_game_speed", d.m_game_speed},
      {"m_history", history},
      {"m_history_number", d.m_history_number},
      {"m_player_mood", d.m_player_mood},
  };
}

ordered_json Json(const Save::AllData& d) {
  ordered_json slots = ordered_json::array();
  // An empty slot is written as null instead of being skipped, so an array position still equals
  // the slot's position: a save, a gap and a save give [{...}, null, {...}].
  for (const auto& slot : d.m_datas) slots.push_back(slot ? Json(*slot) : ordered_json());
  return {{"m_datas", slots}};
}

ordered_json Json(const BaseData::LocalData& d) {
  return {{"isSoundOn", d.isSoundOn},
          {"m_advertising_date", Date(d.m_advertising_date)},
          {"m_advertising_count", d.m_advertising_count},
          {"m_isVisitLawyerOffice", d.m_isVisitLawyerOffice},
          {"m_language", d.m_language}};
}

ordered_json Json(const BaseData::Cloud& c) {
  ordered_json endings = ordered_json::object();
  // Endings become an object keyed by name, unlike the lists in GameData, so each can be looked up
  // directly.
  for (const auto& [name, e] : c.m_EndingData.Entries())
    endings[name] = {{"playerName", e.playerName}, {"playerIsMan", e.playerIsMan}};
  return {{"m_EndingData", endings},
          {"m_crystal", c.m_crystal},
          {"m_isHiredLawyer", c.m_isHiredLawyer},
          {"m_lastEvidence", c.m_lastEvidence},
          {"m_oneday_crystal", Date(c.m_oneday_crystal)},
          {"m_getLast", c.m_getLast},
          {"m_affidavit_partnerName", c.m_affidavit_partnerName},
          {"m_affidavit_nickName", c.m_affidavit_nickName},
          {"m_affidavit_date", Date(c.m_affidavit_date)},
          {"m_hint", c.m_hint}};
}

// T selects the Json overload at compile time, so a further record type needs its own overload.
// The value is read only after ok() has passed, and error is written only on failure.
template <class T>
std::optional<std::string> Print(std::string_view type, const Save::Decoded<T>& d,
                                 std::string& error) {
  if (!d.ok()) {
    error = "a damaged " + std::string(type) + ": " + d.error;
    return std::nullopt;
  }
  ordered_json out = {{"type", type}, {"members", Json(*d.value)}};
  return out.dump(2);
}

}  // namespace

std::optional<std::string> SaveDumpJson(std::span<const uint8_t> bytes, std::string& error) {
  // Tested before parsing so that an empty file gets its own message instead of a parse error.
  if (bytes.empty()) {
    error = "the file is empty (a slot never saved into)";
    return std::nullopt;
  }
  Save::Nrbf::ReadResult r = Save::Nrbf::Read(bytes);
  if (!r.ok()) {
    error = "not a record file: " + r.error;
    return std::nullopt;
  }
  // root points into the document held by r, so r must outlive it; the type name is copied into a
  // string. A null root leaves the name empty, which the last message reports as a value that is
  // not a class.
  const Save::Nrbf::Object* root = r.document->root;
  const std::string type = root ? root->TypeName() : std::string();
  using Save::Nrbf::SameTypeName;
  // The first pass served only to find the type name; the codec decodes the same bytes again into
  // the typed record.
  if (SameTypeName(type, Save::Codec::kGameData))
    return Print(Save::Codec::kGameData, Save::Codec::DecodeGameData(bytes), error);
  if (SameTypeName(type, Save::Codec::kAllData))
    return Print(Save::Codec::kAllData, Save::Codec::DecodeAllData(bytes), error);
  if (SameTypeName(type, BaseData::Codec::kLocalData))
    return Print(BaseData::Codec::kLocalData, BaseData::Codec::DecodeLocalData(bytes), error);
  if (SameTypeName(type, BaseData::Codec::kCloud))
    return Print(BaseData::Codec::kCloud, BaseData::Codec::DecodeCloud(bytes), error);
  error = "holds a " + (type.empty() ? std::string("value that is not a class") : type) +
          ", which is none of the game's records";
  return std::nullopt;
}

int SaveDumpMain(const std::vector<std::string>& args) {
  // args[0] is still "dump" because the caller removes only the word "save".
  if (args.size() != 2 || args[0] != "dump") {
    std::cerr << "usage: eighteen save dump FILE\n";
    return 2;
  }
  // Binary mode prevents newline translation, which would alter record bytes on Windows.
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    std::cerr << "eighteen save dump: cannot open " << args[1] << "\n";
    return 1;
  }
  // Stream buffer iterators copy every byte, whitespace included; the empty braces are the end
  // iterator. An empty file gives an empty vector, which SaveDumpJson reports.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  std::optional<std::string> json = SaveDumpJson(bytes, error);
  if (!json) {
    std::cerr << "eighteen save dump: " << args[1] << ": " << error << "\n";
    return 1;
  }
  // Only the JSON goes to standard output, so it can be piped while errors stay visible.
  std::cout << *json << "\n";
  return 0;
}

}  // namespace tool
