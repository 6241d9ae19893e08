/*
 * Turns the bytes of one record file into indented JSON text. The stream is first parsed just to
 * learn its root class name, which picks the decoder; the decoded record then goes through the
 * Json overload for its type, and Print wraps the result with the type name. When that fails, the
 * caller gets an error text. The command prints that text, or for a file named as damaged hands it
 * to a second path that needs no record type and works from the parsed stream and the raw bytes.
 * Members appear in the order they are listed here, because ordered_json keeps insertion order.
 */
#include "tools/eighteen/save_dump.h"

#include <cstring>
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

ordered_json Date(DateTime d) {
  // The mask keeps the index within these four names, and kind values 2 and 3 both read as local.
  static const char* kinds[] = {"unspecified", "utc", "local", "local"};
  return {{"ticks", d.Ticks()}, {"kind", kinds[d.KindBits() & 3]}};
}

// The result is a string even for a number without a name: with {"none", "day"}, 1 gives "day" and
// 7 gives "7". The names must be listed in the order of the values they stand for, starting at 0.
std::string Named(int32_t v, std::initializer_list<const char*> names) {
  if (v >= 0 && size_t(v) < names.size()) return *(names.begin() + v);
  return std::to_string(v);
}

ordered_json Elems(const Save::ElemList<Save::StringElem>& list) {
  ordered_json out = ordered_json::array();
  // A braced list made up of pairs that each start with a string becomes a JSON object, so every
  // element is an object. The outer array keeps the list's order and any repeated names.
  for (const auto& e : list) out.push_back({{"m_name", e->m_name}, {"state", e->state}});
  return out;
}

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
  // Each queue gets its own inner array, empty ones included, so a position here equals the index
  // in m_history.
  ordered_json history = ordered_json::array();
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
  // An empty slot is written as null rather than skipped, so the positions still match the slot
  // numbers.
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
  // Endings are keyed by name, so if a name came twice the later entry would replace the earlier
  // one.
  ordered_json endings = ordered_json::object();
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

template <class T>
std::optional<std::string> Print(std::string_view type, const Save::Decoded<T>& d,
                                 std::string& error) {
  // The value is read only after this check. The Json overload is chosen by T, so a new record
  // type needs its own overload.
  if (!d.ok()) {
    error = "a damaged " + std::string(type) + ": " + d.error;
    return std::nullopt;
  }
  ordered_json out = {{"type", type}, {"members", Json(*d.value)}};
  return out.dump(2);
}

// Any value of a parsed stream, by the stream's own names (for a file no record binds to).
ordered_json Generic(const Save::Nrbf::Value& v, int depth);

// Calls itself through the Value overload below, which passes depth on unchanged; only the step
// from an object to its values adds one.
ordered_json Generic(const Save::Nrbf::Object& o, int depth) {
  using Save::Nrbf::ObjectKind;
  // Ends the walk on very deep nesting and on objects that lead back to themselves. The root
  // starts at 0, so depth 32 is still expanded and depth 33 becomes the ellipsis.
  if (depth > 32) return "…";
  if (o.kind == ObjectKind::String) return o.text;
  ordered_json items = ordered_json::array();
  for (const auto& v : o.values) items.push_back(Generic(v, depth + 1));
  if (o.kind == ObjectKind::Array) return items;
  ordered_json members = ordered_json::object();
  for (size_t i = 0; i < o.values.size(); ++i) {
    // A value with no name in the layout is keyed by its position, so an unnamed third value
    // appears under "2".
    std::string name = o.layout && i < o.layout->members.size() ? o.layout->members[i].name
                                                                : std::to_string(i);
    members[name] = items[i];
  }
  return {{"class", o.TypeName()}, {"members", members}};
}

ordered_json Generic(const Save::Nrbf::Value& v, int depth) {
  using Save::Nrbf::PrimitiveType;
  if (v.IsNull()) return nullptr;
  if (v.IsObject()) return v.object ? Generic(*v.object, depth) : ordered_json();
  // The bits are narrowed to the width of the stored type to bring back the sign: low 32 bits of
  // 0xFFFFFFFE read as Int32 give -2.
  switch (v.type) {
    case PrimitiveType::Boolean: return v.bits != 0;
    case PrimitiveType::SByte: return int8_t(v.bits);
    case PrimitiveType::Int16: return int16_t(v.bits);
    case PrimitiveType::Int32: return int32_t(v.bits);
    case PrimitiveType::Int64: return int64_t(v.bits);
    case PrimitiveType::Single: {
      float f;
      uint32_t b = uint32_t(v.bits);
      // Copies the bit pattern; a plain conversion would turn it into a different number. The JSON
      // library writes NaN and infinity as null.
      std::memcpy(&f, &b, sizeof f);
      return f;
    }
    case PrimitiveType::Double: {
      double d;
      std::memcpy(&d, &v.bits, sizeof d);
      return d;
    }
    case PrimitiveType::DateTime: return Date(DateTime{v.bits});
    // Types without a case above appear as the plain number held in bits.
    default: return v.bits;
  }
}

// Runs of printable UTF-8 of at least two characters.
ordered_json TextRuns(std::span<const uint8_t> bytes) {
  ordered_json runs = ordered_json::array();
  std::string run;
  size_t chars = 0;
  // Closes the current run and starts afresh. Characters are counted, not bytes, so one three-byte
  // character alone is dropped while two ASCII letters are kept.
  auto end = [&] {
    if (chars >= 2) runs.push_back(run);
    run.clear();
    chars = 0;
  };
  for (size_t i = 0; i < bytes.size();) {
    uint8_t b = bytes[i];
    // The lead byte gives the sequence length: 0xEC shifted right by 4 is 14, so three bytes. Zero
    // marks a byte that cannot start a character, such as a stray continuation byte.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // This must come before the loop below, which would otherwise read past the end when the data
    // stops inside a character.
    bool ok = n > 0 && i + n <= bytes.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (bytes[i + k] & 0xC0) == 0x80;
    // Control bytes, newlines included, break a run. A printable byte that is not text joins it,
    // so the length prefix of a 33-byte string shows up as a leading "!".
    if (ok && n == 1) ok = b >= 0x20 && b < 0x7F;
    if (ok && n == 2) ok = b >= 0xC2;  // no overlong forms
    if (!ok) {
      end();
      // Moves on by one byte, not n, so text starting inside a broken sequence is still found.
      ++i;
      continue;
    }
    run.append(reinterpret_cast<const char*>(&bytes[i]), n);
    ++chars;
    i += n;
  }
  // A run that reaches the last byte has nothing after it to close it.
  end();
  return runs;
}

}  // namespace

std::string DamagedDumpJson(std::span<const uint8_t> bytes, const std::string& why) {
  ordered_json out = {{"damaged", true}, {"error", why}, {"bytes", bytes.size()}};
  Save::Nrbf::ReadResult r = Save::Nrbf::Read(bytes);
  // A stream can parse and still be refused by its decoder, for instance over an enum out of
  // range; its members are then shown by the stream's own names.
  if (r.ok() && r.document->root) {
    out["type"] = r.document->root->TypeName();
    out["members"] = Generic(*r.document->root, 0)["members"];
  } else {
    out["type"] = nullptr;
    out["members"] = nullptr;
  }
  // Taken from the raw bytes, so text is listed even when the parse failed.
  out["strings"] = TextRuns(bytes);
  return out.dump(2);
}

std::optional<std::string> SaveDumpJson(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty (a slot never saved into)";
    return std::nullopt;
  }
  Save::Nrbf::ReadResult r = Save::Nrbf::Read(bytes);
  if (!r.ok()) {
    error = "not a record file: " + r.error;
    return std::nullopt;
  }
  // Points into r.document, so r must outlive it. It is null when the stream has no root object,
  // which leaves type empty and changes the wording of the last error.
  const Save::Nrbf::Object* root = r.document->root;
  const std::string type = root ? root->TypeName() : std::string();
  using Save::Nrbf::SameTypeName;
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
  if (args.size() != 2 || args[0] != "dump") {
    std::cerr << "usage: eighteen save dump FILE\n";
    return 2;
  }
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    std::cerr << "eighteen save dump: cannot open " << args[1] << "\n";
    return 1;
  }
  // Stream buffer iterators skip no whitespace, so the bytes arrive unchanged; the empty braces
  // are the end-of-stream iterator.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  std::optional<std::string> json = SaveDumpJson(bytes, error);
  const std::string suffix = ".damaged";
  const std::string& path = args[1];
  // The size test keeps the subtraction from wrapping on short paths, and a path that is only
  // ".damaged" does not count. For "slot.damaged", 12 minus 8 compares from position 4. A file
  // with this suffix that decodes well is printed as a normal record.
  if (!json && path.size() > suffix.size() &&
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    std::cout << DamagedDumpJson(bytes, error) << "\n";
    return 0;
  }
  if (!json) {
    std::cerr << "eighteen save dump: " << args[1] << ": " << error << "\n";
    return 1;
  }
  std::cout << *json << "\n";
  return 0;
}

}  // namespace tool
