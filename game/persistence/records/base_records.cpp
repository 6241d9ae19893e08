/*
 * Turns the device record and the player record into bytes and back, and holds the rules that act
 * on them: the refill of the video counter, the daily crystal gift, and the lists of endings and
 * evidence. Saving runs from ToBytes through Encode, which builds objects in a graph, to the
 * writer. Loading runs the other way: FindRoot parses the bytes, a Bind overload copies the
 * members over a default record, and DecodeWith hands the record out only when no member failed.
 * Time comes in from the caller as local ticks; nothing here reads a clock.
 */
#include "game/persistence/records/base_records.h"

#include <algorithm>

#include "engine/core/text.h"
#include "game/content/game_value.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/writer.h"
#include "game/persistence/records/game_data.h"
#include "game/persistence/records/member_binder.h"

namespace BaseData {
namespace {

using namespace Save::Nrbf;
using Save::MemberBinder;

const std::string kLib(kGameLibrary);

MemberType EndingType() {
  return MemberType::Class(std::string(Codec::kEndingData), kLib);
}
MemberType Int32Type() {
  return MemberType::Primitive(PrimitiveType::Int32);
}

DateTime LocalNow(int64_t localTicks) {
  return DateTime::Make(uint64_t(localTicks), DateTime::Local);
}

// Integer division drops the time of day, so two moments compare by calendar date: one and a half
// days, 1,296,000,000,000 ticks, gives day 1. A few minutes across midnight are enough to change
// the result.
int64_t DayOf(int64_t ticks) {
  return ticks / kTicksPerDay;
}

// An empty vector means the writer failed. FindRoot would report such bytes as Empty, not as
// Unreadable.
std::vector<uint8_t> Bytes(const Object& root) {
  WriteResult w = Write(root);
  return w.ok() ? std::move(w.bytes) : std::vector<uint8_t>{};
}

// True means refused, with the reason in `error`. The Bind overloads ask this first, so a record
// of another class leaves their target untouched.
bool Refuse(const Record& r, std::string_view type, std::string& error) {
  if (r.Is(type)) return false;
  error = "a " + r.TypeName() + " where a " + std::string(type) + " belongs";
  return true;
}

// The endings of a read dictionary: null keys are skipped, a key met twice keeps the last value.
bool BindEndings(MemberBinder& b, EndingMap& into) {
  // Absent and null differ here: an absent member keeps what `into` holds and is no failure, while
  // a null one empties the map.
  Field<std::vector<std::pair<Value, Value>>> pairs = b.record().Dictionary("m_EndingData");
  if (pairs.missing()) return false;
  into.clear();
  if (pairs.status == Status::Null) return true;
  if (!pairs.ok()) {
    b.Fail("m_EndingData", StatusName(pairs.status));
    return false;
  }
  for (const auto& [key, value] : pairs.value) {
    Field<std::string> name = AsString(key);
    if (!name.ok()) continue;
    // A null value still counts as an ending got; it is stored with the default name and sex.
    EndingData data;
    if (!value.IsNull()) {
      Field<Record> r = AsRecord(value);
      std::string error;
      if (!r.ok() || !Codec::Bind(r.value, data, error)) {
        b.Fail("m_EndingData", r.ok() ? error : std::string(StatusName(r.status)));
        return false;
      }
    }
    into.Set(name.value, data);
  }
  return true;
}

// Same treatment as BindEndings: absent keeps the old list, null empties it. One item that is not
// an Int32 fails the whole member, since dropping it would silently lose a position. By then
// `into` may be half filled, so callers must go by the failure kept in `b`.
bool BindInts(MemberBinder& b, std::string_view member, std::vector<int32_t>& into) {
  Field<std::vector<Value>> items = b.record().List(member);
  if (items.missing()) return false;
  into.clear();
  if (items.status == Status::Null) return true;
  if (!items.ok()) {
    b.Fail(member, StatusName(items.status));
    return false;
  }
  for (const Value& v : items.value) {
    Field<int32_t> n = AsInt32(v);
    if (!n.ok()) {
      b.Fail(member, StatusName(n.status));
      return false;
    }
    into.push_back(n.value);
  }
  return true;
}

bool BindStrings(MemberBinder& b, std::string_view member, std::vector<std::string>& into) {
  Field<std::vector<Value>> items = b.record().List(member);
  if (items.missing()) return false;
  into.clear();
  if (items.status == Status::Null) return true;
  if (!items.ok()) {
    b.Fail(member, StatusName(items.status));
    return false;
  }
  for (const Value& v : items.value) {
    if (v.IsNull()) continue;  // nothing to show for it
    Field<std::string> s = AsString(v);
    if (!s.ok()) {
      b.Fail(member, StatusName(s.status));
      return false;
    }
    into.push_back(s.value);
  }
  return true;
}

// `bind` works on `fresh`, a copy owned by this call, and the result is moved to `out.value` only
// at the end. A failure halfway therefore never exposes a partly filled record: the value stays
// empty and `out.error` holds the reason that `bind` wrote. `root` stays in scope meanwhile
// because it owns the parsed document.
template <class T, class BindFn>
Save::Decoded<T> DecodeWith(std::span<const uint8_t> bytes, std::string_view type, T fresh,
                            BindFn bind) {
  Save::Decoded<T> out;
  Save::RootOf root = Save::FindRoot(bytes, type);
  out.status = root.status;
  out.error = root.error;
  if (root.status != Save::ReadStatus::Ok) return out;
  if (!bind(root.root, fresh, out.error)) {
    out.status = Save::ReadStatus::Unreadable;
    return out;
  }
  out.value = std::move(fresh);
  return out;
}

}  // namespace

void EndingMap::Set(std::string name, EndingData data) {
  for (auto& [key, value] : m_entries)
    if (key == name) {
      value = std::move(data);
      return;
    }
  m_entries.emplace_back(std::move(name), std::move(data));
}

// The pointer leads into the vector of entries, so a later Set that adds a name, or a clear, can
// leave it dangling. Use it at once or copy the data.
const EndingData* EndingMap::Find(std::string_view name) const {
  for (const auto& [key, value] : m_entries)
    if (key == name) return &value;
  return nullptr;
}

// Only the first two letters count, so "ja" and "ja-JP" both give Japanese; everything else, an
// empty name included, gives Korean.
LocalData LocalData::Fresh(int64_t localTicksNow, std::string_view systemLanguage) {
  LocalData d;
  d.m_advertising_date = LocalNow(localTicksNow);
  d.m_advertising_count = GameValue::Advertis_Max;
  d.m_language = std::string(systemLanguage.starts_with("ja") ? GameValue::Language_Japanese
                                                              : GameValue::Language_Korean);
  return d;
}

void LocalData::Init(const LocalData& stored, int64_t localTicksNow, bool hasLanguage) {
  isSoundOn = stored.isSoundOn;
  // Measures elapsed time, not calendar days: after a refill at 20:00 the next is due at 20:00 the
  // following day. A clock set back gives a negative difference and so no refill.
  const bool refill = localTicksNow - int64_t(stored.m_advertising_date.Ticks()) >= kTicksPerDay;
  m_advertising_count = refill ? GameValue::Advertis_Max : stored.m_advertising_count;
  // A stored count outside the range is pulled in: -2 becomes 0, and one above the maximum becomes
  // the maximum.
  m_advertising_count = std::clamp(m_advertising_count, 0, GameValue::Advertis_Max);
  // A refill dates from itself, so restarting within the day never pushes the next one back.
  m_advertising_date = refill ? LocalNow(localTicksNow) : stored.m_advertising_date;
  m_isVisitLawyerOffice = stored.m_isVisitLawyerOffice;
  // A decoded record without a language still says "korean", its default, so `hasLanguage` is
  // needed to tell a stored choice from that default. When it is false, or the stored name is
  // neither of the two, this record keeps the language it had, such as the one picked by Fresh.
  if (hasLanguage && (stored.m_language == GameValue::Language_Korean ||
                      stored.m_language == GameValue::Language_Japanese))
    m_language = stored.m_language;
}

// Uses the same 24-hour rule as Init, for a game left running past the refill. It only refills and
// reports; it does not take a video off the counter.
bool LocalData::CheckAdvertis(int64_t localTicksNow) {
  if (localTicksNow - int64_t(m_advertising_date.Ticks()) >= kTicksPerDay) {
    m_advertising_count = GameValue::Advertis_Max;
    m_advertising_date = LocalNow(localTicksNow);
  }
  return m_advertising_count > 0;
}

void Cloud::SaveEnding(std::string endingName, std::string partner, bool isMan) {
  m_EndingData.Set(std::move(endingName), EndingData{std::move(partner), isMan});
}

void Cloud::SaveEvidence(const Save::ElemList<Save::StringElem>& evidence) {
  m_lastEvidence.clear();
  for (size_t i = 0; i < evidence.size(); ++i) {
    // Only the units digit decides: 1, 13 and 21 count as obtained, 12 and 20 do not.
    // GameData::EvidenceCount applies the same test, so change the two together.
    int32_t s = evidence[i].state % 10;
    if (s == 1 || s == 3) m_lastEvidence.push_back(int32_t(i));
  }
}

void Cloud::Plus_Crystal(int32_t n) {
  m_crystal += n;
}

std::string Cloud::GetCrystal() const {
  return eng::text::Thousands(m_crystal);
}

// Compares dates, unlike the 24-hour rule of the video counter: after a gift at 23:50 this is
// false again at 00:10. With the clock set back before the last gift the difference is negative,
// which also reads as given.
bool Cloud::IsGiveOneDayCrystal(int64_t localTicksNow) const {
  return DayOf(localTicksNow) - DayOf(int64_t(m_oneday_crystal.Ticks())) <= 0;
}

// Adds the crystals without asking whether today's gift was taken, so call IsGiveOneDayCrystal
// first; two calls in a row add 20.
void Cloud::GiveOneDayCrystal(int64_t localTicksNow) {
  m_crystal += kOneDayCrystal;
  m_oneday_crystal = LocalNow(localTicksNow);
}

namespace Codec {

Object& Encode(Graph& g, const EndingData& e) {
  return ClassBuilder(g, std::string(kEndingData), kLib)
      .String("playerName", e.playerName)
      .Bool("playerIsMan", e.playerIsMan)
      .Build();
}

Object& Encode(Graph& g, const LocalData& d) {
  return ClassBuilder(g, std::string(kLocalData), kLib)
      .Bool("isSoundOn", d.isSoundOn)
      .Date("m_advertising_date", d.m_advertising_date)
      .Int32("m_advertising_count", d.m_advertising_count)
      .Bool("m_isVisitLawyerOffice", d.m_isVisitLawyerOffice)
      .String("m_language", d.m_language)
      .Build();
}

// The dictionary and the lists are built as objects of their own, then attached as members. Their
// element types are stated twice, in the member's declared type and in the object, and the two
// must agree. Member names must match those in Bind, which finds them by name.
Object& Encode(Graph& g, const Cloud& c) {
  std::vector<std::pair<Value, Value>> endings;
  for (const auto& [name, data] : c.m_EndingData.Entries())
    endings.emplace_back(g.String(name), Value::Of(Encode(g, data)));
  std::vector<Value> evidence;
  for (int32_t i : c.m_lastEvidence) evidence.push_back(Value::Int32(i));
  std::vector<Value> hints;
  for (const std::string& h : c.m_hint) hints.push_back(g.String(h));
  MemberType str = MemberType::String();
  return ClassBuilder(g, std::string(kCloud), kLib)
      .Member("m_EndingData", DictionaryType(str, EndingType()),
              Value::Of(MakeDictionary(g, str, EndingType(), std::move(endings))))
      .Int32("m_crystal", c.m_crystal)
      .Bool("m_isHiredLawyer", c.m_isHiredLawyer)
      .Member("m_lastEvidence", ListType(Int32Type()),
              Value::Of(MakeList(g, Int32Type(), std::move(evidence))))
      .Date("m_oneday_crystal", c.m_oneday_crystal)
      .Bool("m_getLast", c.m_getLast)
      .String("m_affidavit_partnerName", c.m_affidavit_partnerName)
      .String("m_affidavit_nickName", c.m_affidavit_nickName)
      .Date("m_affidavit_date", c.m_affidavit_date)
      .Member("m_hint", ListType(str), Value::Of(MakeList(g, str, std::move(hints))))
      .Build();
}

bool Bind(const Record& r, EndingData& into, std::string& error) {
  if (Refuse(r, kEndingData, error)) return false;
  MemberBinder b(r);
  b.String("playerName", into.playerName);
  b.Bool("playerIsMan", into.playerIsMan);
  if (!b.ok()) error = b.error();
  return b.ok();
}

// `hasLanguage` is written only once the class has matched. For empty or unreadable bytes the
// caller's value stays as it was, so set it beforehand.
bool Bind(const Record& r, LocalData& into, std::string& error, bool* hasLanguage) {
  if (Refuse(r, kLocalData, error)) return false;
  MemberBinder b(r);
  b.Bool("isSoundOn", into.isSoundOn);
  b.Date("m_advertising_date", into.m_advertising_date);
  b.Int32("m_advertising_count", into.m_advertising_count);
  b.Bool("m_isVisitLawyerOffice", into.m_isVisitLawyerOffice);
  // The first test keeps a null or mistyped language from reaching the binder, where it could fail
  // the whole record. It simply counts as not there.
  bool language = r.String("m_language").ok() && b.String("m_language", into.m_language);
  if (hasLanguage) *hasLanguage = language;
  if (!b.ok()) error = b.error();
  return b.ok();
}

// The results of the single steps are mostly ignored because each failure is kept in `b`; the
// check at the end decides. The two affidavit names are the exception, as `presence` reports them.
bool Bind(const Record& r, Cloud& into, std::string& error, CloudPresence* presence) {
  if (Refuse(r, kCloud, error)) return false;
  MemberBinder b(r);
  BindEndings(b, into.m_EndingData);
  b.Int32("m_crystal", into.m_crystal);
  b.Bool("m_isHiredLawyer", into.m_isHiredLawyer);
  BindInts(b, "m_lastEvidence", into.m_lastEvidence);
  b.Date("m_oneday_crystal", into.m_oneday_crystal);
  b.Bool("m_getLast", into.m_getLast);
  bool partner = b.String("m_affidavit_partnerName", into.m_affidavit_partnerName);
  bool nick = b.String("m_affidavit_nickName", into.m_affidavit_nickName);
  b.Date("m_affidavit_date", into.m_affidavit_date);
  BindStrings(b, "m_hint", into.m_hint);
  if (presence) *presence = {partner, nick};
  if (!b.ok()) error = b.error();
  return b.ok();
}

// The graph must outlive the write, since Encode returns a reference to an object built in it.
std::vector<uint8_t> ToBytes(const LocalData& d) {
  Graph g;
  return Bytes(Encode(g, d));
}

std::vector<uint8_t> ToBytes(const Cloud& c) {
  Graph g;
  return Bytes(Encode(g, c));
}

Save::Decoded<LocalData> DecodeLocalData(std::span<const uint8_t> bytes, bool* hasLanguage) {
  return DecodeWith<LocalData>(
      bytes, kLocalData, LocalData{},
      [&](const Record& r, LocalData& d, std::string& e) { return Bind(r, d, e, hasLanguage); });
}

Save::Decoded<Cloud> DecodeCloud(std::span<const uint8_t> bytes, CloudPresence* presence) {
  return DecodeWith<Cloud>(bytes, kCloud, Cloud{}, [&](const Record& r, Cloud& c, std::string& e) {
    return Bind(r, c, e, presence);
  });
}

}  // namespace Codec
}  // namespace BaseData
