/*
 * Moves the live game state between one record, m_data, and four slot files. Content is registered
 * first into maps by name, and the elements in those maps are the ones m_data's lists hold. Save
 * lets the hooks fill m_data, encodes it and marks the slot changed; a marked slot is read again
 * before it is listed or loaded. Loading runs in order: Load checks a slot's record and puts a
 * clamped copy in m_select, then LoadData1 and LoadData2 copy that into the live elements. Loading
 * needs the registration done, because a place missing from the map makes Load refuse the record.
 */
#include "game/persistence/save_manager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/persistence/json_text.h"
#include "game/persistence/memory_storage.h"

namespace Save {
namespace {

// Runs a full decode and keeps only the status; Setup hands this to each RecordFile as its test of
// file contents.
ReadStatus GoodGameData(std::span<const uint8_t> bytes) {
  return Codec::DecodeGameData(bytes).status;
}

// Without a text manager the answer is an empty string, so slot rows can still be built with their
// numbers alone.
std::string CodeText(std::string_view key, const std::vector<eng::text::FormatArg>& args = {}) {
  if (!TextData::Manager::HasInstance()) return {};
  return TextData::Manager::Instance().Code(key, args);
}

// The live element of that name takes the saved state; unknown names are logged and skipped.
void Apply(const ElemList<StringElem>& saved, const Manager::ElemMap& live) {
  for (const auto& e : saved) {
    auto it = live.find(e->m_name);
    if (it == live.end()) {
      eng::Log::Write("Error Load : " + e->m_name);
      continue;
    }
    // Writes through the shared element, so m_data's list shows the new state with no second copy.
    it->second->state = e->state;
  }
}

// NaN and both infinities become 0; any finite value passes unchanged.
float Finite(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

// Brings a chosen record's values into the ranges the restoring managers index with, so that a
// damaged or hand-edited slot can never reach past a table.
void Clamp(GameData& d) {
  d.m_player_x = Finite(d.m_player_x);
  d.m_player_y = Finite(d.m_player_y);
  d.m_partner_pos = Finite(d.m_partner_pos);
  d.m_player_affection = std::clamp(d.m_player_affection, 0, 100);
  d.m_player_mood = std::clamp(d.m_player_mood, 0, 2);
  d.m_history_number = std::clamp(d.m_history_number, -1, 7);
  d.m_game_speed = std::min(d.m_game_speed, 11);
  d.m_partner_isShow = std::clamp(d.m_partner_isShow, 0, 8);
  d.m_money = std::min(d.m_money, 99999);
  for (const auto& e : d.m_evidence) {
    // Accepted states are 0 to 3 and 10 to 13. For example 12 stays, while 7 (last digit above 3)
    // and 20 (above 13) both go back to 0.
    const int32_t s = e->state;
    if (s < 0 || s > 13 || s % 10 > 3) e->state = 0;
  }
  for (const auto& e : d.m_affirmation) {
    if (e->state < 0) e->state = Manager::kRecollectNew;
    // Lowers only the last digit: 10007 has 7 there, so 7 - 3 = 4 is taken off and 10003 remains.
    // The higher digits are kept.
    if (e->state % 10 > 3) e->state -= e->state % 10 - 3;  // at most three lines heard
  }
  for (const auto& e : d.m_fight) e->state = std::max(e->state, 0);
  for (const auto& place : d.m_place) {
    place->m_pos = Finite(place->m_pos);
    place->m_location = std::max(place->m_location, 0);
    place->m_location_wait = std::max(place->m_location_wait, 0);
  }
}

void Reset(const Manager::ElemMap& live, int32_t state) {
  for (const auto& [name, elem] : live) elem->state = state;
}

}  // namespace

Manager::Manager() {
  if (eng::Engine::HasCurrent()) {
    eng::Platform& p = eng::Engine::Current().GetPlatform();
    if (p.storage) m_storage = p.storage.get();
    if (p.clock) m_clock = p.clock.get();
  }
  // Setup dereferences m_storage, so a fallback must be in place before it runs. Slots kept in
  // this memory storage last no longer than the manager that owns it.
  if (!m_storage) {
    m_ownStorage = std::make_unique<MemoryStorage>();
    m_storage = m_ownStorage.get();
  }
  if (!m_clock) {
    m_ownClock = std::make_unique<eng::SystemClock>();
    m_clock = m_ownClock.get();
  }
  Setup();
}

// Both services are borrowed, not owned, so the caller must keep them alive as long as the
// manager.
Manager::Manager(eng::Storage& storage, eng::Clock& clock) : m_storage(&storage), m_clock(&clock) {
  Setup();
}

void Manager::Setup() {
  // m_io is filled in kSlotFiles order, which is what lets a slot number index m_io, m_info and
  // kSlotFiles alike. Slot 0 is "auto".
  for (const char* name : kSlotFiles) m_io.emplace_back(*m_storage, name, GoodGameData);
  for (RecordFile& f : m_io) f.CreateIfMissing();
  if (eng::Engine::HasCurrent()) {
    m_published = &eng::Engine::Current().GetScene();
    // The callback captures this, so it has to be withdrawn before the manager is gone; the
    // destructor does that.
    m_published->Publish("slots", [this] { return StateJson(); });
  }
}

Manager::~Manager() {
  // Compares addresses before using m_published: if the engine has ended or runs another scene,
  // the stored pointer may no longer point to a live scene and is left alone.
  if (m_published && eng::Engine::HasCurrent() && &eng::Engine::Current().GetScene() == m_published)
    m_published->Unpublish("slots");
}

std::string Manager::StateJson() {
  LoadFromIO();
  static const char* times[] = {"morning", "evening", "midnight"};
  std::string out = "[";
  for (int i = 0; i < kSlots; ++i) {
    const Info& info = m_info[size_t(i)];
    if (i) out += ",";
    if (!info.m_data) {
      out += "{\"empty\":true}";
      continue;
    }
    const GameData& d = *info.m_data;
    out += "{\"empty\":false,\"day\":" + std::to_string(d.m_day) +
           ",\"timeOfDay\":" + JsonString(times[std::clamp(d.m_timeflow_situation, 0, 2)]) +
           ",\"evidence\":" + std::to_string(info.count) + "}";
  }
  return out + "]";
}

Manager& Manager::CreateInstance(eng::Storage& storage, eng::Clock& clock) {
  return game::World::Current().Create<Manager>(storage, clock);
}

// --- registration -----------------------------------------------------------------------------

bool Manager::Register(ElemMap& map, ElemList<StringElem>& list, std::shared_ptr<StringElem> elem,
                       const char* what) {
  if (!elem) return false;
  if (map.count(elem->m_name)) {
    eng::Log::Write(std::string("[Save] duplicate ") + what + " element: " + elem->m_name);
    return false;
  }
  // The map takes a copy of the pointer and the list takes the original, so both own the same
  // element. Moving first would leave nothing for the map.
  map.emplace(elem->m_name, elem);
  list.Add(std::move(elem));
  return true;
}

bool Manager::AddEvidence(std::shared_ptr<StringElem> elem) {
  return Register(m_dic_evidence, m_data.m_evidence, std::move(elem), "evidence");
}
bool Manager::AddItem(std::shared_ptr<StringElem> elem) {
  return Register(m_dic_item, m_data.m_item, std::move(elem), "item");
}
bool Manager::AddFight(std::shared_ptr<StringElem> elem) {
  return Register(m_dic_fight, m_data.m_fight, std::move(elem), "fight");
}
bool Manager::AddAffirmation(std::shared_ptr<StringElem> elem) {
  return Register(m_dic_affirmation, m_data.m_affirmation, std::move(elem), "affirmation");
}

bool Manager::AddPlace(std::shared_ptr<PlaceElem> elem) {
  if (!elem) return false;
  if (m_dic_place.count(elem->m_name)) {
    eng::Log::Write("[Save] duplicate place element: " + elem->m_name);
    return false;
  }
  // std::move is only a cast here, so elem still points to its element when m_name is read,
  // whatever order the arguments are evaluated in.
  m_dic_place.emplace(elem->m_name, std::move(elem));
  return true;
}

bool Manager::AddTouch(std::string_view placeName, std::shared_ptr<TouchElem> elem) {
  // The place must be registered before its touches, since they are stored inside its element.
  PlaceElem* place = FindPlace(placeName);
  if (!place || !elem) {
    eng::Log::Write("[Save] touch element for an unknown place: " + std::string(placeName));
    return false;
  }
  place->m_touch.Add(std::move(elem));
  return true;
}

PlaceElem* Manager::FindPlace(std::string_view name) const {
  auto it = m_dic_place.find(name);
  return it == m_dic_place.end() ? nullptr : it->second.get();
}

void Manager::StartData(std::string partnerName, bool isMan) {
  m_data.m_partnername = std::move(partnerName);
  m_data.m_player_sex = isMan;
}

// --- slots ------------------------------------------------------------------------------------

bool Manager::IsSaved(int number) const {
  // Answers from the record last read and does not open the file. It is unrelated to
  // Info::isSaved, which marks a slot waiting to be read again.
  return number >= 0 && number < kSlots && m_info[size_t(number)].m_data.has_value();
}

bool Manager::Save(int number) {
  if (number < 0 || number >= kSlots) return false;
  Hooks& writers = Hooks::Get();
  // The hooks write straight into m_data, so these updates stay in the live record even if the
  // write below fails.
  if (writers.player) writers.player(m_data);
  if (writers.partner) writers.partner(m_data);
  if (writers.timeFlow) writers.timeFlow(m_data);
  // Rebuilt at every save, so the list holds only the current walk's places, in walking order.
  // With no walk hook it is saved empty.
  m_data.m_place.clear();
  if (writers.walk) {
    for (const std::string& name : writers.walk()) {
      auto it = m_dic_place.find(name);
      if (it == m_dic_place.end()) {
        eng::Log::Write("[Save] the day's walk names an unknown place: " + name);
        continue;
      }
      m_data.m_place.Add(it->second);
    }
  }
  m_data.time_now = TimeNowOf(m_clock->Now().utc_ticks);
  std::vector<uint8_t> bytes = Codec::ToBytes(m_data);
  // Empty bytes count as a failed encoding, and the test comes first so that they are never
  // written over the slot's file.
  if (bytes.empty() || !m_io[size_t(number)].Write(bytes)) {
    LogFileError(kSlotFiles[size_t(number)], "the save was not written");
    return false;
  }
  // The record in m_info is still the old one; this mark makes the next Load, Rows or LoadFromIO
  // fetch the new one.
  m_info[size_t(number)].isSaved = true;
  return true;
}

// Does no range check of its own, so callers must pass a number from 0 to kSlots - 1.
void Manager::Refresh(int number) {
  Info& info = m_info[size_t(number)];
  info.count = 0;
  Decoded<GameData> read = ReadWithFallback(m_io[size_t(number)], Codec::DecodeGameData);
  if (read.status == ReadStatus::OtherType) {
    // Read again at every refresh: the file may yet be written with a record.
    eng::Log::Write("file Error");
    // Returning here skips the line that clears isSaved, so the slot stays marked.
    info.m_data.reset();
    return;
  }
  // On other failures the record read earlier is kept and the mark is cleared, so the file is not
  // tried again until the next successful Save.
  if (!read.ok()) {
    eng::Log::Write("file Error");
    if (info.m_data) info.count = info.m_data->EvidenceCount();  // the kept record's own count
  } else {
    // The count must be taken before the record is moved out of read.
    info.count = read.value->EvidenceCount();
    info.m_data = std::move(read.value);
  }
  info.isSaved = false;
}

void Manager::LoadFromIO() {
  for (int i = 0; i < kSlots; ++i)
    if (m_info[size_t(i)].isSaved) Refresh(i);
}

std::string Manager::Validate(const GameData& d) const {
  if (d.m_day < 1 || d.m_day > GameValue::Timeflow_EndingDay)
    return "day " + std::to_string(d.m_day) + " is outside the story";
  // The set holds views of the names inside d, which outlives it, so no strings are copied.
  std::set<std::string_view> seen;
  for (const auto& place : d.m_place) {
    if (!m_dic_place.count(place->m_name)) return "unknown place " + place->m_name;
    if (!seen.insert(place->m_name).second) return "place " + place->m_name + " twice";
  }
  if (d.m_flow_count < 0) return "flow count " + std::to_string(d.m_flow_count);
  // The hook comes last and can rely on the day, places and flow count having passed the tests
  // above.
  if (Hooks::Get().check) return Hooks::Get().check(d);
  return {};
}

bool Manager::Load(int number) {
  // Cleared first, so after a refused load LoadData1 and LoadData2 find nothing selected and
  // return at once.
  m_select.reset();
  if (number < 0 || number >= kSlots) return false;
  if (m_info[size_t(number)].isSaved) Refresh(number);
  const std::optional<GameData>& slot = m_info[size_t(number)].m_data;
  if (!slot) return false;
  if (std::string why = Validate(*slot); !why.empty()) {
    eng::Log::Write("file Error");
    LogFileError(kSlotFiles[size_t(number)], "cannot be loaded: " + why);
    return false;
  }
  m_select = slot;
  // Clamping comes after Validate, so a bad day or place refuses the load instead of being
  // adjusted.
  Clamp(*m_select);
  return true;
}

void Manager::LoadData1() {
  if (!m_select) return;
  const GameData& s = *m_select;
  m_data.m_player_x = s.m_player_x;
  m_data.m_player_y = s.m_player_y;
  m_data.m_player_sex = s.m_player_sex;
  m_data.m_player_show = s.m_player_show;
  m_data.m_player_affection = s.m_player_affection;
  m_data.m_player_situation = s.m_player_situation;
  m_data.m_player_anim = s.m_player_anim;
  m_data.m_history_number = s.m_history_number;
  m_data.m_history = s.m_history;  // copied: the slot's record keeps its own queues
  m_data.m_player_mood = s.m_player_mood;
  m_data.m_day = s.m_day;
  m_data.m_money = s.m_money;
  m_data.m_timeflow_situation = s.m_timeflow_situation;
  m_data.m_partnername = s.m_partnername;
  m_data.m_partner_isShow = s.m_partner_isShow;
  m_data.m_partner_pos = s.m_partner_pos;
  m_data.m_fight_state = s.m_fight_state;
  m_data.m_fight_afternoon = s.m_fight_afternoon;
  m_data.m_flow_count = s.m_flow_count;
  m_data.m_player_date = s.m_player_date;
  m_data.m_game_speed = s.m_game_speed;
  // Rows the record does not name start as in a new game, not as the last game left them.
  Reset(m_dic_evidence, 0);
  Reset(m_dic_fight, 0);
  Reset(m_dic_item, 0);
  Apply(s.m_evidence, m_dic_evidence);
  Apply(s.m_fight, m_dic_fight);
  Apply(s.m_item, m_dic_item);
}

void Manager::LoadData2() {
  if (!m_select) return;
  const GameData& s = *m_select;
  Reset(m_dic_affirmation, kRecollectNew);
  Apply(s.m_affirmation, m_dic_affirmation);
  // The hook and the touch reset below run before the saved places are copied in, otherwise they
  // would undo the restored values.
  if (Hooks::Get().resetPlaces) Hooks::Get().resetPlaces();
  for (const auto& [name, place] : m_dic_place)
    for (const auto& touch : place->m_touch) {
      touch->m_isShow = 0;
      touch->m_isTouch = false;
    }
  m_data.m_place.clear();
  for (const auto& saved : s.m_place) {
    auto it = m_dic_place.find(saved->m_name);
    if (it == m_dic_place.end()) continue;  // refused by Load already
    PlaceElem& live = *it->second;
    live.m_pos = saved->m_pos;
    live.m_location = saved->m_location;
    live.m_location_wait = saved->m_location_wait;
    // Adds the live element, not the saved one, so later changes to the place show up in m_data
    // too.
    m_data.m_place.Add(it->second);
    for (const auto& touch : saved->m_touch) {
      for (const auto& mine : live.m_touch) {
        // Touches are paired by name, so their order may differ between record and content; a
        // saved touch with no live match is ignored.
        if (mine->m_name != touch->m_name) continue;
        mine->m_isShow = touch->m_isShow;
        mine->m_isTouch = touch->m_isTouch;
        break;
      }
    }
  }
}

std::array<SlotRow, Manager::kSlots> Manager::Rows() {
  LoadFromIO();
  const int utcOffsetMinutes = m_clock->UtcOffsetMinutes(m_clock->Now());
  std::array<SlotRow, kSlots> rows;
  for (int i = 0; i < kSlots; ++i) {
    SlotRow& row = rows[size_t(i)];
    const Info& info = m_info[size_t(i)];
    row.number = i;
    // Set before the empty test, so an empty slot still shows its title while the rest of the row
    // keeps its defaults.
    row.title = i == 0 ? CodeText("save_auto") : CodeText("save_number", {(long long)i});
    if (!info.m_data) continue;
    const GameData& d = *info.m_data;
    row.empty = false;
    row.day = d.m_day;
    row.evidence = info.count;
    row.time_now = d.time_now;
    row.dateText = d.GetTime(utcOffsetMinutes);
    row.evidenceText = CodeText("save_evidence", {(long long)info.count});
    const int week = GameValue::Timeflow_WeekDay;
    // The last day of each week is the weekend. If the week were 7 days, day 6 gives weekday week
    // 6 / 7 + 1 = 1, day 7 gives weekend week 7 / 7 = 1, and day 8 gives weekday week 2.
    row.dayText = d.m_day % week != 0
                      ? CodeText("save_month_weekday", {(long long)(d.m_day / week + 1)})
                      : CodeText("save_month_weekend", {(long long)(d.m_day / week)});
  }
  return rows;
}

AllData& Manager::MakeAllData() {
  LoadFromIO();
  m_allData.m_datas.clear();
  // Empty slots are added as well, so a position in m_datas equals the slot number. The returned
  // reference is to a member that the next call refills.
  for (const Info& info : m_info) m_allData.m_datas.push_back(info.m_data);
  return m_allData;
}

}  // namespace Save
