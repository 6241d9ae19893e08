/*
 * Converts the playthrough records, from single elements up to the full set of slots, to bytes and
 * back, and provides FindRoot, the parsing step that the other record decoders share. Encode
 * overloads call one another from the outer record inwards and build everything in one graph,
 * which ToBytes then writes. Bind overloads mirror them: each checks the class, reads members by
 * name, and leaves the first decision about failure to its MemberBinder, whose error travels up to
 * the Decoded result. The rest works on the record itself: packing and showing the save time,
 * counting evidence and comparing two records.
 */
#include "game/persistence/records/game_data.h"

#include <cstdio>

#include "game/content/translate.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/writer.h"
#include "game/persistence/records/member_binder.h"

namespace Save {
namespace {

using namespace Nrbf;

const std::string kLib(kGameLibrary);

// Marks a packed time whose ticks are UTC and must be shifted to local time for display. TimeNowOf
// sets it and GetTime tests it.
constexpr uint64_t kLocalBit = uint64_t(1) << 63;
// A tick is 100 nanoseconds, so a minute is 60 × 10,000,000 of them.
constexpr int64_t kTicksPerMinute = 600'000'000;
constexpr int64_t kTicksPerDay = 1440 * kTicksPerMinute;

MemberType ClassType(std::string_view name) {
  return MemberType::Class(std::string(name), kLib);
}

Value ListOf(Graph& g, std::string_view elemClass, std::vector<Value> items) {
  return Value::Of(MakeList(g, ClassType(elemClass), std::move(items)));
}

// Encodes the elements by value, in list order. Sharing with the managers is not recorded, so
// after a load the list holds elements of its own. The pointers can be followed unchecked because
// ElemList never stores a null one.
template <class T>
Value ElemListValue(Graph& g, std::string_view elemClass, const ElemList<T>& list) {
  std::vector<Value> items;
  items.reserve(list.size());
  for (const auto& e : list) items.push_back(Value::Of(Codec::Encode(g, *e)));
  return ListOf(g, elemClass, std::move(items));
}

// A list of element records: null items are skipped, anything else must bind.
template <class T>
bool BindElems(MemberBinder& b, std::string_view member, std::string_view elemClass,
               ElemList<T>& into) {
  // An absent member keeps the current list and is no failure; a null one empties it. Clearing
  // only lets go of the shared elements: whoever else holds them keeps the old ones and does not
  // see those read here.
  Field<std::vector<Record>> items = b.record().RecordList(member);
  if (items.missing()) return false;
  into.clear();
  if (items.status == Status::Null) return true;
  if (!items.ok()) {
    b.Fail(member, StatusName(items.status));
    return false;
  }
  for (const Record& r : items.value) {
    if (!r) continue;
    if (!r.Is(elemClass)) {
      b.Fail(member, "an item of class " + r.TypeName());
      return false;
    }
    // A new element for each item, so members absent from one item get their defaults and not the
    // values of the item before.
    T elem;
    std::string error;
    if (!Codec::Bind(r, elem, error)) {
      b.Fail(member, error);
      return false;
    }
    into.Add(std::move(elem));
  }
  return true;
}

bool Refuse(const Record& r, std::string_view type, std::string& error) {
  if (r.Is(type)) return false;
  error = "a " + r.TypeName() + " where a " + std::string(type) + " belongs";
  return true;
}

// Last step of a Bind: reports what the binder collected. `error` is left alone on success.
bool Finish(const MemberBinder& b, std::string& error) {
  if (b.ok()) return true;
  error = b.error();
  return false;
}

std::vector<uint8_t> Bytes(const Object& root) {
  WriteResult w = Write(root);
  return w.ok() ? std::move(w.bytes) : std::vector<uint8_t>{};
}

// The record is built in a local value and moved out only when `bind` succeeds, so a failure
// leaves `out.value` empty, never half filled. A member that fails turns the status from Ok into
// Unreadable.
template <class T, class BindFn>
Decoded<T> DecodeWith(std::span<const uint8_t> bytes, std::string_view type, BindFn bind) {
  Decoded<T> out;
  RootOf root = FindRoot(bytes, type);
  out.status = root.status;
  out.error = root.error;
  if (root.status != ReadStatus::Ok) return out;
  T value{};
  if (!bind(root.root, value, out.error)) {
    out.status = ReadStatus::Unreadable;
    return out;
  }
  out.value = std::move(value);
  return out;
}

}  // namespace

std::string_view ReadStatusName(ReadStatus s) {
  switch (s) {
    case ReadStatus::Ok:
      return "ok";
    case ReadStatus::Empty:
      return "empty";
    case ReadStatus::Unreadable:
      return "unreadable";
    case ReadStatus::OtherType:
      return "another record";
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new status is not handled.
  return "?";
}

RootOf FindRoot(std::span<const uint8_t> bytes, std::string_view typeName) {
  RootOf out;
  // The status already starts as Empty, so only the text needs setting.
  if (bytes.empty()) {
    out.error = "empty";
    return out;
  }
  ReadResult r = Read(bytes);
  if (!r.ok()) {
    out.status = ReadStatus::Unreadable;
    out.error = r.error;
    return out;
  }
  // The document moves into the result before the root is looked up, so that the record found
  // belongs to the document handed back with it. Keep the RootOf alive while using its root.
  out.document = std::move(r.document);
  Field<Nrbf::Record> root = RootRecord(*out.document, typeName);
  if (!root.ok()) {
    out.status = ReadStatus::OtherType;
    // The class name for the message is taken from the document, so this has to come before the
    // reset below.
    const Object* o = out.document->root;
    out.error =
        "holds " + (o ? o->TypeName() : std::string("nothing")) + ", not " + std::string(typeName);
    out.document.reset();
    return out;
  }
  out.root = root.value;
  out.status = ReadStatus::Ok;
  return out;
}

// Clears the bits above the ticks, then sets the top one, which makes the stored number negative:
// 600,000,000 ticks become -9,223,372,036,254,775,808. Do not compare or subtract packed times
// directly; pass them through TicksOfTimeNow first.
int64_t TimeNowOf(int64_t utcTicks) {
  return int64_t((uint64_t(utcTicks) & DateTime::kTickMask) | kLocalBit);
}

int64_t TicksOfTimeNow(int64_t timeNow) {
  return int64_t(uint64_t(timeNow) & DateTime::kTickMask);
}

// Shows the time of day of the save, or "없음" when none is set (0). With 06:05 UTC and an offset of
// 540 minutes the sum is 15:05, shown as "15:05" in Japanese and "오후 3:05" otherwise. A time
// without the top bit is shown as it stands, with no offset.
std::string GameData::GetTime(int utcOffsetMinutes) const {
  if (time_now == 0) return "없음";
  int64_t ticks = TicksOfTimeNow(time_now);
  if (uint64_t(time_now) & kLocalBit) ticks += utcOffsetMinutes * kTicksPerMinute;
  int64_t inDay = ticks % kTicksPerDay;
  // In C++ the remainder keeps the sign of the dividend. A time 30 minutes after tick zero with an
  // offset of -60 gives -30 minutes, which this turns into 23:30.
  if (inDay < 0) inDay += kTicksPerDay;
  int hour = int(inDay / (60 * kTicksPerMinute));
  int minute = int(inDay / kTicksPerMinute % 60);
  char buf[32];
  // The short time of each language's own culture: "오후 3:05", "15:05".
  if (TextData::Language::Current() == "japanese") {
    std::snprintf(buf, sizeof buf, "%d:%02d", hour, minute);
    return buf;
  }
  // The 12-hour clock has no hour 0: midnight and noon both show 12, told apart by the prefix, and
  // 15 shows as 3.
  int h12 = hour % 12 == 0 ? 12 : hour % 12;
  std::snprintf(buf, sizeof buf, "%d:%02d", h12, minute);
  return std::string(hour < 12 ? "오전 " : "오후 ") + buf;
}

// Counts by the units digit of the state, so 11 and 23 count and 30 does not. The result equals
// the number of positions Cloud::SaveEvidence would store for the same list.
int GameData::EvidenceCount() const {
  int n = 0;
  for (const auto& e : m_evidence) {
    int units = e->state % 10;
    if (units == 1 || units == 3) ++n;
  }
  return n;
}

// Written out by hand, so a new member must be added here too or two records that differ in it
// will compare equal. The element lists compare by content and not by pointer, which lets a record
// match a copy holding separate elements.
bool GameData::operator==(const GameData& o) const {
  return time_now == o.time_now && m_player_x == o.m_player_x && m_player_y == o.m_player_y &&
         m_player_sex == o.m_player_sex && m_player_show == o.m_player_show &&
         m_player_affection == o.m_player_affection && m_player_situation == o.m_player_situation &&
         m_day == o.m_day && m_money == o.m_money &&
         m_timeflow_situation == o.m_timeflow_situation && m_partnername == o.m_partnername &&
         m_partner_isShow == o.m_partner_isShow && m_partner_pos == o.m_partner_pos &&
         m_fight_state == o.m_fight_state && m_fight_afternoon == o.m_fight_afternoon &&
         m_evidence == o.m_evidence && m_fight == o.m_fight && m_item == o.m_item &&
         m_affirmation == o.m_affirmation && m_place == o.m_place &&
         m_flow_count == o.m_flow_count && m_player_date == o.m_player_date &&
         m_player_anim == o.m_player_anim && m_game_speed == o.m_game_speed &&
         m_history == o.m_history && m_history_number == o.m_history_number &&
         m_player_mood == o.m_player_mood;
}

namespace Codec {

Object& Encode(Graph& g, const StringElem& e) {
  return ClassBuilder(g, std::string(kStringElem), kLib)
      .String("m_name", e.m_name)
      .Int32("state", e.state)
      .Build();
}

Object& Encode(Graph& g, const TouchElem& e) {
  return ClassBuilder(g, std::string(kTouchElem), kLib)
      .String("m_name", e.m_name)
      .Bool("m_isTouch", e.m_isTouch)
      .Int32("m_isShow", e.m_isShow)
      .Build();
}

// The touch elements are nested objects in the same graph, wrapped in a list of their own; Bind
// for this class reads them back through BindElems.
Object& Encode(Graph& g, const PlaceElem& e) {
  return ClassBuilder(g, std::string(kPlaceElem), kLib)
      .String("m_name", e.m_name)
      .Single("m_pos", e.m_pos)
      .Int32("m_location", e.m_location)
      .Int32("m_location_wait", e.m_location_wait)
      .Member("m_touch", ListType(ClassType(kTouchElem)), ElemListValue(g, kTouchElem, e.m_touch))
      .Build();
}

Object& Encode(Graph& g, const HistoryInfo& e) {
  return ClassBuilder(g, std::string(kHistoryInfo), kLib)
      .Int32("m_day", e.m_day)
      .Int32("m_v", e.m_v)
      .Build();
}

Object& Encode(Graph& g, const GameData& d) {
  MemberType elemList = ListType(ClassType(kStringElem));
  MemberType queue = QueueType(ClassType(kHistoryInfo));
  // Every queue is written, an empty one as an empty queue and not as null, so its index in the
  // array is the index it is read back to.
  std::vector<Value> queues;
  for (const auto& q : d.m_history) {
    std::vector<Value> items;
    for (const HistoryInfo& h : q) items.push_back(Value::Of(Encode(g, h)));
    queues.push_back(Value::Of(MakeQueue(g, ClassType(kHistoryInfo), std::move(items))));
  }
  Object& history = MakeArray(g, queue, std::move(queues));
  // Each name must be spelled as in Bind, which looks members up by name: a mismatch would count
  // as absent and quietly give the default on load. The "+" in the enum names is the .NET notation
  // for a nested type.
  return ClassBuilder(g, std::string(kGameData), kLib)
      .Int64("time_now", d.time_now)
      .Single("m_player_x", d.m_player_x)
      .Single("m_player_y", d.m_player_y)
      .Bool("m_player_sex", d.m_player_sex)
      .Bool("m_player_show", d.m_player_show)
      .Int32("m_player_affection", d.m_player_affection)
      .Enum("m_player_situation", "Player.Situation+State", kLib, d.m_player_situation)
      .Int32("m_day", d.m_day)
      .Int32("m_money", d.m_money)
      .Enum("m_timeflow_situation", "TimeFlow.Situation+State", kLib, d.m_timeflow_situation)
      .String("m_partnername", d.m_partnername)
      .Int32("m_partner_isShow", d.m_partner_isShow)
      .Single("m_partner_pos", d.m_partner_pos)
      .Enum("m_fight_state", "Player.Situation+FightState", kLib, d.m_fight_state)
      .Bool("m_fight_afternoon", d.m_fight_afternoon)
      .Member("m_evidence", elemList, ElemListValue(g, kStringElem, d.m_evidence))
      .Member("m_fight", elemList, ElemListValue(g, kStringElem, d.m_fight))
      .Member("m_item", elemList, ElemListValue(g, kStringElem, d.m_item))
      .Member("m_affirmation", elemList, ElemListValue(g, kStringElem, d.m_affirmation))
      .Member("m_place", ListType(ClassType(kPlaceElem)), ElemListValue(g, kPlaceElem, d.m_place))
      .Int32("m_flow_count", d.m_flow_count)
      .Enum("m_player_date", "Player.Situation+OutDate", kLib, d.m_player_date)
      .Int32("m_player_anim", d.m_player_anim)
      .Int32("m_game_speed", d.m_game_speed)
      .Member("m_history", ArrayOf(queue), Value::Of(history))
      .Int32("m_history_number", d.m_history_number)
      .Int32("m_player_mood", d.m_player_mood)
      .Build();
}

Object& Encode(Graph& g, const AllData& d) {
  std::vector<Value> items;
  // An empty slot is written as null to hold its place. With slots 0 and 2 used, the list is
  // record, null, record, and Bind restores the gap; leaving it out would move slot 2 to 1.
  for (const auto& slot : d.m_datas)
    items.push_back(slot ? Value::Of(Encode(g, *slot)) : Value::Null());
  return ClassBuilder(g, std::string(kAllData), kLib)
      .Member("m_datas", ListType(ClassType(kGameData)), ListOf(g, kGameData, std::move(items)))
      .Build();
}

bool Bind(const Record& r, StringElem& into, std::string& error) {
  if (Refuse(r, kStringElem, error)) return false;
  MemberBinder b(r);
  b.String("m_name", into.m_name);
  b.Int32("state", into.state);
  return Finish(b, error);
}

bool Bind(const Record& r, TouchElem& into, std::string& error) {
  if (Refuse(r, kTouchElem, error)) return false;
  MemberBinder b(r);
  b.String("m_name", into.m_name);
  b.Bool("m_isTouch", into.m_isTouch);
  b.Int32("m_isShow", into.m_isShow);
  return Finish(b, error);
}

// A bad touch element fails the place, and through BindElems the whole record that holds it.
bool Bind(const Record& r, PlaceElem& into, std::string& error) {
  if (Refuse(r, kPlaceElem, error)) return false;
  MemberBinder b(r);
  b.String("m_name", into.m_name);
  b.Single("m_pos", into.m_pos);
  b.Int32("m_location", into.m_location);
  b.Int32("m_location_wait", into.m_location_wait);
  BindElems(b, "m_touch", kTouchElem, into.m_touch);
  return Finish(b, error);
}

bool Bind(const Record& r, HistoryInfo& into, std::string& error) {
  if (Refuse(r, kHistoryInfo, error)) return false;
  MemberBinder b(r);
  b.Int32("m_day", into.m_day);
  b.Int32("m_v", into.m_v);
  return Finish(b, error);
}

namespace {

// Up to eight queues; absent ones stay empty, extra ones are ignored.
void BindHistory(MemberBinder& b, HistoryQueues& into) {
  Field<std::vector<Value>> queues = b.record().Array("m_history");
  // Unlike BindElems, null is treated like absent here: the queues keep what they hold.
  if (queues.missing() || queues.status == Status::Null) return;
  if (!queues.ok()) return b.Fail("m_history", StatusName(queues.status));
  for (auto& q : into) q.clear();
  // Positions matter: a null at index 1 leaves queue 1 empty and does not shift the later ones. An
  // array of three fills queues 0 to 2 and leaves the others cleared.
  for (size_t i = 0; i < queues.value.size() && i < kHistoryQueues; ++i) {
    if (queues.value[i].IsNull()) continue;
    Field<std::vector<Value>> items = AsQueue(queues.value[i]);
    if (!items.ok()) return b.Fail("m_history", StatusName(items.status));
    for (const Value& item : items.value) {
      if (item.IsNull()) continue;
      Field<Record> info = AsRecord(item);
      HistoryInfo h;
      std::string error;
      if (!info.ok()) return b.Fail("m_history", StatusName(info.status));
      if (!Bind(info.value, h, error)) return b.Fail("m_history", error);
      into[i].push_back(h);
    }
  }
}

}  // namespace

// Reads the members in the order Encode writes them. Steps after a failed one still run, so on
// false `into` may mix old and new values and should be dropped, as DecodeWith does. The constant
// passed with each enum member belongs to that enum; a new state may need it changed too.
bool Bind(const Record& r, GameData& into, std::string& error) {
  if (Refuse(r, kGameData, error)) return false;
  MemberBinder b(r);
  b.Int64("time_now", into.time_now);
  b.Single("m_player_x", into.m_player_x);
  b.Single("m_player_y", into.m_player_y);
  b.Bool("m_player_sex", into.m_player_sex);
  b.Bool("m_player_show", into.m_player_show);
  b.Int32("m_player_affection", into.m_player_affection);
  b.Enum("m_player_situation", GameData::kSituationStates, into.m_player_situation);
  b.Int32("m_day", into.m_day);
  b.Int32("m_money", into.m_money);
  b.Enum("m_timeflow_situation", GameData::kTimeFlowStates, into.m_timeflow_situation);
  b.String("m_partnername", into.m_partnername);
  b.Int32("m_partner_isShow", into.m_partner_isShow);
  b.Single("m_partner_pos", into.m_partner_pos);
  b.Enum("m_fight_state", GameData::kFightStates, into.m_fight_state);
  b.Bool("m_fight_afternoon", into.m_fight_afternoon);
  BindElems(b, "m_evidence", kStringElem, into.m_evidence);
  BindElems(b, "m_fight", kStringElem, into.m_fight);
  BindElems(b, "m_item", kStringElem, into.m_item);
  BindElems(b, "m_affirmation", kStringElem, into.m_affirmation);
  BindElems(b, "m_place", kPlaceElem, into.m_place);
  b.Int32("m_flow_count", into.m_flow_count);
  b.Enum("m_player_date", GameData::kOutDates, into.m_player_date);
  b.Int32("m_player_anim", into.m_player_anim);
  b.Int32("m_game_speed", into.m_game_speed);
  BindHistory(b, into.m_history);
  b.Int32("m_history_number", into.m_history_number);
  b.Int32("m_player_mood", into.m_player_mood);
  return Finish(b, error);
}

bool Bind(const Record& r, AllData& into, std::string& error) {
  if (Refuse(r, kAllData, error)) return false;
  MemberBinder b(r);
  // Read straight from the record and not through BindElems, which skips null items: here a null
  // is an empty slot and must be kept.
  Field<std::vector<Record>> items = r.RecordList("m_datas");
  if (items.ok()) {
    into.m_datas.clear();
    for (const Record& slot : items.value) {
      if (!slot) {
        into.m_datas.emplace_back();
        continue;
      }
      // One slot that does not bind fails the whole set. The prefix tells the log that the reason
      // comes from inside the list.
      GameData d;
      if (!Bind(slot, d, error)) {
        error = "m_datas: " + error;
        return false;
      }
      into.m_datas.emplace_back(std::move(d));
    }
  } else if (items.status == Status::Null) {
    into.m_datas.clear();
  } else if (!items.missing()) {
    b.Fail("m_datas", StatusName(items.status));
  }
  return Finish(b, error);
}

std::vector<uint8_t> ToBytes(const GameData& d) {
  Graph g;
  return Bytes(Encode(g, d));
}

std::vector<uint8_t> ToBytes(const AllData& d) {
  Graph g;
  return Bytes(Encode(g, d));
}

// Writes a single element as the root of its own stream, with no list or record around it.
std::vector<uint8_t> ToBytes(const StringElem& e) {
  Graph g;
  return Bytes(Encode(g, e));
}

// The lambda is needed because Bind is overloaded: its bare name could not tell the template which
// function is meant.
Decoded<GameData> DecodeGameData(std::span<const uint8_t> bytes) {
  return DecodeWith<GameData>(
      bytes, kGameData, [](const Record& r, GameData& d, std::string& e) { return Bind(r, d, e); });
}

Decoded<AllData> DecodeAllData(std::span<const uint8_t> bytes) {
  return DecodeWith<AllData>(
      bytes, kAllData, [](const Record& r, AllData& d, std::string& e) { return Bind(r, d, e); });
}

}  // namespace Codec
}  // namespace Save
